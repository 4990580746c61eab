/*
 * Reads a narrow form of OBJ text into groups of four-corner faces: a block of "v" lines, then
 * consecutive "f" lines of three or four corners, repeated for each "o" section. ObjParser pulls
 * tokens from a stream and resolves each corner against all vertices read so far, in any group. It
 * stops at the first error, whose message names the file. ObjMesh::load reads the file bytes and
 * read appends the groups only after a full parse. Drawing scales the corners by 0.25 and emits
 * immediate-mode quads with one normal per face.
 */
#include "resources/obj_reader.h"

#include <GL/gl.h>

#include <cstdint>
#include <locale>
#include <sstream>

#include "platform/asset_files.h"

namespace {

class ObjParser {
  public:
    ObjParser(std::istream& in, std::string_view fileName) : in(in), fileName(fileName) {}

    bool parse(std::vector<ObjFaceGroup>* groups, std::string* error);

  private:
    // Returns false so every error path can read `return fail(...)`.
    bool fail(const std::string& what) {
        message = "\"" + std::string(fileName) + "\": " + what;
        return false;
    }

    // Reads whitespace-separated tokens until one equals `keyword`; false at the end of the
    // text. `token` holds the token in hand, which counts as the first one looked at.
    bool findToken(std::string& token, const char* keyword) {
        while (token != keyword) {
            if (!(in >> token)) return false;
        }
        return true;
    }

    // One corner: an integer followed by two characters that are ignored ("12//").
    bool readCorner(int32_t* index) {
        // Character extraction skips whitespace, so the two ignored characters are the next two
        // non-space characters.
        char ignored[2] = {};
        if (!(in >> *index)) return fail("face " + faceNumber() + ": unreadable corner index");
        if (!(in >> ignored[0] >> ignored[1]))
            return fail("face " + faceNumber() + ": corner ends before its two characters");
        return true;
    }

    // OBJ indices start at 1, so index 1 is vertices[0]. The bound counts vertices from every
    // earlier block too.
    bool cornerPosition(int32_t index, TaggedVec4* out) {
        if (index < 1 || static_cast<std::size_t>(index) > vertices.size()) {
            return fail("face " + faceNumber() + ": vertex index " + std::to_string(index) +
                        " outside 1.." + std::to_string(vertices.size()));
        }
        *out = vertices[static_cast<std::size_t>(index) - 1];
        return true;
    }

    // Numbered from 1 and naming the face still being read.
    std::string faceNumber() const { return std::to_string(faceCount + 1); }

    std::istream& in;
    std::string_view fileName;
    std::vector<TaggedVec4> vertices;
    std::size_t faceCount = 0;  // faces read so far, all groups

  public:
    std::string message;
};

bool ObjParser::parse(std::vector<ObjFaceGroup>* groups, std::string* error) {
    // The lambda lets every nested loop leave with one return; the error text is copied out once,
    // below.
    const bool ok = [&] {
        std::string token;
        for (;;) {
            if (!findToken(token, "v")) {
                return fail(groups->empty() ? "no vertex (\"v\") line"
                                            : "no vertex (\"v\") line after an \"o\" line");
            }
            // The vertex block: "v" lines one after another.
            do {
                float x = 0.0f, y = 0.0f, z = 0.0f;
                if (!(in >> x >> y >> z)) {
                    return fail("vertex " + std::to_string(vertices.size() + 1) +
                                ": unreadable or out-of-range coordinates");
                }
                vertices.push_back(TaggedVec4{1, x, y, z});
                token.clear();
                // Reaching the end after a vertex ends the block; findToken then fails on the
                // empty token, reporting no face line.
                if (!(in >> token)) break;
            } while (token == "v");

            if (!findToken(token, "f")) return fail("no face (\"f\") line after the vertices");

            // Face lines one after another, until an "o" line or the end of the text.
            ObjFaceGroup group;
            for (;;) {
                int32_t index[4] = {};
                for (int c = 0; c < 3; ++c) {
                    if (!readCorner(&index[c])) return false;
                }
                // A triangle becomes a quad whose last two corners are the same.
                index[3] = index[2];
                char next = 0;
                // The next non-space character chooses what follows. A digit is put back and read
                // as a fourth corner; 'f' starts another face; 'o' starts a new group; the end of
                // the text finishes.
                bool haveNext = static_cast<bool>(in >> next);
                if (haveNext && next >= '0' && next <= '9') {
                    in.unget();
                    if (!readCorner(&index[3])) return false;
                    haveNext = static_cast<bool>(in >> next);
                    if (haveNext && next >= '0' && next <= '9')
                        return fail("face " + faceNumber() + ": more than four corners");
                }
                ObjFace face;
                for (int c = 0; c < 4; ++c) {
                    if (!cornerPosition(index[c], &face.corners[c])) return false;
                }
                group.push_back(face);
                // From here on, messages use faceCount, which now counts the face just added.
                ++faceCount;

                if (!haveNext) {
                    groups->push_back(std::move(group));
                    return true;
                }
                // Vertices carry over; the outer loop's search for "v" skips the object's name.
                if (next == 'o') {
                    groups->push_back(std::move(group));
                    token.clear();
                    break;
                }
                // Seen where a fourth or fifth corner would begin.
                if (next == '-') {
                    return fail("face " + std::to_string(faceCount) + ": negative vertex index");
                }
                if (next != 'f') {
                    // Non-printable characters are shown by their byte value.
                    const auto byte = static_cast<unsigned char>(next);
                    const std::string shown = byte >= 0x20 && byte < 0x7f
                                                  ? "'" + std::string(1, next) + "'"
                                                  : "byte " + std::to_string(byte);
                    return fail("unexpected " + shown + " after face " + std::to_string(faceCount) +
                                " (face lines must follow one another up to an \"o\" line)");
                }
            }
        }
    }();
    // error may be null; the message still stays in the parser.
    if (!ok && error) *error = message;
    return ok;
}

}  // namespace

// The file size is capped by kMaxObjFileBytes, and the whole text is parsed from memory.
bool ObjMesh::load(const std::string& file, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readAssetBytes(file, &bytes, error, kMaxObjFileBytes)) return false;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    return read(in, file, error);
}

bool ObjMesh::read(std::istream& in, std::string_view fileName, std::string* error) {
    // The classic locale makes "1.5" parse with a dot whatever the global locale is.
    in.imbue(std::locale::classic());
    std::vector<ObjFaceGroup> read;
    ObjParser parser(in, fileName);
    if (!parser.parse(&read, error)) return false;
    // On failure nothing is appended; on success new groups follow any already loaded.
    for (ObjFaceGroup& group : read) groups.push_back(std::move(group));
    return true;
}

// Only corners 0 to 2 are used, so a repeated fourth corner has no effect. The edges are
// normalized before the cross product, but the result is not, so its length is the sine of the
// angle at corner 1.
TaggedVec4 objFaceNormal(const TaggedVec4 corners[4]) {
    TaggedVec4 a = corners[0] - corners[1];
    TaggedVec4 b = corners[2] - corners[1];
    a.normalize();
    b.normalize();
    const TaggedVec4 c = a.cross(b);
    TaggedVec4 n;
    negateVector(&c, &n);
    return n;
}

// Immediate-mode GL_QUADS takes four vertices per face, which is why triangles carry a repeated
// corner. The normal is taken from the already scaled corners.
void drawObjFaceGroup(const ObjFaceGroup& group) {
    const float scale = 0.25f;
    glBegin(GL_QUADS);
    for (const ObjFace& face : group) {
        TaggedVec4 c[4];
        for (int i = 0; i < 4; ++i) scaleVector(&face.corners[i], &scale, &c[i]);
        const TaggedVec4 n = objFaceNormal(c);
        glNormal3f(n.x, n.y, n.z);
        for (int i = 0; i < 4; ++i) glVertex3f(c[i].x, c[i].y, c[i].z);
    }
    glEnd();
}
