#include "scenes/statue_heart/chain_links.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "resources/model3ds/model3ds.h"

LinkShape linkShapeFromMesh(const MeshObject3ds& object) {
    LinkShape shape;
    const std::size_t n = object.vertices.size();
    if (object.normals.size() != n || object.texCoords.size() != n) return shape;
    for (const Face3ds& face : object.faces)
        for (uint16_t index : face.index)
            if (index >= n) return shape;
    float lo = 0.0f, hi = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3f& v = object.vertices[i];
        const Vec3f& m = object.normals[i];
        shape.positions.insert(shape.positions.end(), {v.x, v.y, v.z});
        shape.normals.insert(shape.normals.end(), {m.x, m.y, m.z});
        shape.texCoords.insert(shape.texCoords.end(),
                               {object.texCoords[i].u, object.texCoords[i].v});
        lo = std::min(lo, v.x);
        hi = std::max(hi, v.x);
    }
    for (const Face3ds& face : object.faces)
        shape.triangles.insert(shape.triangles.end(),
                               {face.index[0], face.index[1], face.index[2]});
    shape.length = std::max(hi - lo, 1e-3f);
    return shape;
}

void linkFramesAlongPath(const SplinePath& path, double spacing, int maxLinks, const TaggedVec4& up,
                         std::vector<LinkFrame>* out) {
    std::vector<LinkFrame>& frames = *out;
    frames.clear();
    const int n = std::min(path.count, static_cast<int>(path.points.size()));
    if (n < 2 || !(spacing > 0.0) || maxLinks < 1) return;
    double length = 0.0;
    for (int i = 1; i < n; ++i) {
        const TaggedVec4 d = path.points[i] - path.points[i - 1];
        length += std::sqrt(d.dot(d));
    }
    if (!(length > spacing) || !std::isfinite(length)) return;
    // The points lie at equal arc length, so the parameter runs evenly along the path.
    const double perUnit = (n - 1) / length;
    const int count = std::min(maxLinks, static_cast<int>(length / spacing));
    TaggedVec4 across = up;
    for (int k = 0; k < count; ++k) {
        const double t = (0.5 + k) * spacing * perUnit;
        LinkFrame f;
        path.evaluate(static_cast<float>(t), &f.centre);
        f.centre.tag = 1;
        TaggedVec4 ahead, behind;
        path.evaluate(static_cast<float>(std::min(t + 0.3, n - 1.0)), &ahead);
        path.evaluate(static_cast<float>(std::max(t - 0.3, 0.0)), &behind);
        f.along = ahead - behind;
        f.along.tag = 1;
        f.along.normalize();
        if (f.along.tag != 2 || (f.along.x == 0.0f && f.along.y == 0.0f && f.along.z == 0.0f))
            continue;
        f.along.tag = 1;
        // Carry the across axis on from link to link, so the chain does not spin.
        f.across = across;
        if (std::fabs(f.along.dot(f.across)) > 0.98 * std::sqrt(f.across.dot(f.across)))
            f.across =
                std::fabs(f.along.x) < 0.7f ? makeVec(1.0f, 0.0f, 0.0f) : makeVec(0.0f, 0.0f, 1.0f);
        orthonormalizeFrame(&f.along, &f.across, &f.through);
        across = f.across;
        // Every second link stands a quarter turn about the path.
        if (k % 2 == 1) std::swap(f.across, f.through);
        frames.push_back(f);
    }
}

void ChainLinkBatch::clear() {
    positions_.clear();
    normals_.clear();
    texCoords_.clear();
    indices_.clear();
    links_ = 0;
}

void ChainLinkBatch::add(const LinkShape& shape, const LinkFrame& frame, float scale) {
    const uint32_t first = static_cast<uint32_t>(positions_.size() / 3);
    const int vertices = shape.vertexCount();
    const TaggedVec4& a = frame.along;
    const TaggedVec4& b = frame.across;
    const TaggedVec4& c = frame.through;
    for (int i = 0; i < vertices; ++i) {
        const float* p = &shape.positions[3 * i];
        const float* m = &shape.normals[3 * i];
        const float x = p[0] * scale, y = p[1] * scale, z = p[2] * scale;
        positions_.insert(positions_.end(), {frame.centre.x + a.x * x + b.x * y + c.x * z,
                                             frame.centre.y + a.y * x + b.y * y + c.y * z,
                                             frame.centre.z + a.z * x + b.z * y + c.z * z});
        normals_.insert(normals_.end(),
                        {a.x * m[0] + b.x * m[1] + c.x * m[2], a.y * m[0] + b.y * m[1] + c.y * m[2],
                         a.z * m[0] + b.z * m[1] + c.z * m[2]});
    }
    texCoords_.insert(texCoords_.end(), shape.texCoords.begin(), shape.texCoords.end());
    for (uint32_t index : shape.triangles) indices_.push_back(first + index);
    ++links_;
}

void ChainLinkBatch::draw() const {
    if (indices_.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions_.data());
    glNormalPointer(GL_FLOAT, 0, normals_.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT,
                   indices_.data());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
