#pragma once
// Writes 3DS files: a low-level chunk writer, and a whole-model writer over it that produces
// meshes (vertices, faces, smoothing groups, texture coordinates, local matrix, face-material
// groups), materials with their maps, lights, cameras and key-frame nodes in the form the
// program's reader takes. Used by the tests and the asset generator.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resources/model3ds/model3ds.h"

// Appends little-endian values and nested chunks to a byte buffer; end() patches the length
// of the chunk opened by the matching begin().
class ChunkWriter3ds {
  public:
    void begin(uint16_t id);
    void end();
    void u8(uint8_t v);
    void u16(uint16_t v);
    void u32(uint32_t v);
    void f32(float v);
    void vec3(const Vec3f& v);
    // The bytes followed by a NUL.
    void string(std::string_view text);
    // A whole chunk holding only a fixed payload.
    void floatChunk(uint16_t id, float v);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
    std::vector<std::size_t> open_;
};

struct FaceGroupSource3ds {
    std::string material;         // material name
    std::vector<uint16_t> faces;  // face numbers
};

struct MeshSource3ds {
    std::string name;
    std::vector<Vec3f> vertices;
    std::vector<TexCoord2f> texCoords;  // empty, or one per vertex
    std::vector<Face3ds> faces;
    std::vector<uint32_t> smoothingGroups;  // empty, or one per face
    std::vector<FaceGroupSource3ds> materialGroups;
    // X axis, Y axis, Z axis, translation.
    float localMatrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // Object flags, written as empty chunks between the object's name and its mesh, where
    // modellers put them: 0x4010 hidden, 0x4012 casts no shadow.
    bool hidden = false;
    bool castsShadow = true;
};

struct NodeSource3ds {
    std::string name;  // the object the node animates
    bool hasPivot = false;
    Vec3f pivot;
    uint32_t frames = 0;  // frame count the position track declares
    std::vector<PositionKey3ds> positionKeys;
    // Keys as the model holds them after reading: the file stores the axis negated.
    std::vector<RotationKey3ds> rotationKeys;
};

struct ModelSource3ds {
    std::vector<Material3ds> materials;  // colours are written as 24-bit colour chunks
    std::vector<MeshSource3ds> meshes;
    std::vector<Light3ds> lights;
    std::vector<Camera3ds> cameras;
    std::vector<NodeSource3ds> nodes;  // written as given; empty writes no keyframer
};

// The whole file. Maps are written for the slots whose file name is not empty (slot 3 also when
// its amount is not 0).
std::vector<uint8_t> writeModel3ds(const ModelSource3ds& model);
