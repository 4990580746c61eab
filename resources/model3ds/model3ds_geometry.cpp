// Geometry derived from a parsed 3DS model: baked per-frame node arrays, vertices in each
// object's local frame, smoothing-group normals, tangents, and the node samplers.

#include <algorithm>
#include <cmath>
#include <limits>

#include "math/matrix4d.h"
#include "math/tagged_vec4.h"
#include "resources/model3ds/model3ds.h"

namespace {

// Divides by the length; a zero-length vector is returned unchanged.
Vec3f normalize3(const Vec3f& v) {
    // The length is computed in double and the zero test catches only an exact zero, so a very
    // short but non-zero vector is still scaled up to unit length.
    const double len = std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
    if (len == 0.0) return v;
    const double inverse = 1.0 / len;
    return Vec3f{static_cast<float>(v.x * inverse), static_cast<float>(v.y * inverse),
                 static_cast<float>(v.z * inverse)};
}

// Computed in double, then narrowed to float; for example (1,0,0) x (0,1,0) gives (0,0,1).
Vec3f cross3(const Vec3f& a, const Vec3f& b) {
    return Vec3f{static_cast<float>(double{a.y} * b.z - double{a.z} * b.y),
                 static_cast<float>(double{a.z} * b.x - double{a.x} * b.z),
                 static_cast<float>(double{a.x} * b.y - double{a.y} * b.x)};
}

Vec3f sub3(const Vec3f& a, const Vec3f& b) {
    return Vec3f{a.x - b.x, a.y - b.y, a.z - b.z};
}

// Sums in float, in place, in the order the callers pass the values.
void addTo(Vec3f* sum, const Vec3f& v) {
    sum->x += v.x;
    sum->y += v.y;
    sum->z += v.z;
}

// Vertex indices are 16-bit, so an object holds at most this many vertices.
constexpr std::size_t kMaxVertices = 65536;

// faceLists[v] = the faces using vertex v, in face order, as offsets into one flat array.
struct FaceLists {
    // Vertex v's faces occupy faces[first[v]] up to faces[first[v + 1]], so first has one more
    // entry than there are vertices.
    std::vector<uint32_t> first;  // vertexCount + 1 offsets
    std::vector<uint32_t> faces;

    // A counting sort: count each vertex's uses, turn the counts into offsets, then place each
    // face number. For faces {0,1,2} and {1,2,3} over 4 vertices the counts give first =
    // [0,1,2,2,1], the offsets [0,1,3,5,6], and vertex 1's faces sit at 1..3 as {0,1}. Every index
    // must be below vertexCount.
    void build(const std::vector<FaceRecord3ds>& records, std::size_t vertexCount) {
        first.assign(vertexCount + 1, 0);
        for (const FaceRecord3ds& r : records)
            for (uint16_t v : r.index) ++first[v + 1];
        for (std::size_t v = 0; v < vertexCount; ++v) first[v + 1] += first[v];
        faces.assign(first[vertexCount], 0);
        // fill is a write cursor per vertex, starting at each list's first slot; walking faces in
        // increasing f keeps each list in face order.
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        for (std::size_t f = 0; f < records.size(); ++f)
            for (uint16_t v : records[f].index) faces[fill[v]++] = static_cast<uint32_t>(f);
    }
};

}  // namespace

// The per-vertex arrays normals, texCoords, texCoords2, tangents and binormals are read at every
// original vertex number when copies are made, so they must hold at least as many entries as
// vertices. faces is rebuilt at the end from the remapped faceRecords.
void MeshObject3ds::computeNormals() {
    const std::size_t faceCount = faceRecords.size();
    for (FaceRecord3ds& r : faceRecords) {
        const Vec3f& a = vertices[r.index[0]];
        const Vec3f& b = vertices[r.index[1]];
        const Vec3f& c = vertices[r.index[2]];
        // The normal follows the edges a->b and a->c; a zero-area face gets a zero normal, since
        // normalize3 leaves it unchanged, so it adds nothing to the vertex sums.
        r.normal = normalize3(cross3(sub3(b, a), sub3(c, a)));
    }

    // Split every vertex whose faces belong to more than one smoothing group: the first group
    // keeps the vertex, each further group gets a copy. Copies stop at the 16-bit index limit,
    // beyond which the remaining groups keep sharing the vertex.
    const std::size_t original = vertices.size();
    // With no faces, or every face in one group, no vertex can need a copy, so the face lists are
    // not built and the split loop exits at once.
    bool oneGroup = true;
    for (const FaceRecord3ds& r : faceRecords)
        oneGroup = oneGroup && r.smoothingGroup == faceRecords[0].smoothingGroup;
    FaceLists lists;
    // Lists cover only the original vertices; copies appended below have no list, and the loop
    // never reaches them.
    if (!oneGroup) lists.build(faceRecords, original);
    // Distinct smoothing groups of one vertex, in first-seen order.
    std::vector<uint32_t> groups;
    for (std::size_t v = 0; v < original && !oneGroup; ++v) {
        const uint32_t begin = lists.first[v];
        const uint32_t end = lists.first[v + 1];
        // A vertex that no face uses gets no copies; its summed normal below stays zero.
        if (begin == end) continue;
        groups.clear();
        for (uint32_t i = begin; i < end; ++i) {
            const uint32_t group = faceRecords[lists.faces[i]].smoothingGroup;
            if (std::find(groups.begin(), groups.end(), group) == groups.end())
                groups.push_back(group);
        }
        // Group 0 keeps v. For example, a vertex used by faces in groups 2, 4, 2, 8 gets groups
        // {2,4,8}: copy one takes the group-4 faces and copy two the group-8 faces.
        for (std::size_t g = 1; g < groups.size() && vertices.size() < kMaxVertices; ++g) {
            // The loop condition keeps vertices.size() below 65536, so the new index fits in 16
            // bits.
            const uint16_t copy = static_cast<uint16_t>(vertices.size());
            vertices.push_back(vertices[v]);
            normals.push_back(normals[v]);
            texCoords.push_back(texCoords[v]);
            texCoords2.push_back(texCoords2[v]);
            tangents.push_back(tangents[v]);
            binormals.push_back(binormals[v]);
            // Only faces from v's own list are rewritten, and every corner equal to v is remapped,
            // including repeated corners within one face.
            for (uint32_t i = begin; i < end; ++i) {
                FaceRecord3ds& r = faceRecords[lists.faces[i]];
                if (r.smoothingGroup != groups[g]) continue;
                for (uint16_t& corner : r.index)
                    if (corner == v) corner = copy;
            }
        }
    }

    // Sums in face order, as a walk over each vertex's face list would add them.
    std::vector<Vec3f> sums(vertices.size());
    // Each vertex normal is the normalized sum of the unit normals of the faces that use it, so
    // each face counts equally whatever its area. After the split, faces in another group reach
    // only their own copy.
    for (const FaceRecord3ds& r : faceRecords)
        for (uint16_t v : r.index) addTo(&sums[v], r.normal);
    for (std::size_t v = 0; v < vertices.size(); ++v) normals[v] = normalize3(sums[v]);

    // faces receives the remapped indices, so its users see the split vertices.
    faces.resize(faceCount);
    for (std::size_t f = 0; f < faceCount; ++f)
        std::copy(faceRecords[f].index, faceRecords[f].index + 3, faces[f].index);
}

// Reads normals, so computeNormals must run first; deriveGeometry keeps that order.
void MeshObject3ds::computeTangents() {
    for (FaceRecord3ds& r : faceRecords) {
        const Vec3f& pa = vertices[r.index[0]];
        const Vec3f& pb = vertices[r.index[1]];
        const Vec3f& pc = vertices[r.index[2]];
        const TexCoord2f& ta = texCoords[r.index[0]];
        const TexCoord2f& tb = texCoords[r.index[1]];
        const TexCoord2f& tc = texCoords[r.index[2]];
        // The texture-coordinate edges run from corner a to corners b and c.
        const double du1 = double{tb.u} - ta.u, dv1 = double{tb.v} - ta.v;
        const double du2 = double{tc.u} - ta.u, dv2 = double{tc.v} - ta.v;
        // (e1 x e2).x is the same for the three axes: the signed area of the coordinate
        // triangle. A degenerate triangle gives a zero tangent.
        const double cx = du1 * dv2 - dv1 * du2;
        // Returns (d1*dv2 - dv1*d2) / cx for one position axis. For example, du1=1, dv1=0, du2=0,
        // dv2=1 gives cx=1, and position differences d1=2, d2=0 give 2.
        auto component = [&](double d1, double d2) {
            const double cy = dv1 * d2 - d1 * dv2;
            const double t = cx != 0.0 ? -cy / cx : 0.0;
            // A tiny non-zero cx can overflow the quotient, so a non-finite result becomes 0.
            return std::isfinite(t) ? static_cast<float>(t) : 0.0f;
        };
        r.tangent = Vec3f{component(double{pb.x} - pa.x, double{pc.x} - pa.x),
                          component(double{pb.y} - pa.y, double{pc.y} - pa.y),
                          component(double{pb.z} - pa.z, double{pc.z} - pa.z)};
    }
    // Face tangents are summed without normalizing, so their lengths weight each vertex's sum.
    std::vector<Vec3f> sums(vertices.size());
    for (const FaceRecord3ds& r : faceRecords)
        for (uint16_t v : r.index) addTo(&sums[v], r.tangent);
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        tangents[v] = normalize3(sums[v]);
        // The binormal is zero when the tangent is zero or parallel to the normal.
        binormals[v] = normalize3(cross3(tangents[v], normals[v]));
    }
}

// Per-frame arrays hold 4 floats per frame (axis, then angle) and 3 for position, and have at
// least one frame. The offset starts as the first pivot key; moveToLocalFrame transforms it later
// in place.
void Model3ds::bakeNode(NodeTrack3ds* node) const {
    const int64_t frames = frameCount > 0 ? frameCount : 1;
    // Zero-filled, so frames before the first rotation key's frame stay all zero.
    node->rotationPerFrame.assign(static_cast<std::size_t>(frames) * 4, 0.0f);
    node->positionPerFrame.assign(static_cast<std::size_t>(frames) * 3, 0.0f);
    if (!node->pivots.empty()) {
        node->offset[0] = node->pivots[0].x;
        node->offset[1] = node->pivots[0].y;
        node->offset[2] = node->pivots[0].z;
    }

    // Rotation: key 0 is the rest rotation; later angles are relative to the running sum.
    const std::vector<RotationKey3ds>& rk = node->rotationKeys;
    if (!rk.empty()) {
        node->restRotation[0] = rk[0].x;
        node->restRotation[1] = rk[0].y;
        node->restRotation[2] = rk[0].z;
        node->restRotation[3] = rk[0].angle;
    }
    // Example: keys at frames 0, 10 and 20 with angles 30, 10 and 5. Frames 0-9 run from angle 0
    // to 10, and frames 10-19 run from 10 to 15; key 0's own angle appears only in restRotation.
    double sum = 0.0;
    for (std::size_t k = 0; k < rk.size(); ++k) {
        double current[4] = {0.0, 0.0, 0.0, 0.0};
        // The first segment starts from a zero axis and angle; later segments start from their
        // key's axis and the running angle.
        if (k > 0) {
            current[0] = rk[k].x;
            current[1] = rk[k].y;
            current[2] = rk[k].z;
            current[3] = sum;
        }
        const bool last = k + 1 == rk.size();
        const RotationKey3ds& next = last ? rk[k] : rk[k + 1];
        const double target = next.angle + sum;
        sum += next.angle;
        const int64_t begin = rk[k].frame;
        // The last key interpolates toward itself until the final frame. A segment whose begin is
        // not below end writes nothing, and t never reaches 1 because the next key begins its own
        // segment.
        const int64_t end = std::min<int64_t>(last ? frames : rk[k + 1].frame, frames);
        for (int64_t i = begin; i < end; ++i) {
            const double t = double(i - begin) / double(end - begin);
            float* entry = &node->rotationPerFrame[static_cast<std::size_t>(i) * 4];
            entry[0] = static_cast<float>(current[0] + (next.x - current[0]) * t);
            entry[1] = static_cast<float>(current[1] + (next.y - current[1]) * t);
            entry[2] = static_cast<float>(current[2] + (next.z - current[2]) * t);
            entry[3] = static_cast<float>(current[3] + (target - current[3]) * t);
        }
    }
}

namespace {

// Every frame first holds key 0, or zeros if there are no keys, and then each pair of keys is
// interpolated linearly. Keys at frame 0 (0,0,0) and frame 4 (8,0,0) with 6 frames give x =
// 0,2,4,6 for frames 0-3 and 8 for frames 4-5. positionPerFrame must already be sized by bakeNode.
void bakePositions(NodeTrack3ds* node, int64_t frames) {
    const std::vector<PositionKey3ds>& pk = node->positionKeys;
    const PositionKey3ds first = pk.empty() ? PositionKey3ds{} : pk[0];
    for (int64_t i = 0; i < frames; ++i) {
        float* entry = &node->positionPerFrame[static_cast<std::size_t>(i) * 3];
        entry[0] = first.x;
        entry[1] = first.y;
        entry[2] = first.z;
    }
    for (std::size_t k = 0; k < pk.size(); ++k) {
        const bool last = k + 1 == pk.size();
        const PositionKey3ds& cur = pk[k];
        const PositionKey3ds& next = last ? pk[k] : pk[k + 1];
        const int64_t begin = cur.frame;
        const int64_t end = std::min<int64_t>(last ? frames : next.frame, frames);
        for (int64_t i = begin; i < end; ++i) {
            const double t = double(i - begin) / double(end - begin);
            float* entry = &node->positionPerFrame[static_cast<std::size_t>(i) * 3];
            entry[0] = static_cast<float>(cur.x + (double{next.x} - cur.x) * t);
            entry[1] = static_cast<float>(cur.y + (double{next.y} - cur.y) * t);
            entry[2] = static_cast<float>(cur.z + (double{next.z} - cur.z) * t);
        }
    }
}

}  // namespace

// Each vertex loses the translation and passes through the inverted axis part. It is then
// multiplied per coordinate by that axis's length. For orthogonal axes this removes only the
// rotation and keeps the scale. The offset is negated and scaled in place, so this must run once,
// after bakeNode.
void Model3ds::moveToLocalFrame(MeshObject3ds* object, NodeTrack3ds* node) const {
    const float* l = object->localMatrix;
    // Columns: X axis, Y axis, Z axis, translation.
    Matrix4d m;
    m.set(l[0], l[4], l[8], l[12], l[1], l[5], l[9], l[13], l[2], l[6], l[10], l[14], 0, 0, 0, 1);
    Matrix4d inverse;
    inverse.setIdentity();
    // inverse starts as the identity and receives the inverse of m's 3x3 axis part.
    invert3x3(&m, &inverse);
    auto length = [](const float* axis) {
        return std::sqrt(double{axis[0]} * axis[0] + double{axis[1]} * axis[1] +
                         double{axis[2]} * axis[2]);
    };
    const double sx = length(l), sy = length(l + 4), sz = length(l + 8);
    node->offset[0] = static_cast<float>(-sx * node->offset[0]);
    node->offset[1] = static_cast<float>(-sy * node->offset[1]);
    node->offset[2] = static_cast<float>(-sz * node->offset[2]);
    const TaggedVec4 translation = makeVec(l[12], l[13], l[14]);
    for (Vec3f& v : object->vertices) {
        const TaggedVec4 point = makeVec(v.x, v.y, v.z);
        TaggedVec4 moved;
        subtractVectors(&point, &translation, &moved);
        TaggedVec4 p;
        inverse.rotate(&p, &moved);
        v = Vec3f{static_cast<float>(sx * p.x), static_cast<float>(sy * p.y),
                  static_cast<float>(sz * p.z)};
    }
}

// Order matters here. bakeNode sizes the arrays that bakePositions fills and sets the offsets that
// moveToLocalFrame rewrites, and normals come before tangents. After the keys are freed, the baked
// arrays are the only animation data left.
void Model3ds::deriveGeometry() {
    const int64_t frames = frameCount > 0 ? frameCount : 1;
    for (NodeTrack3ds& node : nodeTracks) bakeNode(&node);
    for (NodeTrack3ds& node : nodeTracks) bakePositions(&node, frames);
    // Object i is paired with node i, so nodeTracks needs at least as many entries as objects.
    for (std::size_t i = 0; i < objects.size(); ++i) moveToLocalFrame(&objects[i], &nodeTracks[i]);
    for (MeshObject3ds& object : objects) {
        object.computeNormals();
        object.computeTangents();
    }
    for (NodeTrack3ds& node : nodeTracks) {
        // Swapping with an empty vector releases the capacity, which clear would keep.
        std::vector<PivotKey3ds>().swap(node.pivots);
        std::vector<RotationKey3ds>().swap(node.rotationKeys);
        std::vector<PositionKey3ds>().swap(node.positionKeys);
    }
    std::vector<PivotKey3ds>().swap(scratchNode.pivots);
    std::vector<RotationKey3ds>().swap(scratchNode.rotationKeys);
    std::vector<PositionKey3ds>().swap(scratchNode.positionKeys);
}

namespace {

// Blends entry k and entry k + 1 (wrapping) of an array of n entries of `width` floats at the
// animation position t. An empty array or a non-finite t reads as entry 0 of zeros.
void sampleFrames(const std::vector<float>& array, int width, double t, float* out) {
    // With n = 10: t = 0.25 gives s = 2.5 and blends entries 2 and 3 halfway; t = 0.95 blends
    // entry 9 with entry 0; t = 1.0 wraps to entry 0.
    std::fill(out, out + width, 0.0f);
    const std::size_t n = array.size() / width;
    if (n == 0) return;
    const double s = std::isfinite(t) ? double(n) * t : 0.0;
    const double whole = std::trunc(s);
    const double f = s - whole;
    double wrapped = std::fmod(whole, double(n));
    if (wrapped < 0) wrapped += double(n);
    // The min guards against the cast landing on n.
    const std::size_t k = std::min(static_cast<std::size_t>(wrapped), n - 1);
    const std::size_t k1 = (k + 1) % n;
    for (int c = 0; c < width; ++c) {
        const double a = array[k * width + c];
        const double b = array[k1 * width + c];
        out[c] = static_cast<float>(a + (b - a) * f);
    }
}

// Built once on first use; out-of-range node numbers read this default-constructed node.
const NodeTrack3ds& identityNode() {
    static const NodeTrack3ds node;
    return node;
}

}  // namespace

const float* Model3ds::nodePositionAt(int node, double t) const {
    // The result points to one static buffer shared by all models and calls, so the next call
    // overwrites it; copy it before sampling again.
    static float position[3];
    const bool valid = node >= 0 && static_cast<std::size_t>(node) < nodeTracks.size();
    sampleFrames(valid ? nodeTracks[node].positionPerFrame : identityNode().positionPerFrame, 3, t,
                 position);
    return position;
}

const float* Model3ds::nodeRotationAt(int node, double t) const {
    static float rotation[4];
    const bool valid = node >= 0 && static_cast<std::size_t>(node) < nodeTracks.size();
    sampleFrames(valid ? nodeTracks[node].rotationPerFrame : identityNode().rotationPerFrame, 4, t,
                 rotation);
    return rotation;
}

// The time is ignored because the rest rotation is fixed; the pointer stays valid only while
// nodeTracks is not reallocated.
const float* Model3ds::nodeRestRotation(int node, double /*t*/) const {
    const bool valid = node >= 0 && static_cast<std::size_t>(node) < nodeTracks.size();
    return valid ? nodeTracks[node].restRotation : identityNode().restRotation;
}

const float* Model3ds::nodeOffset(int node, double /*t*/) const {
    const bool valid = node >= 0 && static_cast<std::size_t>(node) < nodeTracks.size();
    return valid ? nodeTracks[node].offset : identityNode().offset;
}
