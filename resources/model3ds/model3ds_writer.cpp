/*
 * Builds a 3DS file in memory. ChunkWriter3ds appends little-endian fields and keeps a stack of
 * open chunk offsets, so nested begin/end pairs get their lengths patched on closing. Each helper
 * writes one chunk tree: a material, a mesh, light or camera object, or a keyframer node.
 * writeModel3ds nests them under the main chunk in this order: version, editor data (materials,
 * master scale, objects), then an optional keyframer. Every begin needs its end before take(), or
 * that chunk's length field stays 0.
 */
#include "resources/model3ds/model3ds_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The header is the 2-byte id plus a 4-byte length placeholder; its offset is pushed so end() can
// patch it.
void ChunkWriter3ds::begin(uint16_t id) {
    open_.push_back(bytes_.size());
    u16(id);
    u32(0);
}

// The length counts from the header's first byte, covering the 6-byte header and all nested
// chunks; floatChunk, for example, gives 6 + 4 = 10. An end() with nothing open does nothing.
void ChunkWriter3ds::end() {
    if (open_.empty()) return;
    const std::size_t start = open_.back();
    open_.pop_back();
    const uint32_t length = static_cast<uint32_t>(bytes_.size() - start);
    // The length goes into bytes start+2 to start+5, low byte first.
    for (int i = 0; i < 4; ++i) bytes_[start + 2 + i] = static_cast<uint8_t>(length >> (8 * i));
}

void ChunkWriter3ds::u8(uint8_t v) {
    bytes_.push_back(v);
}

void ChunkWriter3ds::u16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void ChunkWriter3ds::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// memcpy takes the float's bit pattern without breaking aliasing rules, and it is then written
// like any u32.
void ChunkWriter3ds::f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
}

void ChunkWriter3ds::vec3(const Vec3f& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
}

// Embedded NUL bytes are written as they are; exactly one terminator is added.
void ChunkWriter3ds::string(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
}

void ChunkWriter3ds::floatChunk(uint16_t id, float v) {
    begin(id);
    f32(v);
    end();
}

namespace {

// Each channel is clamped to [0,1], scaled by 255 and rounded, so 0.5 becomes 128. The outer chunk
// is 6 + 6 + 3 = 15 bytes.
void colour24(ChunkWriter3ds* w, uint16_t id, const Vec3f& c) {
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    w->begin(id);
    w->begin(0x0011);
    w->u8(byte(c.x));
    w->u8(byte(c.y));
    w->u8(byte(c.z));
    w->end();
    w->end();
}

// Stored as signed hundredths in 16 bits, so 0.75 is written as 75.
void percentage(ChunkWriter3ds* w, float amount) {
    w->begin(0x0030);
    w->u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(amount * 100.0f))));
    w->end();
}

// Amount, file name, then the u/v scale, u/v offset and rotation, each as its own float chunk.
void map(ChunkWriter3ds* w, uint16_t id, const TextureMap3ds& m) {
    w->begin(id);
    percentage(w, m.amount);
    w->begin(0xA300);
    w->string(m.fileName);
    w->end();
    w->floatChunk(0xA354, m.uScale);
    w->floatChunk(0xA356, m.vScale);
    w->floatChunk(0xA358, m.uOffset);
    w->floatChunk(0xA35A, m.vOffset);
    w->floatChunk(0xA35C, m.rotation);
    w->end();
}

// Shininess and transparency are each a percentage nested inside their own chunk; maps follow by
// slot, with chunk ids taken from kMapIds.
void material(ChunkWriter3ds* w, const Material3ds& m) {
    w->begin(0xAFFF);
    w->begin(0xA000);
    w->string(*m.name());
    w->end();
    colour24(w, 0xA010, m.ambient);
    colour24(w, 0xA020, m.diffuse);
    colour24(w, 0xA030, m.specular);
    w->begin(0xA040);
    percentage(w, m.shininess);
    w->end();
    w->begin(0xA050);
    percentage(w, m.transparency);
    w->end();
    w->begin(0xA100);
    w->u16(static_cast<uint16_t>(m.shading));
    w->end();
    static constexpr uint16_t kMapIds[Material3ds::kMapCount] = {0xA200, 0xA33A, 0xA210,
                                                                 0xA220, 0xA230, 0xA204};
    for (int slot = 0; slot < Material3ds::kMapCount; ++slot) {
        const TextureMap3ds& m3 = m.maps[slot];
        // Slot 3 writes only an amount and a name, with no scale or offset chunks. It is written
        // when either one is set, and the name "auto" is written empty.
        if (slot == 3) {
            if (m3.amount == 0.0f && m3.fileName[0] == '\0') continue;
            w->begin(0xA220);
            percentage(w, m3.amount);
            w->begin(0xA300);
            w->string(std::strcmp(m3.fileName, "auto") == 0 ? "" : m3.fileName);
            w->end();
            w->end();
        } else if (m3.fileName[0] != '\0') {
            map(w, kMapIds[slot], m3);
        }
    }
    w->end();
}

// Object chunk (name and flags) > mesh chunk (vertices, optional texture coordinates, matrix) >
// face chunk, which holds the material and smoothing groups; the three final end() calls close
// them innermost first.
void mesh(ChunkWriter3ds* w, const MeshSource3ds& m) {
    w->begin(0x4000);
    w->string(m.name);
    if (m.hidden) {
        w->begin(0x4010);
        w->end();
    }
    if (!m.castsShadow) {
        w->begin(0x4012);
        w->end();
    }
    w->begin(0x4100);
    w->begin(0x4110);
    // Counts are written as 16 bits.
    w->u16(static_cast<uint16_t>(m.vertices.size()));
    for (const Vec3f& v : m.vertices) w->vec3(v);
    w->end();
    if (!m.texCoords.empty()) {
        w->begin(0x4140);
        w->u16(static_cast<uint16_t>(m.texCoords.size()));
        for (const TexCoord2f& t : m.texCoords) {
            w->f32(t.u);
            w->f32(t.v);
        }
        w->end();
    }
    w->begin(0x4160);
    for (float v : m.localMatrix) w->f32(v);
    w->end();
    w->begin(0x4120);
    w->u16(static_cast<uint16_t>(m.faces.size()));
    for (const Face3ds& f : m.faces) {
        for (uint16_t i : f.index) w->u16(i);
        w->u16(7);  // all three edges visible
    }
    for (const FaceGroupSource3ds& g : m.materialGroups) {
        w->begin(0x4130);
        w->string(g.material);
        w->u16(static_cast<uint16_t>(g.faces.size()));
        for (uint16_t f : g.faces) w->u16(f);
        w->end();
    }
    // No count is written; one u32 per entry, matched to faces by position.
    if (!m.smoothingGroups.empty()) {
        w->begin(0x4150);
        for (uint32_t s : m.smoothingGroups) w->u32(s);
        w->end();
    }
    w->end();
    w->end();
    w->end();
}

// Object chunk > light chunk holding position, a colour sub-chunk, spotlight data, and the outer
// and inner range float chunks.
void light(ChunkWriter3ds* w, const Light3ds& l) {
    w->begin(0x4000);
    w->string(*l.name());
    w->begin(0x4600);
    w->vec3(l.position);
    w->begin(0x0010);
    w->vec3(l.colour);
    w->end();
    w->begin(0x4610);
    w->vec3(l.spotTarget);
    w->f32(l.hotspot);
    w->f32(l.falloff);
    w->end();
    w->floatChunk(0x4659, l.outerRange);
    w->floatChunk(0x465A, l.range);
    w->end();
    w->end();
}

void camera(ChunkWriter3ds* w, const Camera3ds& c) {
    w->begin(0x4000);
    w->string(*c.name());
    w->begin(0x4700);
    w->vec3(c.position);
    w->vec3(c.target);
    w->f32(c.bank);
    // The field of view is written as 2400 divided by it, so 60 becomes 40.
    w->f32(2400.0f / c.fieldOfView);
    w->begin(0x4720);
    w->f32(c.nearRange);
    w->f32(c.farRange);
    w->end();
    w->end();
    w->end();
}

// Node id, then a header (name, two zero words, no parent), an optional pivot, and the position,
// rotation and scale tracks. Each track is a u16, two u32s, a key count, then keys of a u32 frame,
// a zero u16 and the values.
void node(ChunkWriter3ds* w, const NodeSource3ds& n, uint16_t id) {
    w->begin(0xB002);
    w->begin(0xB030);  // node id
    w->u16(id);
    w->end();
    w->begin(0xB010);
    w->string(n.name);
    w->u16(0);
    w->u16(0);
    w->u16(0xFFFF);  // no parent
    w->end();
    if (n.hasPivot) {
        w->begin(0xB013);
        w->vec3(n.pivot);
        w->end();
    }
    w->begin(0xB020);
    w->u16(0);
    w->u32(0);
    w->u32(n.frames);
    w->u32(static_cast<uint32_t>(n.positionKeys.size()));
    for (const PositionKey3ds& k : n.positionKeys) {
        w->u32(static_cast<uint32_t>(k.frame));
        w->u16(0);
        w->f32(k.x);
        w->f32(k.y);
        w->f32(k.z);
    }
    w->end();
    w->begin(0xB021);
    w->u16(0);
    w->u32(0);
    w->u32(0);
    w->u32(static_cast<uint32_t>(n.rotationKeys.size()));
    for (const RotationKey3ds& k : n.rotationKeys) {
        w->u32(static_cast<uint32_t>(k.frame));
        w->u16(0);
        w->f32(k.angle);
        w->f32(-k.x);
        w->f32(-k.y);
        w->f32(-k.z);
    }
    w->end();
    w->begin(0xB022);  // unit scale, one key
    w->u16(0);
    w->u32(0);
    w->u32(0);
    w->u32(1);
    w->u32(0);
    w->u16(0);
    w->vec3(Vec3f{1, 1, 1});
    w->end();
    w->end();
}

}  // namespace

// The animation segment spans from 0 to the largest node frame count; for example, nodes with 30
// and 45 frames give 0..45. Node ids are the nodes' positions in the vector.
std::vector<uint8_t> writeModel3ds(const ModelSource3ds& model) {
    ChunkWriter3ds w;
    w.begin(0x4D4D);
    w.begin(0x0002);  // file version
    w.u32(3);
    w.end();
    w.begin(0x3D3D);
    w.begin(0x3D3E);  // editor version
    w.u32(3);
    w.end();
    for (const Material3ds& m : model.materials) material(&w, m);
    w.floatChunk(0x0100, 1.0f);  // master scale
    for (const MeshSource3ds& m : model.meshes) mesh(&w, m);
    for (const Light3ds& l : model.lights) light(&w, l);
    for (const Camera3ds& c : model.cameras) camera(&w, c);
    w.end();
    if (!model.nodes.empty()) {
        w.begin(0xB000);
        uint32_t frames = 0;
        for (const NodeSource3ds& n : model.nodes) frames = std::max(frames, n.frames);
        w.begin(0xB008);  // animation segment
        w.u32(0);
        w.u32(frames);
        w.end();
        for (std::size_t i = 0; i < model.nodes.size(); ++i)
            node(&w, model.nodes[i], static_cast<uint16_t>(i));
        w.end();
    }
    w.end();
    return w.take();
}
