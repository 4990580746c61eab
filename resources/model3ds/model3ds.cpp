/*
 * Parses a 3DS file held in memory into materials, mesh objects, lights, cameras and keyframe node
 * tracks. Every read is bounded by limit_, which walk narrows to the chunk being visited: a short
 * read returns zero and sets readError_, and fail keeps only the first message, after which walk
 * stops. parseChunks reads the editor chunk twice, materials first so face-material groups can
 * find them by name, then named objects, and after that the keyframer nodes, which are matched
 * against object names. Any failure resets the whole model and keeps only the error message.
 */
#include "resources/model3ds/model3ds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/asset_files.h"

namespace {

// Chunk ids of the 3DS format.
enum : uint16_t {
    kMain = 0x4D4D,
    kEditor = 0x3D3D,
    kMaterial = 0xAFFF,
    kMaterialName = 0xA000,
    kAmbient = 0xA010,
    kDiffuse = 0xA020,
    kSpecular = 0xA030,
    kShininess = 0xA040,
    kTransparency = 0xA050,
    kShadingFlat = 0xA085,
    kShading = 0xA100,
    kColourMap = 0xA200,
    kSpecularMap = 0xA33A,
    kOpacityMap = 0xA210,
    kReflection = 0xA220,
    kBumpMap = 0xA230,
    kShininessMap = 0xA204,
    kMapName = 0xA300,
    kPercentInt = 0x0030,
    kPercentFloat = 0x0031,
    kMapUScale = 0xA354,
    kMapVScale = 0xA356,
    kMapUOffset = 0xA358,
    kMapVOffset = 0xA35A,
    kMapRotation = 0xA35C,
    kNamedObject = 0x4000,
    kTriMesh = 0x4100,
    kVertexList = 0x4110,
    kFaceList = 0x4120,
    kFaceMaterial = 0x4130,
    kSmoothing = 0x4150,
    kTexCoords = 0x4140,
    kMeshMatrix = 0x4160,
    kLight = 0x4600,
    kSpotlight = 0x4610,
    kLightOuterRange = 0x4659,
    kLightRange = 0x465A,
    kCamera = 0x4700,
    kCameraRanges = 0x4720,
    kColourF = 0x0010,
    kColour24 = 0x0011,
    kLinColour24 = 0x0012,
    kLinColourF = 0x0013,
    kKeyframer = 0xB000,
    kObjectNode = 0xB002,
    kNodeHeader = 0xB010,
    kPivot = 0xB013,
    kPositionTrack = 0xB020,
    kRotationTrack = 0xB021,
    kScaleTrack = 0xB022,
};

// Longest names kept, counting the terminating NUL.
constexpr std::size_t kMaterialNameChars = 30;
constexpr std::size_t kMapNameChars = 20;
constexpr std::size_t kObjectNameChars = 100;

// Formats a chunk id as 0x plus four upper-case hex digits; the 8-byte buffer holds those six
// characters and the NUL.
std::string hex16(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", v);
    return text;
}

// Copies at most capacity - 1 characters and always terminates: capacity 4 and "abcdef" give
// "abc". capacity must be at least 1.
void copyName(char* dest, std::size_t capacity, const std::string& text) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

}  // namespace

// Cameras, node tracks, the frame count and the scratch node are cleared by resetAll, not here.
void MeshModel::clear() {
    objects.clear();
    lights.clear();
    materials.clear();
    normalMode = 2;
}

// ---------------------------------------------------------------------------------------------
// Bounded reads

void Model3ds::fail(const std::string& message) {
    // Only the first failure is kept, with the file name in front, so later messages cannot
    // overwrite the cause.
    if (error_.empty()) error_ = fileName_ + ": " + message;
}

uint8_t Model3ds::readU8() {
    // Past limit_ it returns 0, leaves position_ where it was and sets readError_; parsers check
    // need() before a block and readError_ inside key loops.
    if (position_ + 1 > limit_) {
        readError_ = true;
        return 0;
    }
    return data_[position_++];
}

uint16_t Model3ds::readU16() {
    if (position_ + 2 > limit_) {
        readError_ = true;
        return 0;
    }
    const uint8_t* p = data_ + position_;
    position_ += 2;
    // Little-endian: bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Model3ds::readU32() {
    if (position_ + 4 > limit_) {
        readError_ = true;
        return 0;
    }
    const uint8_t* p = data_ + position_;
    position_ += 4;
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

float Model3ds::readFloat() {
    // The bits are copied, not converted, so a short read gives 0.0f.
    const uint32_t bits = readU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Vec3f Model3ds::readVec3() {
    Vec3f v;
    v.x = readFloat();
    v.y = readFloat();
    v.z = readFloat();
    return v;
}

void Model3ds::skip(uint64_t bytes) {
    // limit_ minus the clamped position cannot wrap even if position_ is already past limit_; an
    // overrun clamps position_ to limit_ and flags the read.
    if (bytes > limit_ - std::min(position_, limit_)) {
        readError_ = true;
        position_ = limit_;
        return;
    }
    position_ += bytes;
}

// Consumes the whole name up to its NUL but keeps at most maxChars - 1 characters: with maxChars
// 30 a 40-character name keeps 29. A name with no NUL before limit_ fails the file.
std::string Model3ds::readString(std::size_t maxChars) {
    std::string text;
    const uint64_t start = position_;
    while (position_ < limit_) {
        const uint8_t c = data_[position_++];
        if (c == 0) return text;
        if (text.size() + 1 < maxChars) text.push_back(static_cast<char>(c));
    }
    readError_ = true;
    fail("a name at offset " + std::to_string(start) + " has no terminating NUL inside its chunk");
    return text;
}

// Checks against the chunk's end, not limit_, and fails the file when fewer than bytes remain, so
// the block reads after it stay in bounds; chunk.start - 6 in the message is the header's own
// offset.
bool Model3ds::need(const Chunk3ds& chunk, uint64_t bytes, const char* what) {
    const uint64_t left = chunk.end > position_ ? chunk.end - position_ : 0;
    if (bytes <= left) return true;
    fail(std::string(what) + " in chunk " + hex16(chunk.id) + " at offset " +
         std::to_string(chunk.start - 6) + " needs " + std::to_string(bytes) +
         " bytes but the chunk holds " + std::to_string(left));
    return false;
}

// A header is a 16-bit id and a 32-bit length that counts the 6 header bytes: at offset 100 with
// length 26 the body spans 106..126. limit_ is set to the parent's end for the two reads, because
// it may still hold the previous sibling's end.
bool Model3ds::readHeader(const Chunk3ds& parent, Chunk3ds* out) {
    const uint64_t at = position_;
    if (parent.end < at || parent.end - at < 6) {
        fail("a chunk header at offset " + std::to_string(at) + " is cut off by the end of " +
             hex16(parent.id));
        return false;
    }
    const uint64_t saved = limit_;
    limit_ = parent.end;
    out->id = readU16();
    const uint32_t length = readU32();
    limit_ = saved;
    out->start = at + 6;
    out->end = at + length;
    if (length < 6) {
        fail("chunk " + hex16(out->id) + " at offset " + std::to_string(at) + " has length " +
             std::to_string(length) + ", below its 6-byte header");
        return false;
    }
    if (out->end > parent.end) {
        // Only the synthetic file chunk has start 0, so that case names the file.
        const std::string where =
            parent.start == 0 ? std::string("the file") : "its parent " + hex16(parent.id);
        fail("chunk " + hex16(out->id) + " at offset " + std::to_string(at) + " of length " +
             std::to_string(length) + " runs past the end of " + where + " at offset " +
             std::to_string(parent.end));
        return false;
    }
    return true;
}

template <class Visit>
bool Model3ds::walk(const Chunk3ds& parent, uint64_t from, Visit visit) {
    uint64_t at = from;
    while (at < parent.end) {
        position_ = at;
        Chunk3ds child;
        if (!readHeader(parent, &child)) return false;
        position_ = child.start;
        limit_ = child.end;
        readError_ = false;
        const bool more = visit(child);
        if (failed()) return false;
        at = child.end;
        if (!more) break;
    }
    return !failed();
}

// Finds the first child with the id from offset from and sets position_ and limit_ to its body; a
// missing chunk is not a failure.
bool Model3ds::findChunk(uint16_t id, const Chunk3ds& parent, uint64_t from, Chunk3ds* out) {
    bool found = false;
    walk(parent, from, [&](const Chunk3ds& child) {
        if (child.id != id) return true;
        *out = child;
        found = true;
        return false;
    });
    if (found) {
        position_ = out->start;
        limit_ = out->end;
        readError_ = false;
    }
    return found && !failed();
}

// The colour is the parent's first sub-chunk: 24-bit forms scale each byte by 1/255 (255 gives
// 1.0, 128 about 0.502), float forms are taken as stored, and any other id leaves the colour
// default-constructed.
Vec3f Model3ds::readColour(const Chunk3ds& parent) {
    Vec3f colour;
    Chunk3ds sub;
    position_ = parent.start;
    if (!readHeader(parent, &sub)) return colour;
    position_ = sub.start;
    limit_ = sub.end;
    switch (sub.id) {
        case kColour24:
        case kLinColour24:
            if (!need(sub, 3, "a colour")) break;
            colour.x = readU8() / 255.0f;
            colour.y = readU8() / 255.0f;
            colour.z = readU8() / 255.0f;
            break;
        case kColourF:
        case kLinColourF:
            if (!need(sub, 12, "a colour")) break;
            colour = readVec3();
            break;
        default:
            break;
    }
    return colour;
}

// The integer form is a signed percent, so 50 gives 0.5 and 0xFFFF gives -0.01; the float form is
// returned as stored.
float Model3ds::readPercentage(const Chunk3ds& parent) {
    Chunk3ds sub;
    position_ = parent.start;
    if (!readHeader(parent, &sub)) return 0.0f;
    position_ = sub.start;
    limit_ = sub.end;
    if (sub.id == kPercentInt) {
        if (!need(sub, 2, "a percentage")) return 0.0f;
        return static_cast<int16_t>(readU16()) * 0.01f;
    }
    if (sub.id == kPercentFloat) {
        if (!need(sub, 4, "a percentage")) return 0.0f;
        return readFloat();
    }
    return 0.0f;
}

// A key header is a 32-bit frame and 16-bit flags; each of flag bits 15 down to 11 that is set
// adds 4 bytes, which are skipped: flags 0x8800 skips 8. Track lengths are checked without these
// extras, so a list can run short, which readError_ then shows.
uint32_t Model3ds::readKeyHeader() {
    const uint32_t frame = readU32();
    const uint16_t flags = readU16();
    for (int bit = 15; bit >= 11; --bit) {
        if (flags & (1u << bit)) skip(4);
    }
    return frame;
}

// ---------------------------------------------------------------------------------------------
// Chunk parsers

void Model3ds::parseMap(const Chunk3ds& chunk, TextureMap3ds* map) {
    // The name is cut to kMapNameChars - 1 and then to the map's buffer; sub-chunks come in any
    // order and unknown ones are passed over.
    walk(chunk, chunk.start, [&](const Chunk3ds& sub) {
        switch (sub.id) {
            case kMapName:
                copyName(map->fileName, sizeof map->fileName, readString(kMapNameChars));
                break;
            case kPercentInt:
                if (need(sub, 2, "a map amount"))
                    map->amount = static_cast<int16_t>(readU16()) * 0.01f;
                break;
            case kMapUScale:
                if (need(sub, 4, "a map scale")) map->uScale = readFloat();
                break;
            case kMapVScale:
                if (need(sub, 4, "a map scale")) map->vScale = readFloat();
                break;
            case kMapUOffset:
                if (need(sub, 4, "a map offset")) map->uOffset = readFloat();
                break;
            case kMapVOffset:
                if (need(sub, 4, "a map offset")) map->vOffset = readFloat();
                break;
            case kMapRotation:
                if (need(sub, 4, "a map rotation")) map->rotation = readFloat();
                break;
            default:
                break;
        }
        return true;
    });
}

// The map slots are filled by chunk: 0 colour, 1 specular, 2 opacity, 3 reflection, 4 bump, 5
// shininess.
void Model3ds::parseMaterial(const Chunk3ds& chunk) {
    Material3ds material;
    walk(chunk, chunk.start, [&](const Chunk3ds& sub) {
        switch (sub.id) {
            case kMaterialName:
                material.setName(readString(kMaterialNameChars));
                break;
            case kAmbient:
                material.ambient = readColour(sub);
                break;
            case kDiffuse:
                material.diffuse = readColour(sub);
                break;
            case kSpecular:
                material.specular = readColour(sub);
                break;
            case kShininess:
                // Percentages are clamped, so a float percentage of 50 becomes 1.
                material.shininess = std::clamp(readPercentage(sub), 0.0f, 1.0f);
                break;
            case kTransparency:
                material.transparency = std::clamp(readPercentage(sub), 0.0f, 1.0f);
                break;
            case kShadingFlat:
                material.shading = 0;
                break;
            case kShading:
                if (need(sub, 2, "a shading mode")) {
                    const uint16_t shading = readU16();
                    // Modes above 4 leave the shading as it was.
                    if (shading <= 4) material.shading = shading;
                }
                break;
            case kColourMap:
                parseMap(sub, &material.maps[0]);
                break;
            case kSpecularMap:
                parseMap(sub, &material.maps[1]);
                break;
            case kOpacityMap:
                parseMap(sub, &material.maps[2]);
                break;
            case kBumpMap:
                parseMap(sub, &material.maps[4]);
                break;
            case kShininessMap:
                parseMap(sub, &material.maps[5]);
                break;
            case kReflection: {
                // An amount, then the map name; only an empty name ("auto") is kept. A block
                // without its name chunk is left out; the material itself is kept.
                TextureMap3ds& map = material.maps[3];
                // The first child is read as the amount whatever its id; the walk stops after the
                // second, whose name only matters when empty.
                bool first = true;
                walk(sub, sub.start, [&](const Chunk3ds& part) {
                    if (first) {
                        first = false;
                        if (part.id == kPercentInt) {
                            if (need(part, 2, "a map amount"))
                                map.amount = static_cast<int16_t>(readU16()) * 0.01f;
                        } else if (part.id == kPercentFloat) {
                            if (need(part, 4, "a map amount")) map.amount = readFloat();
                        }
                        return true;
                    }
                    if (part.id == kMapName && readString(kMapNameChars).empty())
                        copyName(map.fileName, sizeof map.fileName, "auto");
                    return false;
                });
                break;
            }
            default:
                break;
        }
        return true;
    });
    // A material is kept only when its whole chunk parsed and the element limit has room; index is
    // its position in materials, which face groups store.
    if (failed()) return;
    if (!roomForElement()) return;
    material.index = static_cast<int32_t>(materials.size());
    materials.push_back(std::move(material));
}

// A face is three 16-bit vertex indices and 16-bit edge flags, 8 bytes, so 10 faces need 80. faces
// keeps only the indices for drawing, faceRecords also the material and smoothing group. The
// sub-chunks after the list are walked from where the faces end.
void Model3ds::parseFaces(const Chunk3ds& chunk, MeshObject3ds* object) {
    if (!need(chunk, 2, "a face count")) return;
    const uint16_t count = readU16();
    if (!need(chunk, uint64_t{count} * 8, "a face list")) return;
    object->faces.assign(count, Face3ds{});
    object->faceRecords.assign(count, FaceRecord3ds{});
    for (int i = 0; i < count; ++i) {
        FaceRecord3ds& record = object->faceRecords[i];
        for (int k = 0; k < 3; ++k) record.index[k] = readU16();
        readU16();  // edge flags
        std::copy(record.index, record.index + 3, object->faces[i].index);
    }
    walk(chunk, position_, [&](const Chunk3ds& sub) {
        if (sub.id == kFaceMaterial) {
            const std::string name = readString(kMaterialNameChars);
            if (!need(sub, 2, "a face-material count")) return false;
            const uint16_t n = readU16();
            if (!need(sub, uint64_t{n} * 2, "a face-material list")) return false;
            // A group naming no material of the file is skipped, and so are face numbers
            // beyond the face list.
            const auto found = materialLookup_->find(name);
            if (found == materialLookup_->end()) return true;
            const Material3ds* material = &materials[found->second];
            object->materialIndices.push_back(material->index);
            for (int i = 0; i < n; ++i) {
                const uint16_t face = readU16();
                if (face < count) object->faceRecords[face].materialIndex = material->index;
            }
        } else if (sub.id == kSmoothing) {
            // One 32-bit group per face from the first; groups for more faces than count are
            // ignored, and faces past the held groups keep their default.
            const uint64_t held = (sub.end - position_) / 4;
            const uint64_t n = std::min<uint64_t>(held, count);
            for (uint64_t i = 0; i < n; ++i) object->faceRecords[i].smoothingGroup = readU32();
        }
        return true;
    });
}

void Model3ds::parseMesh(const Chunk3ds& chunk) {
    // The object takes its name from the enclosing named-object chunk and its data from sub-chunks
    // in any order.
    MeshObject3ds object;
    object.setName(currentObjectName);
    walk(chunk, chunk.start, [&](const Chunk3ds& sub) {
        switch (sub.id) {
            case kVertexList: {
                if (!need(sub, 2, "a vertex count")) return false;
                const uint16_t n = readU16();
                if (!need(sub, uint64_t{n} * 12, "a vertex list")) return false;
                // All per-vertex arrays are sized to n together, as drawMeshSlot draws only
                // objects whose arrays agree; 12 bytes per vertex, so 100 vertices need 1200.
                object.vertices.resize(n);
                object.normals.assign(n, Vec3f{});
                object.binormals.assign(n, Vec3f{});
                object.tangents.assign(n, Vec3f{});
                object.texCoords.resize(n);
                object.texCoords2.resize(n);
                for (Vec3f& v : object.vertices) v = readVec3();
                break;
            }
            case kFaceList:
                parseFaces(sub, &object);
                break;
            case kTexCoords: {
                if (!need(sub, 2, "a texture-coordinate count")) return false;
                const uint16_t n = readU16();
                if (!need(sub, uint64_t{n} * 8, "a texture-coordinate list")) return false;
                // Coordinates ahead of the vertex list create the arrays at their count so they
                // have somewhere to go; a later vertex list resizes them all again.
                if (object.vertices.empty()) {
                    object.vertices.resize(n);
                    object.normals.resize(n);
                    object.binormals.resize(n);
                    object.tangents.resize(n);
                    object.texCoords.resize(n);
                    object.texCoords2.resize(n);
                }
                // Coordinates beyond the vertex list are read past and dropped.
                for (int i = 0; i < n; ++i) {
                    TexCoord2f t;
                    t.u = readFloat();
                    t.v = readFloat();
                    if (static_cast<std::size_t>(i) < object.texCoords.size()) {
                        object.texCoords[i] = t;
                        object.texCoords2[i] = t;
                    }
                }
                break;
            }
            case kMeshMatrix:
                if (!need(sub, 48, "a local matrix")) return false;
                // The file stores four rows of three floats, 48 bytes; the fourth column is filled
                // as 0, 0, 0, 1, giving a row-major 4x4 matrix with the last stored row in row 3.
                for (int row = 0; row < 4; ++row) {
                    for (int col = 0; col < 3; ++col)
                        object.localMatrix[row * 4 + col] = readFloat();
                    object.localMatrix[row * 4 + 3] = row == 3 ? 1.0f : 0.0f;
                }
                break;
            default:
                break;
        }
        return true;
    });
    if (failed()) return;
    // Every face index must name a vertex: with 8 vertices an index of 8 fails the whole file, so
    // later code can index the vertex arrays by any face corner.
    const std::size_t vertexCount = object.vertices.size();
    for (std::size_t f = 0; f < object.faceRecords.size(); ++f) {
        for (uint16_t v : object.faceRecords[f].index) {
            if (v >= vertexCount) {
                fail("object \"" + *object.name() + "\": face " + std::to_string(f) +
                     " uses vertex " + std::to_string(v) + " but the object has " +
                     std::to_string(vertexCount) + " vertices");
                return;
            }
        }
    }
    if (roomForElement()) objects.push_back(std::move(object));
}

void Model3ds::parseLight(const Chunk3ds& chunk) {
    Light3ds light;
    light.setName(currentObjectName);
    if (!need(chunk, 12, "a light position")) return;
    light.position = readVec3();
    walk(chunk, position_, [&](const Chunk3ds& sub) {
        switch (sub.id) {
            case kColourF:
            case kColour24:
            case kLinColour24:
            case kLinColourF: {
                // The sub-chunk is itself the colour chunk.
                Chunk3ds holder{0, sub.start - 6, sub.end};
                light.colour = readColour(holder);
                break;
            }
            case kSpotlight:
                // 20 bytes: a 12-byte target, then hotspot and falloff.
                if (!need(sub, 20, "a spotlight")) return false;
                light.spotTarget = readVec3();
                light.hotspot = readFloat();
                light.falloff = readFloat();
                break;
            case kLightOuterRange:
                if (!need(sub, 4, "a light range")) return false;
                light.outerRange = readFloat();
                break;
            case kLightRange:
                if (!need(sub, 4, "a light range")) return false;
                light.range = readFloat();
                break;
            default:
                break;
        }
        return true;
    });
    if (!failed() && roomForElement()) lights.push_back(std::move(light));
}

void Model3ds::parseCamera(const Chunk3ds& chunk) {
    Camera3ds camera;
    camera.setName(currentObjectName);
    // 32 bytes: position and target, 12 each, then bank and lens.
    if (!need(chunk, 32, "a camera")) return;
    camera.position = readVec3();
    camera.target = readVec3();
    camera.bank = readFloat();
    const float lens = readFloat();
    // A lens that is not a positive length keeps the default field of view.
    if (lens > 0.0f && lens <= 3.0e38f) camera.fieldOfView = 2400.0f / lens;
    walk(chunk, position_, [&](const Chunk3ds& sub) {
        if (sub.id == kCameraRanges) {
            if (!need(sub, 8, "camera ranges")) return false;
            camera.nearRange = readFloat();
            camera.farRange = readFloat();
        }
        return true;
    });
    if (!failed() && roomForElement()) cameras.push_back(std::move(camera));
}

// After 6 header bytes that are passed over come the frame count and key count; frameCount keeps
// the largest count of any position track and is at least 1. Each key is a 6-byte key header and
// three floats, 18 bytes, and keys must come in non-decreasing frame order within kMaxFrames.
void Model3ds::parsePositionTrack(const Chunk3ds& chunk) {
    if (!need(chunk, 14, "a track header")) return;
    skip(2);
    skip(4);
    const uint32_t frames = readU32();
    if (frames > static_cast<uint32_t>(kMaxFrames)) {
        fail("a position track declares " + std::to_string(frames) + " frames, more than " +
             std::to_string(kMaxFrames));
        return;
    }
    frameCount = std::max(frameCount, static_cast<int32_t>(frames));
    if (frameCount <= 0) frameCount = 1;
    const uint32_t keys = readU32();
    if (!need(chunk, uint64_t{keys} * 18, "a position key list")) return;
    std::vector<PositionKey3ds>& out = scratchNode.positionKeys;
    for (uint32_t k = 0; k < keys; ++k) {
        const uint32_t frame = readKeyHeader();
        PositionKey3ds key;
        key.x = readFloat();
        key.y = readFloat();
        key.z = readFloat();
        if (readError_) {
            fail("a position key list is cut off by the end of its chunk");
            return;
        }
        // The frame is range-checked before the cast to int32_t, so a huge frame cannot turn
        // negative and pass the order test.
        if (frame > static_cast<uint32_t>(kMaxFrames) ||
            (!out.empty() && static_cast<int32_t>(frame) < out.back().frame)) {
            fail("position key " + std::to_string(k) + " has frame " + std::to_string(frame) +
                 ", out of order or out of range");
            return;
        }
        key.frame = static_cast<int32_t>(frame);
        out.push_back(key);
    }
}

// Same layout as the position track with 22-byte keys, angle then axis; the axis is negated as it
// is read, and the header's frame count is not used.
void Model3ds::parseRotationTrack(const Chunk3ds& chunk) {
    if (!need(chunk, 14, "a track header")) return;
    skip(2);
    skip(4);
    skip(4);
    const uint32_t keys = readU32();
    if (!need(chunk, uint64_t{keys} * 22, "a rotation key list")) return;
    std::vector<RotationKey3ds>& out = scratchNode.rotationKeys;
    for (uint32_t k = 0; k < keys; ++k) {
        const uint32_t frame = readKeyHeader();
        RotationKey3ds key;
        key.angle = readFloat();
        key.x = -readFloat();
        key.y = -readFloat();
        key.z = -readFloat();
        if (readError_) {
            fail("a rotation key list is cut off by the end of its chunk");
            return;
        }
        if (frame > static_cast<uint32_t>(kMaxFrames) ||
            (!out.empty() && static_cast<int32_t>(frame) < out.back().frame)) {
            fail("rotation key " + std::to_string(k) + " has frame " + std::to_string(frame) +
                 ", out of order or out of range");
            return;
        }
        key.frame = static_cast<int32_t>(frame);
        out.push_back(key);
    }
}

// Scale keys are not stored; only their key headers are read, and the loop ends at the first short
// read.
void Model3ds::parseScaleTrack(const Chunk3ds& chunk) {
    if (!need(chunk, 14, "a track header")) return;
    skip(10);
    const uint32_t keys = readU32();
    if (!need(chunk, uint64_t{keys} * 6, "a scale key list")) return;
    for (uint32_t k = 0; k < keys && !readError_; ++k) readKeyHeader();
}

// Each sub-chunk is searched from the node's start, so their order does not matter and only the
// first of each id counts. For a name no object has, scratchNode stays cleared, and parseChunks
// still appends it as an empty track.
void Model3ds::parseObjectNode(const Chunk3ds& chunk) {
    Chunk3ds sub;
    if (!findChunk(kNodeHeader, chunk, chunk.start, &sub)) return;
    const std::string name = readString(kObjectNameChars);
    if (failed() || objectLookup_->count(name) == 0) return;
    if (findChunk(kPivot, chunk, chunk.start, &sub) && need(sub, 12, "a pivot")) {
        PivotKey3ds pivot;
        pivot.x = readFloat();
        pivot.y = readFloat();
        pivot.z = readFloat();
        scratchNode.pivots.push_back(pivot);
    }
    if (!failed() && findChunk(kPositionTrack, chunk, chunk.start, &sub)) parsePositionTrack(sub);
    if (!failed() && findChunk(kRotationTrack, chunk, chunk.start, &sub)) parseRotationTrack(sub);
    if (!failed() && findChunk(kScaleTrack, chunk, chunk.start, &sub)) parseScaleTrack(sub);
}

// ---------------------------------------------------------------------------------------------
// Whole file

void Model3ds::resetAll() {
    clear();
    scratchNode = NodeTrack3ds{};
    nodeTracks.clear();
    cameras.clear();
    frameCount = 0;
    currentObjectName[0] = '\0';
}

// The bytes are not copied: data_ points into the span only while parsing and is nulled
// afterwards, as are the two lookups, which point at parseChunks' local maps. A failure resets the
// model but keeps error_ for the caller.
bool Model3ds::parse(std::span<const uint8_t> bytes, std::string_view fileName) {
    resetAll();
    fileName_.assign(fileName);
    error_.clear();
    data_ = bytes.data();
    size_ = bytes.size();
    position_ = 0;
    limit_ = size_;
    readError_ = false;
    const bool ok = parseChunks();
    materialLookup_ = nullptr;
    objectLookup_ = nullptr;
    if (!ok) resetAll();
    data_ = nullptr;
    size_ = 0;
    position_ = 0;
    limit_ = 0;
    return ok;
}

bool Model3ds::load(const char* file) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The file is read whole, capped at kMaxFileBytes; a read failure keeps the reader's own
    // message as the error.
    if (!readAssetBytes(file, &bytes, &error, kMaxFileBytes)) {
        resetAll();
        error_ = error;
        return false;
    }
    return parse(bytes, file);
}

bool Model3ds::parseChunks() {
    // A synthetic chunk spanning the file is the parent of the main chunk.
    const Chunk3ds file{0, 0, size_};
    Chunk3ds root;
    position_ = 0;
    if (size_ < 6) {
        fail("is too short for a 3DS file (" + std::to_string(size_) + " bytes)");
        return false;
    }
    if (!readHeader(file, &root)) return false;
    if (root.id != kMain) {
        fail("does not start with a 3DS main chunk (found " + hex16(root.id) + ")");
        return false;
    }
    Chunk3ds editor;
    if (!findChunk(kEditor, root, root.start, &editor)) {
        fail("has no editor chunk (" + hex16(kEditor) + ")");
        return false;
    }

    // Materials are read in a pass of their own so that face groups can name a material written
    // after their object.
    walk(editor, editor.start, [&](const Chunk3ds& sub) {
        if (sub.id == kMaterial) parseMaterial(sub);
        return true;
    });
    if (failed()) return false;

    // emplace keeps the first material of a repeated name, so groups naming it take that one.
    std::unordered_map<std::string, int> materialByName;
    for (std::size_t i = 0; i < materials.size(); ++i)
        materialByName.emplace(*materials[i].name(), static_cast<int>(i));
    materialLookup_ = &materialByName;
    walk(editor, editor.start, [&](const Chunk3ds& sub) {
        if (sub.id != kNamedObject) return true;
        copyName(currentObjectName, sizeof currentObjectName, readString(kObjectNameChars));
        if (failed()) return false;
        // Every sub-chunk after the name, in any order: modellers write flag chunks (hidden,
        // casts no shadow, ...) in front of the body, and one name may carry several bodies.
        return walk(sub, position_, [&](const Chunk3ds& body) {
            if (body.id == kTriMesh) {
                parseMesh(body);
            } else if (body.id == kLight) {
                parseLight(body);
            } else if (body.id == kCamera) {
                parseCamera(body);
            }
            return true;
        });
    });
    // The lookup points at a local map and is cleared before that map goes out of scope.
    materialLookup_ = nullptr;
    if (failed()) return false;

    std::unordered_map<std::string, int> objectByName;
    for (std::size_t i = 0; i < objects.size(); ++i)
        objectByName.emplace(*objects[i].name(), static_cast<int>(i));
    objectLookup_ = &objectByName;
    Chunk3ds keyframer;
    // A file without a keyframer is valid; its objects then get only padded nodes.
    if (findChunk(kKeyframer, root, root.start, &keyframer)) {
        walk(keyframer, keyframer.start, [&](const Chunk3ds& sub) {
            if (sub.id != kObjectNode) return true;
            scratchNode.pivots.clear();
            scratchNode.rotationKeys.clear();
            scratchNode.positionKeys.clear();
            parseObjectNode(sub);
            if (failed() || !roomForElement()) return false;
            nodeTracks.push_back(scratchNode);
            return true;
        });
    }
    objectLookup_ = nullptr;
    if (failed()) return false;

    // Every object gets a node; objects beyond the file's nodes get an identity node.
    if (nodeTracks.size() < objects.size()) nodeTracks.resize(objects.size());
    const uint64_t frames = frameCount > 0 ? static_cast<uint64_t>(frameCount) : 1;
    if (frames * nodeTracks.size() > kMaxBakedEntries) {
        fail(std::to_string(nodeTracks.size()) + " nodes of " + std::to_string(frames) +
             " frames are more key frames than a model may hold");
        return false;
    }
    deriveGeometry();
    currentObjectName[0] = '\0';
    position_ = 0;
    return true;
}

// Materials, objects, lights, cameras and nodes share one limit; true means one more may be added,
// otherwise the file fails.
bool Model3ds::roomForElement() {
    const std::size_t held =
        materials.size() + objects.size() + lights.size() + cameras.size() + nodeTracks.size();
    if (held < static_cast<std::size_t>(kMaxElements)) return true;
    fail("holds more than " + std::to_string(kMaxElements) +
         " materials, objects, lights, cameras and nodes");
    return false;
}

// Linear search by name; the first of several equal names wins.
Material3ds* Model3ds::findMaterial(const std::string& name) {
    for (Material3ds& m : materials) {
        if (*m.name() == name) return &m;
    }
    return nullptr;
}

MeshObject3ds* Model3ds::findObject(const std::string& name) {
    for (MeshObject3ds& o : objects) {
        if (*o.name() == name) return &o;
    }
    return nullptr;
}
