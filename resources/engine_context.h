#pragma once
// The one resource and rendering context of the demo: texture names, shader programs and their
// parameters, mesh slots, camera, light, material and projection settings, loader switches.

#include <GL/gl.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "math/matrix4d.h"
#include "math/tagged_vec4.h"
#include "platform/shader_programs.h"
#include "resources/camera_pose.h"
#include "resources/model3ds/model3ds.h"
#include "resources/object_transform.h"
#include "resources/pixel_transforms.h"
#include "resources/timing_log.h"

namespace cv {
class Mat;
}

struct FrameState;
class EngineContext;

// Called with the step of each load while the loading screen is shown.
using ProgressCallback = void (*)(double step);
// An extra draw the mesh drawing may call (argument: 1 before the mesh, 0 after it).
using DrawHook = void (*)(EngineContext* ctx, int32_t before);

// Table sizes. The texture-name table holds every id the program computes: render targets and
// scene textures below 85000, and the mesh material maps 100000 + slot*100 + k (+50 for bump
// maps) for every mesh slot.
inline constexpr int32_t kMeshSlotCount = 10000;
inline constexpr int32_t kMeshTextureBase = 100000;
inline constexpr int32_t kMeshTexturesPerSlot = 100;
inline constexpr int32_t kMeshBumpMapOffset = 50;
inline constexpr int32_t kTextureTableSize =
    kMeshTextureBase + kMeshSlotCount * kMeshTexturesPerSlot;
inline constexpr int32_t kAbsoluteTextureId = 85000;  // ids from here on ignore the texture base
inline constexpr int32_t kTextureSlotCount = 10000;
inline constexpr int32_t kProgramCount = 10000;
inline constexpr int32_t kParameterSlots = 16;

// The profile numbers the program uses for its two shader stages.
inline constexpr int32_t kVertexProfile = 6150;
inline constexpr int32_t kFragmentProfile = 7000;

// Absolute texture ids of a mesh slot's material maps: the colour map whose first naming
// material entry is `entry`, and that entry's bump map.
constexpr int32_t meshColourMapId(int32_t slot, int32_t entry) {
    return kMeshTextureBase + slot * kMeshTexturesPerSlot + entry;
}
constexpr int32_t meshBumpMapId(int32_t slot, int32_t entry) {
    return meshColourMapId(slot, entry) + kMeshBumpMapOffset;
}

// A texture record; no operation reads these.
struct TextureSlot {
    int32_t id = 0;
    int32_t width = 0;   // pixels
    int32_t height = 0;  // pixels
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> alphaPixels;
};

// Reports an index outside one of the context's fixed tables on standard error, naming the
// operation, the table and the value. Bounded: after many reports, further ones are dropped.
void reportTableIndexError(const char* operation, const char* what, int64_t value, int64_t limit);

// Built before the program's entry point and destroyed at exit; every scene, loader and pass
// gets a pointer to it. It releases no GL object. Its constructor touches no GL: the shader
// context it creates is GL-free until programs are made.
class EngineContext {
  public:
    EngineContext();
    ~EngineContext() = default;
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // Calls the progress callback with step when one is installed.
    void reportProgress(double step);

    // Camera: stores the three triples into `camera` as floats with tag 1; applyCamera multiplies
    // gluLookAt(eye, centre, up) of `camera` onto the current matrix.
    void setCamera(const double& eyeX, const double& eyeY, const double& eyeZ,
                   const double& centreX, const double& centreY, const double& centreZ,
                   const double& upX, const double& upY, const double& upZ);
    void applyCamera() const;

    // The developer frame-timing log. `path` is a name in the developer data folder.
    void openTimingLog(const char* path, const double* duration);
    void recordFrameTiming(const double* fps, const double* time, int32_t tag);
    void writeTimingLog();

    // Fixed-function light 0 (directional, from lightVector) with the light-model ambient, and
    // the front material's ambient and diffuse colours (the current colour left as the diffuse).
    void applyDirectionalLight() const;
    void applyMaterialColors() const;
    void setMaterialColors(const double* ambientR, const double* ambientG, const double* ambientB,
                           const double* diffuseR, const double* diffuseG,
                           const double* diffuseB);

    // Texture ids. An id of 85000 or more names its own entry; a smaller one is taken relative
    // to textureBase. Every access to textureNames goes through these, which check the range.
    int64_t textureIndex(int32_t id) const;
    // The entry for id, or null (after a report naming `operation` and the id) when the id
    // falls outside the table.
    GLuint* textureEntry(int32_t id, const char* operation = "texture");
    // The GL texture name stored for id; 0 for an id outside the table (reported).
    GLuint textureName(int32_t id, const char* operation = "texture") const;

    // Texture loaders. Each makes a new GL name, stores it in the table entry of its id (an id
    // outside the table is reported and nothing is loaded), binds it with linear filters (and
    // trilinear filtering with generated mipmaps under mipmapSwitch) and uploads. The JPEG loaders
    // record every file in loadedAssets and, under placeholderSwitch, make the placeholder
    // instead of reading the file. A file that does not open or decode ends the program with a
    // "Jpg" or "Jpg !" box naming it.
    //
    // Colour JPEG as RGB; compressed under compressionSwitch when wider than 32 pixels.
    void loadJpegTexture(const char* file, int32_t id);
    // Colour from `file`, alpha from the green of `alphaFile` (same size), as RGBA.
    void loadJpegTextureWithAlpha(const char* file, const char* alphaFile, int32_t id);
    // RGB normal map of the red channel as a height field (no progress report).
    void loadJpegNormalMap(const char* file, int32_t id);
    // RGBA normal map with the alpha of alphaFile, never compressed.
    void loadJpegNormalMapWithHeight(const char* file, const char* alphaFile, int32_t id);
    // count textures firstId.. of the image blurred by passes + 1 passes more each time.
    void loadJpegBlurSeries(const char* file, int32_t firstId, int32_t count, int32_t passes);
    // The RGB pixels of a JPEG turned by 180 degrees, for the CPU; stores its size.
    DecodedImage loadJpegPixels(const char* file, int32_t* width, int32_t* height);
    // A black RGB render target; `compressed` reserves it with a compressed format.
    void createBlankTexture(int32_t id, int32_t width, int32_t height, bool compressed);
    // An 8-bit 1- or 3-channel OpenCV image (flipped in place about its horizontal axis) as RGB.
    void createTextureFromImage(cv::Mat* image, int32_t id);
    // 8x8 RGB noise in place of a texture; the file name is not used.
    void makePlaceholderTexture(const char* file, int32_t id);

    // Program and parameter tables, with their range checks (each failure is reported naming
    // `operation`).
    bool programIdInRange(int32_t id, const char* operation) const;
    bool parameterSlotInRange(int32_t id, int32_t slot, const char* operation) const;
    ShaderProgram programHandle(int32_t id) const;                    // null when out of range
    ShaderParameter parameterHandle(int32_t id, int32_t slot) const;  // null when out of range
    // The mesh slot of that number, or null (reported) outside 0..9999.
    Model3ds* meshSlot(int32_t slot, const char* operation);

    // Mesh slots. loadMesh reads a 3DS asset into the slot, scales its vertices, builds the
    // slot's material remap and loads the colour and bump maps its materials name; it reports
    // progress 0.2 before reading and 0.03 after, and records the file for the asset report.
    void loadMesh(int32_t slot, double scale, const char* file);
    // Draws every object of the slot with client arrays (flags: bit 0 normals, tangents and
    // lighting; bit 1 texture coordinates with the "decal" and "light" samplers; bit 2 the
    // material samplers), through the vertex program `program` and fragment program
    // program + 1, honouring the object filters, the face fraction and the blending switches.
    void drawMeshSlot(int32_t slot, unsigned flags, const double* time, GLuint decalTexture,
                      GLuint lightTexture, int32_t program);
    // The composed transform of an object at an animation time, row-major (an object without a
    // key-frame node has the identity node); the identity for a slot out of range. Composed on
    // the GL texture matrix, which it leaves as the identity.
    void computeObjectMatrix(int32_t slot, int32_t object, double time, Matrix4d* out);
    int32_t meshObjectCount(int32_t slot);
    // out = m applied to the vertex; {1, 0, 0, 0} for a vertex or object that does not exist.
    void transformedMeshVertex(int32_t slot, int32_t object, int32_t vertex, const Matrix4d* m,
                               TaggedVec4* out);
    void transformedMeshTriangle(int32_t slot, int32_t object, int32_t face, const Matrix4d* m,
                                 TaggedVec4* a, TaggedVec4* b, TaggedVec4* c);
    // False when the object number is listed in excludedObjects.
    bool isObjectDrawn(int32_t object) const;
    // count points spread over the slot's surface in proportion to area, with interpolated
    // normals and binormals and their cross products; draws from the program's random
    // generator. A slot without faces writes nothing.
    void scatterPointsOnMesh(int32_t slot, int32_t count, double time, TaggedVec4* positions,
                             TaggedVec4* normals, TaggedVec4* crosses, TaggedVec4* binormals);
    // Rebuilds every object with one vertex per face corner, its transform at time 0 baked in.
    void makeMeshFlatShaded(int32_t slot);
    // The slot's material remap (counted entry -> first entry naming the same colour map);
    // empty until loadMesh ran for the slot.
    const std::vector<int32_t>& meshRemap(int32_t slot) const;

    // Shader program operations: handles by program id (a vertex program at p, its fragment
    // program at p + 1) and parameters by 16 slots per id. Ids outside 0..9999 and slots
    // outside 0..15 are reported and do nothing.
    ShaderContext createCgContext();
    // A file that cannot be found ends the program with the "File is missing" box.
    void createVertexProgram(const char* file, int32_t id);
    void createFragmentProgram(const char* file, int32_t id);
    void fetchParameter(int32_t id, int32_t slot, const char* name);
    void setModelViewProjParameter(int32_t id, int32_t slot);
    void setTextureMatrixParameter(int32_t id, int32_t slot);
    void loadVertexProgramCode(int32_t id);
    void loadFragmentProgramCode(int32_t id);
    void bindProgram(int32_t id);
    void setParameter1f(int32_t id, int32_t slot, float x);
    void setParameter3f(int32_t id, int32_t slot, float x, float y, float z);
    void setTextureParameter(int32_t id, int32_t slot, GLuint texture);
    void enableTextureParameter(int32_t id, int32_t slot);
    void enableVertexProfile();
    void enableFragmentProfile();
    void disableVertexProfile();
    void disableFragmentProfile();

    ProgressCallback progressCallback = nullptr;
    uint8_t vendorIsAti = 0;
    double speedFactor = 1.0;  // frame-step factor of the graphics-card check
    int32_t slowCardModel = 0;
    FrameState* frameState = nullptr;             // the frame state of the scene being drawn
    TaggedVec4 lightVector{1, 1.0f, 0.0f, 0.0f};  // GL light 0 direction (w = 0)
    double lightAmbient[3] = {1.0, 1.0, 1.0};     // light-model ambient RGB
    CameraPose camera{{1, 0.0f, 2.0f, 0.0f}, {1, 0.0f, 0.0f, 0.0f}, {1, 0.0f, 0.0f, 1.0f}};
    CameraPose secondaryCamera;
    CameraPose lightPose;                         // the shadow-casting light's eye, centre and up
    double materialAmbient[3] = {0.1, 0.1, 0.1};  // front ambient RGB
    double materialDiffuse[3] = {0.3, 0.6, 1.0};  // front diffuse RGB
    ObjectTransform objectTransform;
    std::vector<ObjectTransform> objectTransforms;  // per object number; empty unless filled
    double materialAlpha = 1.0;
    int32_t blendDestFactor = GL_ONE_MINUS_SRC_ALPHA;
    bool forceDepthPrepass = false;
    double meshTime = 0.0;  // seconds
    bool secondCopyEnabled = false;
    int32_t secondCopyTexture = 0;  // texture id
    bool mipmapSwitch = false;
    bool overlayBlend = false;
    int32_t cubeTexture = -1;  // texture id, -1 for none
    int32_t onedTexture = -1;  // texture id, -1 for none
    DrawHook drawHook = nullptr;
    bool drawHookOn = false;
    bool drawHookBefore = false;
    int32_t skipObject = -1;    // object number, -1 for none
    int32_t onlyObject = -1;    // object number, -1 for all
    float faceFraction = 1.0f;  // 0..1 share of each object's faces drawn
    std::vector<int32_t> excludedObjects;
    TimingLog timingLog;  // developer frame-timing log
    ShaderContext cgContext;
    ShaderProgram programs[kProgramCount];
    ShaderParameter parameters[kProgramCount][kParameterSlots];
    int32_t vertexProfile = kVertexProfile;
    int32_t fragmentProfile = kFragmentProfile;
    GLuint textureNames[kTextureTableSize] = {};  // by absolute texture id; 0 = no texture
    int32_t textureBase = 0;
    TextureSlot textureSlots[kTextureSlotCount];
    Model3ds meshSlots[kMeshSlotCount];  // by slot number; index through meshSlot()
    // Per slot: the material remap loadMesh builds.
    std::vector<int32_t> meshRemaps[kMeshSlotCount];
    int32_t videoMode = 2;
    bool letterbox = false;
    double fieldOfViewOffset = 0.0;  // degrees added to the 75-degree field of view
    double nearPlane = 1.5;
    double farPlane = 100.0;
    double aspectFactor = 1.0;
    int32_t quadResolution = 512;  // pixels
    bool placeholderSwitch = false;
    bool compressionSwitch = true;
    std::ofstream auxStream;

  private:
    // Applies the object's composed transform to the GL texture matrix (which must be current).
    void applyObjectTransform(const Model3ds& model, int32_t object, double time, bool colourPass);
    void createProgram(const char* file, int32_t id, int32_t profile, const char* operation);
    void loadProgramCode(int32_t id, int32_t profile, const char* operation);
};

extern EngineContext engineContext;

// Replaces the first three columns of the current GL texture matrix by a, b and c, keeping its
// translation, and loads the result into the current matrix. The first argument is not used.
void setTextureMatrixBasis(int32_t unused, const TaggedVec4* a, const TaggedVec4* b,
                           const TaggedVec4* c);
