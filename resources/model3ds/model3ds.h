#pragma once
// The 3DS mesh model: its elements (mesh objects, materials with texture maps, lights, cameras,
// key-frame node tracks), the bounded chunk reader that builds them from a file held in memory,
// and the geometry derived after reading (local-frame vertices, smoothed normals, tangents,
// per-frame node arrays and their samplers).
//
// The reader takes the whole file as bytes and never trusts them: every chunk length is checked
// against its parent, every count against the bytes that remain, every index against what it
// indexes. A damaged file makes parsing fail with a message naming the file, and leaves the
// model empty. No GL calls are made here; drawing is the mesh slot's business.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Vec3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
static_assert(sizeof(Vec3f) == 12);

struct TexCoord2f {
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(TexCoord2f) == 8);

// Three vertex indices of one triangle, laid out as GL_UNSIGNED_SHORT index triples.
struct Face3ds {
    uint16_t index[3] = {0, 0, 0};
};
static_assert(sizeof(Face3ds) == 6);

// A named element of a model.
class Element3ds {
  public:
    Element3ds() = default;
    Element3ds(const Element3ds&) = default;
    Element3ds& operator=(const Element3ds&) = default;
    Element3ds(Element3ds&&) noexcept = default;
    Element3ds& operator=(Element3ds&&) noexcept = default;
    virtual ~Element3ds() = default;

    virtual const std::string* name() const { return &name_; }
    virtual void setName(const std::string& name) { name_ = name; }

  protected:
    std::string name_;
};

class Camera3ds : public Element3ds {
  public:
    Vec3f position;
    Vec3f target;
    float bank = 0.0f;          // degrees
    float fieldOfView = 80.0f;  // degrees
    float nearRange = 10.0f;
    float farRange = 10000.0f;
};

class Light3ds : public Element3ds {
  public:
    Vec3f position;
    Vec3f colour;  // 0..1 per component
    Vec3f spotTarget;
    float hotspot = 0.0f;       // degrees
    float falloff = 0.0f;       // degrees
    float range = 1000.0f;      // from chunk 0x465A
    float outerRange = 100.0f;  // from chunk 0x4659, the 32 bits as stored
};

// One texture-map block of a material.
struct TextureMap3ds {
    float amount = 0.0f;      // 0..1
    char fileName[256] = {};  // NUL-terminated; empty when the map is absent
    float uScale = 1.0f;
    float vScale = 1.0f;
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    float rotation = 0.0f;  // degrees
};

class Material3ds : public Element3ds {
  public:
    // Map slots: 0 colour map, 1 specular map, 2 opacity map, 3 reflection (amount only),
    // 4 bump map, 5 shininess map.
    static constexpr int kMapCount = 6;

    TextureMap3ds* textureMap() { return &maps[0]; }
    const TextureMap3ds* textureMap() const { return &maps[0]; }
    TextureMap3ds* bumpMap() { return &maps[4]; }
    const TextureMap3ds* bumpMap() const { return &maps[4]; }

    int32_t index = 0;  // position in the model's material list
    TextureMap3ds maps[kMapCount];
    Vec3f ambient;
    Vec3f diffuse;
    Vec3f specular;
    float shininess = 0.0f;     // 0..1
    float transparency = 0.0f;  // 0..1
    int32_t shading = 2;
};

struct FaceRecord3ds {
    uint16_t index[3] = {0, 0, 0};
    uint32_t smoothingGroup = 1;
    Vec3f normal;   // unit face normal (derived)
    Vec3f tangent;  // face tangent (derived)
    int32_t materialIndex = 0;
};

class MeshObject3ds : public Element3ds {
  public:
    Vec3f* vertex(int i) { return &vertices[i]; }
    Vec3f* normal(int i) { return &normals[i]; }
    Vec3f* binormal(int i) { return &binormals[i]; }
    Vec3f* tangent(int i) { return &tangents[i]; }
    TexCoord2f* texCoord(int i) { return &texCoords[i]; }
    Face3ds* face(int i) { return &faces[i]; }
    int32_t materialIndex(int i) const { return materialIndices[i]; }

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int faceCount() const { return static_cast<int>(faces.size()); }

    // Face normals, vertices split where faces of different smoothing groups meet, vertex
    // normals, and the drawing face list copied from the face records.
    void computeNormals();
    // Face tangents from the texture coordinates, vertex tangents and binormals. Needs normals.
    void computeTangents();

    // The drawing face list; filled from the face records by computeNormals.
    std::vector<Face3ds> faces;
    // Per-vertex arrays, always of equal length.
    std::vector<Vec3f> vertices;
    std::vector<Vec3f> normals;
    std::vector<Vec3f> binormals;
    std::vector<Vec3f> tangents;
    std::vector<TexCoord2f> texCoords;
    std::vector<TexCoord2f> texCoords2;  // the same coordinates again
    std::vector<FaceRecord3ds> faceRecords;
    // Rows: X axis, Y axis, Z axis (each followed by 0), translation followed by 1.
    float localMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // One material index per face-material group, in file order.
    std::vector<int32_t> materialIndices;
};

struct PivotKey3ds {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t frame = 0;
};
struct RotationKey3ds {
    float x = 0.0f, y = 0.0f, z = 0.0f;  // axis
    float angle = 0.0f;                  // radians, relative to the previous key
    int32_t frame = 0;
};
struct PositionKey3ds {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t frame = 0;
};

// The key-frame track of one node. The key vectors live only while loading; afterwards the
// per-frame arrays hold the baked rotation (axis x, y, z, angle) and position of every frame.
struct NodeTrack3ds {
    std::vector<PivotKey3ds> pivots;
    std::vector<RotationKey3ds> rotationKeys;
    std::vector<PositionKey3ds> positionKeys;
    std::vector<float> rotationPerFrame;  // frame count x 4
    std::vector<float> positionPerFrame;  // frame count x 3
    float offset[3] = {0.0f, 0.0f, 0.0f};
    float restRotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // axis x, y, z, angle (radians)
};

class MeshModel {
  public:
    MeshModel() = default;
    MeshModel(const MeshModel&) = default;
    MeshModel& operator=(const MeshModel&) = default;
    virtual ~MeshModel() = default;

    virtual bool load(const char* file) = 0;
    // Empties the object, light and material lists and sets the normal mode to 2. Node tracks,
    // cameras and the frame count stay.
    virtual void clear();

    NodeTrack3ds scratchNode;  // the node being read
    std::vector<NodeTrack3ds> nodeTracks;
    int32_t frameCount = 0;  // 0 until a position track raises it; read as 1
    std::vector<Camera3ds> cameras;
    std::vector<Light3ds> lights;
    std::vector<MeshObject3ds> objects;
    std::vector<Material3ds> materials;
    int32_t normalMode = 2;  // 2: smoothing-group normals, then tangents
    char currentObjectName[100] = {};
};

struct Chunk3ds {
    uint16_t id = 0;
    uint64_t start = 0;  // offset of the chunk's data, after its 6-byte header
    uint64_t end = 0;    // offset one past its last byte
};

class Model3ds : public MeshModel {
  public:
    // Largest frame count an animation may declare, and the most per-frame entries (nodes times
    // frames) a model may bake; beyond either the file is refused.
    static constexpr int32_t kMaxFrames = 1 << 16;
    static constexpr uint64_t kMaxBakedEntries = uint64_t{1} << 20;
    // Most materials, objects, lights, cameras and nodes a model may hold together.
    static constexpr int32_t kMaxElements = 1 << 16;
    // Largest file load() accepts.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    Model3ds() = default;
    ~Model3ds() override = default;

    // Reads an asset file (spelled as the program spells it) and parses it. False, with
    // lastError() naming the file, when it cannot be read or is not a sound 3DS file; the model
    // is then empty.
    bool load(const char* file) override;
    // Parses a whole 3DS file held in memory; fileName only names it in messages. Replaces
    // everything the model held.
    bool parse(std::span<const uint8_t> bytes, std::string_view fileName);
    const std::string& lastError() const { return error_; }

    // First element whose name equals name exactly, or null.
    Material3ds* findMaterial(const std::string& name);
    MeshObject3ds* findObject(const std::string& name);
    MeshObject3ds* object(int i) { return &objects[i]; }
    Material3ds* material(int i) { return &materials[i]; }

    // Samplers of the baked node arrays at the animation position t (0..1, the last frame
    // blending toward frame 0). Each returns the address of one static record that the next
    // call of the same sampler overwrites. A node number out of range reads as an identity node.
    const float* nodePositionAt(int node, double t) const;  // x, y, z
    const float* nodeRotationAt(int node, double t) const;  // axis x, y, z, angle (radians)
    const float* nodeRestRotation(int node, double t) const;
    const float* nodeOffset(int node, double t) const;

  private:
    bool parseChunks();
    void parseMaterial(const Chunk3ds& chunk);
    void parseMap(const Chunk3ds& chunk, TextureMap3ds* map);
    void parseMesh(const Chunk3ds& chunk);
    void parseFaces(const Chunk3ds& chunk, MeshObject3ds* object);
    void parseLight(const Chunk3ds& chunk);
    void parseCamera(const Chunk3ds& chunk);
    void parseObjectNode(const Chunk3ds& chunk);
    void parsePositionTrack(const Chunk3ds& chunk);
    void parseRotationTrack(const Chunk3ds& chunk);
    void parseScaleTrack(const Chunk3ds& chunk);
    void deriveGeometry();
    void bakeNode(NodeTrack3ds* node) const;
    void moveToLocalFrame(MeshObject3ds* object, NodeTrack3ds* node) const;
    void resetAll();
    // False, with the error set, once the model holds kMaxElements elements.
    bool roomForElement();

    // Bounded reads within [position, limit): a read that would pass the limit fails, sets the
    // error flag and yields 0.
    uint8_t readU8();
    uint16_t readU16();
    uint32_t readU32();
    float readFloat();
    void skip(uint64_t bytes);
    // Reads a NUL-terminated string, keeping at most maxChars - 1 characters and moving past the
    // NUL. A string without its NUL before the limit fails.
    std::string readString(std::size_t maxChars);
    Vec3f readVec3();
    bool readHeader(const Chunk3ds& parent, Chunk3ds* out);
    // Walks the sub-chunks of parent from offset `from`, calling visit(child) for each until it
    // returns false; checks every header against the parent.
    template <class Visit>
    bool walk(const Chunk3ds& parent, uint64_t from, Visit visit);
    bool findChunk(uint16_t id, const Chunk3ds& parent, uint64_t from, Chunk3ds* out);
    Vec3f readColour(const Chunk3ds& parent);
    float readPercentage(const Chunk3ds& parent);
    uint32_t readKeyHeader();
    // Fails unless the chunk holds `bytes` more bytes after the read position.
    bool need(const Chunk3ds& chunk, uint64_t bytes, const char* what);
    void fail(const std::string& message);
    bool failed() const { return !error_.empty(); }

    const uint8_t* data_ = nullptr;  // the file while parsing, not owned
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    uint64_t limit_ = 0;      // reads stay below this offset
    bool readError_ = false;  // a bounded read ran past its limit
    std::string fileName_;
    std::string error_;
    // Name lookups used while parsing (first element of each name), so that files with many
    // materials or nodes stay linear.
    std::unordered_map<std::string, int>* materialLookup_ = nullptr;
    std::unordered_map<std::string, int>* objectLookup_ = nullptr;
};
