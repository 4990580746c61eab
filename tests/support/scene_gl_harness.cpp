/*
 * Picture measures, test textures and a GL harness for the scene tests. The free functions read
 * RGBA read-backs whose rows are `stride` pixels long, and count the markers written before a
 * frame by the same rules: a fixed colour for the window and a per-texel hash for pass targets.
 * producersFor and GeneratedAssets pick and run the asset producers a scene needs. SceneGlHarness
 * opens the window, then the pbuffer, and switches between their contexts; checkFrame compares
 * each context's errors and stack depths before and after a frame.
 */
#include "tests/support/scene_gl_harness.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/asset_files.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/engine_context.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/generator.h"

PictureStats pictureStats(const std::vector<uint8_t>& rgba, int width, int height, int stride) {
    PictureStats s;
    double sum = 0.0, sumSquares = 0.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The pixel's first byte: with stride 512, pixel (3, 2) starts at (2·512 + 3)·4 =
            // 4108.
            const uint8_t* p = &rgba[(size_t(y) * stride + x) * 4];
            // Brightness is the mean of red, green and blue, with alpha ignored: (255, 0, 0) gives
            // 1/3.
            const double v = (p[0] + p[1] + p[2]) / (3.0 * 255.0);
            sum += v;
            sumSquares += v * v;
            s.brightest = std::max(s.brightest, v);
        }
    const double n = double(width) * height;
    s.mean = sum / n;
    // The variance is E[v²] − mean², clamped at 0 because rounding can leave it slightly negative
    // for an even picture.
    s.spread = std::sqrt(std::max(0.0, sumSquares / n - s.mean * s.mean));
    return s;
}

double pictureDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                         int height, int stride) {
    double difference = 0.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (size_t(y) * stride + x) * 4 + c;
                // Only red, green and blue are compared; alpha is skipped.
                difference += std::abs(int(a[i]) - int(b[i]));
            }
    // An all-black block against an all-white one gives 1, and identical blocks give 0.
    return difference / (double(width) * height * 3.0 * 255.0);
}

double litShare(const std::vector<uint8_t>& rgba, int stride, const PictureRegion& region,
                double level) {
    const int lit = countPixels(rgba, stride, region, [&](int, int, const uint8_t* p) {
        return (p[0] + p[1] + p[2]) / (3.0 * 255.0) > level;
    });
    return double(lit) / (double(region.width) * region.height);
}

int markerPixels(const std::vector<uint8_t>& rgba, int width, int height, int stride) {
    return countPixels(rgba, stride, {0, 0, width, height}, [](int, int, const uint8_t* p) {
        // All three channels must match the marker exactly, so a blended or filtered marker pixel
        // does not count.
        return p[0] == kMarkerColour[0] && p[1] == kMarkerColour[1] && p[2] == kMarkerColour[2];
    });
}

GLuint oneTexelTexture(const uint8_t (&rgba)[4]) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The default minification filter samples mipmaps, which this one-level texture lacks, so
    // without this the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    return name;
}

GLuint framedTexture(int border, const uint8_t (&inside)[4], const uint8_t (&edge)[4]) {
    constexpr int kSide = 64;
    std::vector<uint8_t> texels(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Distance to the nearest edge: with border 2, x = 1 and x = 62 (64 − 1 − 62 = 1) are
            // frame, and x = 2 is inside.
            const bool framed = std::min({x, y, kSide - 1 - x, kSide - 1 - y}) < border;
            std::copy_n(framed ? edge : inside, 4, &texels[(size_t(y) * kSide + x) * 4]);
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Linear without mipmaps, for the same completeness reason as the one-texel texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    return name;
}

void targetMarker(int x, int y, uint8_t rgb[3]) {
    // A 32-bit integer hash of the place (two multiply-xorshift rounds); from its low three bytes
    // channels of 32 to 223, never the black or the saturated values pictures are full of.
    uint32_t h = (uint32_t(x) * 0x9E3779B1u) ^ (uint32_t(y) * 0x85EBCA77u) ^ 0x5BD1E995u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    for (int c = 0; c < 3; ++c) rgb[c] = uint8_t(32 + (h >> (8 * c)) % 192);
}

int targetMarkerTexels(const std::vector<uint8_t>& rgba, int width, int height, int stride) {
    return countPixels(rgba, stride, {0, 0, width, height}, [](int x, int y, const uint8_t* p) {
        uint8_t marker[3];
        targetMarker(x, y, marker);
        // Each texel is compared with the marker of its own place, so a marker copied to another
        // place does not count.
        return p[0] == marker[0] && p[1] == marker[1] && p[2] == marker[2];
    });
}

namespace {

// A path as the program resolves it: single slashes, lower case.
std::string resolvedSpelling(std::string_view path) {
    std::string out;
    for (char c : path) {
        // A slash after a slash is skipped: "a//b" and "a///b" both give "a/b".
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        // The cast to unsigned char keeps std::tolower defined for bytes above 127.
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

}  // namespace

ProducerList producersFor(std::span<const AssetFile> files) {
    ProducerList chosen;
    for (AssetProducer& producer : assetProducers()) {
        const bool wanted = std::any_of(
            producer.outputs.begin(), producer.outputs.end(), [&](const std::string& output) {
                return std::any_of(files.begin(), files.end(), [&](const AssetFile& file) {
                    return resolvedSpelling(file.path) == resolvedSpelling(output);
                });
            });
        // A producer is moved into the result once, however many of its outputs match.
        if (wanted) chosen.push_back(std::move(producer));
    }
    return chosen;
}

GeneratedAssets::GeneratedAssets(const ProducerList& producers) {
    GenerateOptions options;
    options.root = root();
    options.force = true;
    options.effectsDir = MORVALENT_EFFECTS_DIR;
    const GenerateResult result = generateTree(producers, options);
    ok_ = result.ok;
    // Errors are joined one per line, each ending in a newline.
    for (const std::string& e : result.errors) errors_ += e + "\n";
}

bool SceneGlHarness::open(const char* title, int w, int h, const std::filesystem::path& assetRoot,
                          std::string* error) {
    setNonInteractive(true);
    setAssetRoot(assetRoot);
    // Each failure prefixes *error with the step that failed.
    if (!startVideo(error)) {
        *error = "video: " + *error;
        return false;
    }
    if (openWindow(title, w, h, false, error) != WindowOpenError::None) {
        *error = "window: " + *error;
        return false;
    }
    // Set only once the window is open, so that close() closes a window only when one was opened.
    windowOpen_ = true;
    // The window's surface and context are taken from whatever is current right after openWindow.
    currentContext(&rc.windowSurface, &rc.windowContext);
    // pbufferSizeFor gives the pbuffer's size for this window size; rc.pbuffer below names the
    // same surface as rc.pbufferSurface.
    const PixelSize size = pbufferSizeFor(w, h);
    if (createPbuffer(PbufferFormat::StencilNoAA, size.width, size.height, &pbuffer_, error) !=
        PbufferError::None) {
        *error = "pbuffer: " + *error;
        return false;
    }
    rc.pbufferSurface = pbuffer_.surface;
    rc.pbufferContext = pbuffer_.context;
    rc.pbuffer = pbuffer_.surface;
    width = w;
    height = h;
    displaySize = DisplaySize{w, h, w, h};
    glViewport(0, 0, w, h);
    return true;
}

void SceneGlHarness::close() {
    // No context is left current while the pbuffer and the window are destroyed.
    makeContextCurrent(nullptr, nullptr);
    destroyPbuffer(&pbuffer_);
    if (windowOpen_) closeWindow();
    windowOpen_ = false;
}

bool SceneGlHarness::makeWindowCurrent() const {
    return makeContextCurrent(rc.windowSurface, rc.windowContext);
}

bool SceneGlHarness::makePbufferCurrent() const {
    return makeContextCurrent(rc.pbufferSurface, rc.pbufferContext);
}

void SceneGlHarness::makeSharedPassTargets(EngineContext* ctx) {
    ctx->createBlankTexture(1000, kSceneTargetSide, kSceneTargetSide, false);
    ctx->createBlankTexture(1002, 128, 128, false);
    ctx->createBlankTexture(1003, 128, 128, false);
}

FrameCheck SceneGlHarness::checkFrame(const std::function<void()>& frame) {
    FrameCheck check;
    makePbufferCurrent();
    // Pending errors are drained in each context before the frame, so that only the frame's own
    // errors show afterwards.
    drainErrors();
    const StackDepths pbufferBefore = stackDepths();
    // The window's context is made current last, so the frame starts in it.
    makeWindowCurrent();
    drainErrors();
    const StackDepths windowBefore = stackDepths();

    frame();

    void* surface = nullptr;
    void* context = nullptr;
    // Read before any switch, since switching contexts would hide the one the frame ended in.
    currentContext(&surface, &context);
    check.endedInWindow = context == rc.windowContext;
    makeWindowCurrent();
    check.windowErrors = drainErrors();
    check.windowStacksKept = stackDepths() == windowBefore;
    makePbufferCurrent();
    check.pbufferErrors = drainErrors();
    check.pbufferStacksKept = stackDepths() == pbufferBefore;
    // The harness always leaves the window's context current.
    makeWindowCurrent();
    return check;
}

std::vector<uint8_t> SceneGlHarness::readWindow() const {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    // Reads the back buffer, that is, the frame's picture before any swap.
    glReadBuffer(GL_BACK);
    // Rows are packed with no padding, width·4 bytes each, matching the vector's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<uint8_t> SceneGlHarness::readTexture(EngineContext* ctx, int id, int side) const {
    std::vector<uint8_t> pixels(size_t(side) * side * 4);
    glBindTexture(GL_TEXTURE_2D, ctx->textureName(id));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glGetTexImage writes the whole level, so `side` must match level 0's size, or the buffer is
    // too small.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void SceneGlHarness::markWindow() const {
    makeWindowCurrent();
    // The clear colour, colour mask and scissor state are pushed, so the fill leaves the scene's
    // own settings as they were.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    // Scissor off and every channel writable, so that the clear covers the whole buffer.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(kMarkerColour[0] / 255.0f, kMarkerColour[1] / 255.0f, kMarkerColour[2] / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}

void SceneGlHarness::markTexture(EngineContext* ctx, int id, int blockWidth,
                                 int blockHeight) const {
    // Three bytes per texel, and texel (x, y) of the block gets targetMarker(x, y), which
    // targetMarkerTexels later compares against.
    std::vector<uint8_t> marker(size_t(blockWidth) * blockHeight * 3);
    for (int y = 0; y < blockHeight; ++y)
        for (int x = 0; x < blockWidth; ++x)
            targetMarker(x, y, &marker[(size_t(y) * blockWidth + x) * 3]);
    makePbufferCurrent();
    // Unpack alignment 1 because RGB rows need not be multiples of 4 bytes (a width of 5 gives
    // 15); the pushed client state undoes it afterwards.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, ctx->textureName(id));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, blockWidth, blockHeight, GL_RGB, GL_UNSIGNED_BYTE,
                    marker.data());
    glPopClientAttrib();
    makeWindowCurrent();
}
