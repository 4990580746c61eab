#pragma once
// Whole scene frames under a real window and pbuffer, opened as the demo opens them, for the
// scene tests labelled "gl": the generated assets a scene loads, the checks every frame must pass
// (no GL error in either context, the matrix and attribute stacks as they were, the frame ending
// in the window's context) and a read-back of the picture.

#include <GL/gl.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/gl_context.h"
#include "resources/asset_list.h"
#include "tests/support/gl_state_checks.h"
#include "tests/support/temp_folder.h"
#include "toolkit/render/render_contexts.h"
#include "tools/assetgen/asset_table.h"

class EngineContext;

struct PictureStats {
    double mean = 0.0;    // 0..1 over all channels
    double spread = 0.0;  // standard deviation of the pixels' brightness, 0..1
    double brightest = 0.0;
};
// Statistics of the width x height block at the start of RGBA rows `stride` pixels long.
PictureStats pictureStats(const std::vector<uint8_t>& rgba, int width, int height, int stride);
// Mean absolute difference of two such blocks, 0..1.
double pictureDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                         int height, int stride);

// A block of a picture, in pixels from its lower-left corner.
struct PictureRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// How many pixels of `region` of RGBA rows `stride` pixels long pass `test`(x, y, pixel), the
// pixel being its four bytes.
template <class Test>
int countPixels(const std::vector<uint8_t>& rgba, int stride, const PictureRegion& region,
                Test test) {
    int count = 0;
    for (int y = region.y; y < region.y + region.height; ++y)
        for (int x = region.x; x < region.x + region.width; ++x)
            count += test(x, y, &rgba[(size_t(y) * stride + x) * 4]) ? 1 : 0;
    return count;
}
// The share (0..1) of the pixels of `region` of RGBA rows `stride` pixels long whose brightness
// (the mean of the three channels, 0..1) is above `level`: how much of the region a picture fills.
double litShare(const std::vector<uint8_t>& rgba, int stride, const PictureRegion& region,
                double level);

// The colour the window is filled with before a frame that must draw it (an odd purple that no
// scene draws): a pixel that still shows it afterwards was left as it was.
inline constexpr uint8_t kMarkerColour[3] = {203, 13, 187};
// Pixels of the width x height block at the start of RGBA rows `stride` pixels long that show the
// marker colour.
int markerPixels(const std::vector<uint8_t>& rgba, int width, int height, int stride);

// The marker a pass target is filled with before a frame that must draw it: a colour of its own
// for every texel, from a hash of the texel's place. Some scenes show the target's previous
// picture inside the new one (the desert's photographs, the glass of the mask and hand and of the
// bath mirror); they move, scale and filter it on the way, so that only a texel the frame left
// alone shows its own marker afterwards, where a plain colour would come through them whole.
void targetMarker(int x, int y, uint8_t rgb[3]);
// Texels of the width x height block at the start of RGBA rows `stride` texels long that show
// their own marker.
int targetMarkerTexels(const std::vector<uint8_t>& rgba, int width, int height, int stride);

// A 2D texture of one texel of colour `rgba` (nearest filtering), for standing in for a scene's
// own; the caller deletes it.
GLuint oneTexelTexture(const uint8_t (&rgba)[4]);
// A 64 x 64 RGBA texture of colour `inside`, framed by a border `border` texels wide of colour
// `edge`; linear filters without mipmaps, so that the frame does not reach into the inside nor
// the inside into the frame beyond a texel. The caller deletes it.
GLuint framedTexture(int border, const uint8_t (&inside)[4], const uint8_t (&edge)[4]);

// The outputs of some producers (and the effect programs) generated into a fresh temporary
// folder of a name no other run shares; the folder is removed again at the end.
class GeneratedAssets {
  public:
    explicit GeneratedAssets(const ProducerList& producers);

    bool ok() const { return ok_; }
    const std::string& errors() const { return errors_; }
    const std::filesystem::path& root() const { return folder_.path(); }

  private:
    TempFolder folder_{"scene-assets"};
    bool ok_ = false;
    std::string errors_;
};

// The producers, from every content folder, that write any of `files` (a scene's own list, which
// may name files of the shared content and of other scenes): the effect programs are generated
// anyway. Paths match as the program resolves them: doubled slashes collapsed, any letter case.
ProducerList producersFor(std::span<const AssetFile> files);

// What one frame did to the GL state of both contexts.
struct FrameCheck {
    bool endedInWindow = false;  // the window's context was current afterwards
    std::vector<GLenum> windowErrors;
    std::vector<GLenum> pbufferErrors;
    bool windowStacksKept = false;  // stack depths as before the frame
    bool pbufferStacksKept = false;
    bool clean() const {
        return endedInWindow && windowErrors.empty() && pbufferErrors.empty() && windowStacksKept &&
               pbufferStacksKept;
    }
};

// The window (non-interactive message boxes, the asset root set) and a pbuffer sized for every
// copy the passes make, without multisampling (software multisampling is slow); displaySize set
// to the window's size.
class SceneGlHarness {
  public:
    // False with *error set when any step fails.
    bool open(const char* title, int width, int height, const std::filesystem::path& assetRoot,
              std::string* error);
    void close();

    bool makeWindowCurrent() const;
    bool makePbufferCurrent() const;
    // The shared scene-pass targets another scene makes in the demo (1000 at the pass target
    // size, 1002 and 1003 at 128x128), for a scene tested on its own.
    static void makeSharedPassTargets(EngineContext* ctx);

    // Runs `frame` with the window's context current and reports what it did to both contexts.
    FrameCheck checkFrame(const std::function<void()>& frame);

    // The window's back buffer, RGBA rows bottom-up.
    std::vector<uint8_t> readWindow() const;
    // Fills the window's back buffer with the marker colour.
    void markWindow() const;
    // Fills the lower-left blockWidth x blockHeight block of the 2D texture at table id `id` with
    // the target marker (in the pbuffer's context; the window's is current again afterwards).
    void markTexture(EngineContext* ctx, int id, int blockWidth, int blockHeight) const;
    // Level 0 of the 2D texture at table id `id`, RGBA, side x side.
    std::vector<uint8_t> readTexture(EngineContext* ctx, int id, int side) const;

    RenderContexts rc;
    int width = 0;
    int height = 0;

  private:
    PbufferHandles pbuffer_;
    bool windowOpen_ = false;
};
