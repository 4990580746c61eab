// The faces scene drawn whole under a real window and pbuffer, from its generated assets: frames
// across both groups of layers render without GL errors in either context, leave the stacks as
// they found them and draw a fresh picture into the pass target, the glow and the window; the
// frame that hands over draws nothing; the videos' frames reach the video texture as stored; from a
// tree without the videos the scene still plays, showing the still; the ground is drawn over
// whatever lies in its part of the picture; and the second group's layers draw with the culling
// and the alpha test the layers before them leave.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/asset_files.h"
#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "resources/video/video_reader.h"
#include "scenes/faces_video/faces_video_assets.h"
#include "scenes/faces_video/faces_video_scene.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/asset_table.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The producers of every file the scene loads, whichever content folder holds them; the videos
// only when asked for.
ProducerList producersOfTheScene(bool withVideos) {
    std::set<std::string> wanted;
    for (const AssetFile& f : faces_video_assets::kFiles)
        if (withVideos || f.kind != AssetKind::Video) wanted.insert(lowered(f.path));
    ProducerList list;
    for (AssetProducer& p : assetProducers()) {
        const bool needed =
            std::any_of(p.outputs.begin(), p.outputs.end(),
                        [&](const std::string& o) { return wanted.count(lowered(o)) != 0; });
        if (needed) list.push_back(std::move(p));
    }
    return list;
}

FrameState openingOver() {
    FrameState fs;
    fs.started[0] = fs.started[1] = 1;
    fs.finished[0] = 1;
    return fs;
}

// One window, pbuffer and initialised scene for the whole suite, as in the demo, from a tree
// generated with or without the videos (then what the scene's init reported is kept).
template <bool WithVideos>
class SceneFixture : public SceneGlSuite<FacesVideoScene> {
  protected:
    static void SetUpTestSuite() {
        if (!WithVideos) testing::internal::CaptureStderr();
        openSuite(producersOfTheScene(WithVideos), "faces", kWidth, kHeight);
        if (!WithVideos) initMessages_ = testing::internal::GetCapturedStderr();
        if (setupError_.empty()) requireCompiled({1002, 1003, 1004, 1005, 1021, 1023});
    }
    static void TearDownTestSuite() { closeSuite(); }

    // One frame that lands on local time t.
    static FrameCheck frameAt(FacesVideoScene* scene, double t, FrameState* fs) {
        scene->localTime = t;
        double step = 0.0;
        return gl_.checkFrame([&] { scene->render(&step, &gl_.rc, &engineContext, fs); });
    }
    std::vector<uint8_t> videoTexture() {
        return gl_.readTexture(&engineContext, FacesVideoScene::kVideoTexture, kVideoFrameSide);
    }

    static inline std::string initMessages_;
};

using FacesVideoSceneGlTest = SceneFixture<true>;
using FacesVideoSceneWithoutVideosGlTest = SceneFixture<false>;

TEST_F(FacesVideoSceneGlTest, InitLoadsWhatOtherScenesDrawAndTheVideoFramesReachTheirTexture) {
    for (int id : {1000, 1001, 1002, 1003, 1104, 1109, 1135}) {
        EXPECT_NE(engineContext.textureName(id), 0u) << id;
    }
    for (int face = 0; face < 6; ++face) EXPECT_NE(engineContext.textureName(1080 + face), 0u);
    EXPECT_TRUE(scene_->videoAvailable);
    EXPECT_GE(scene_->frameCount1, 460);
    EXPECT_GE(scene_->frameCount2, 210);
    // The outlines: thirty generations of the figure, the glyphs of the logo.
    EXPECT_GE(scene_->outlinePaths1.size(), 30u);
    EXPECT_GE(scene_->outlinePaths2.size(), 3u);
    // The head points lie over the whole head, raised onto the parted one; the rest of the
    // arrays is untouched.
    const std::vector<TaggedVec4>& points = scene_->headPoints[0];
    float low = 1e9f, high = -1e9f;
    for (int j = 0; j < FacesVideoScene::kHeadPoints; ++j) {
        const TaggedVec4& p = points[j];
        EXPECT_LT(std::abs(p.x), 4.5f) << j;
        EXPECT_LT(std::abs(p.y), 5.0f) << j;
        low = std::min(low, p.z + 2.2f);
        high = std::max(high, p.z + 2.2f);
    }
    EXPECT_LT(low, -2.0f);
    EXPECT_GT(high, 8.5f);
    EXPECT_LT(high, 9.7f);
    EXPECT_EQ(points[FacesVideoScene::kHeadPoints].z, 0.0f);

    // The frames of face2 go up into the video texture as the video stores them.
    VideoReader reference;
    ASSERT_TRUE(reference.open(faces_video_assets::kFaceVideo2));
    std::vector<uint8_t> expected(kVideoFrameBytes);
    for (double t : {25.3, 28.0}) {
        SCOPED_TRACE(t);
        FrameState fs = openingOver();
        ASSERT_TRUE(frameAt(scene_, t, &fs).clean());
        const int index = FacesVideoScene::face2FrameIndex(t, scene_->frameCount2);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(reference.readFrame(index, expected.data()));
        const std::vector<uint8_t> texture = videoTexture();
        // The texture's rows bottom-up are the frame's rows as stored, byte for byte.
        int differing = 0;
        for (size_t p = 0; p < kVideoFrameBytes / 3; ++p)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(texture[p * 4 + c]) - int(expected[p * 3 + c])) > 1) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(FacesVideoSceneGlTest, FramesAcrossBothGroupsRenderCleanlyAndShowAPicture) {
    ScenePictures previous;
    for (double t : {9.0, 13.5, 19.0, 22.0, 24.5, 26.0, 28.5, 31.5, 36.0, 45.0, 51.0, 57.0, 64.0}) {
        SCOPED_TRACE(t);
        FrameState fs = openingOver();
        const int before = scene_->frameCounter;
        markPictures();
        markGlowTargets({{1002, 128}});
        expectClean(frameAt(scene_, t, &fs));
        expectGlowTargetsDrawn({{1002, 128}});
        EXPECT_EQ(scene_->frameCounter, before + 1);
        EXPECT_DOUBLE_EQ(fs.aux, t);
        const ScenePictures now = freshPictures(previous);
        const PictureStats picture = pictureStats(now.pass, kWidth, kHeight, kWidth);
        const PictureStats screen = pictureStats(now.window, kWidth, kHeight, kWidth);
        EXPECT_GT(picture.spread, 0.01);
        // The bright parts (the heads, the paper) cover a good part of the picture.
        EXPECT_GT(litShare(now.pass, kWidth, {0, 0, kWidth, kHeight}, 0.2), 0.015);
        EXPECT_GT(screen.spread, 0.005);
        // What the mesh drawing reads is left as it expects it.
        EXPECT_EQ(engineContext.onlyObject, -1);
        EXPECT_EQ(engineContext.faceFraction, 1.0f);
        EXPECT_EQ(engineContext.aspectFactor, 1.0);
        previous = now;
    }
}

TEST_F(FacesVideoSceneGlTest, NothingIsShownWhileTheDesertPlaysAndTheFrameAfter65Point2HandsOver) {
    // While the desert plays, the clock runs slowed, the window is cleared (the desert draws over
    // it in the demo) and nothing of this scene is composited onto it.
    FrameState desertPlays;
    desertPlays.started[0] = desertPlays.started[1] = 1;
    scene_->localTime = 5.0;
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    double slowed = 0.1;
    EXPECT_TRUE(
        gl_.checkFrame([&] { scene_->render(&slowed, &gl_.rc, &engineContext, &desertPlays); })
            .clean());
    EXPECT_DOUBLE_EQ(slowed, 0.1 * 0.7);
    EXPECT_DOUBLE_EQ(scene_->localTime, 5.0 + 0.1 * 0.7);
    EXPECT_EQ(pictureStats(gl_.readWindow(), kWidth, kHeight, kWidth).brightest, 0.0);

    // At 65.2 s it still draws; the frame after hands over and touches nothing.
    FrameState fs = openingOver();
    EXPECT_TRUE(frameAt(scene_, 65.2, &fs).clean());
    EXPECT_EQ(fs.finished[1], 0);
    const int drawn = scene_->frameCounter;
    double step = 0.02;
    expectTheFinishingFrameDrawsNothing(&fs, 65.21, &step);
    EXPECT_EQ(scene_->frameCounter, drawn);
    EXPECT_EQ(step, 0.02);
}

TEST_F(FacesVideoSceneWithoutVideosGlTest, TheNoticeShowsOnceAndTheStillStays) {
    size_t notices = 0;
    for (size_t at = initMessages_.find("Video files not found"); at != std::string::npos;
         at = initMessages_.find("Video files not found", at + 1))
        ++notices;
    EXPECT_EQ(notices, 1u) << initMessages_;
    EXPECT_FALSE(scene_->videoAvailable);

    const std::vector<uint8_t> still = videoTexture();
    for (double t : {28.0, 55.0}) {
        SCOPED_TRACE(t);
        FrameState fs = openingOver();
        EXPECT_TRUE(frameAt(scene_, t, &fs).clean());
        EXPECT_GT(pictureStats(readPassTarget(), kWidth, kHeight, kSceneTargetSide).spread, 0.01);
    }
    EXPECT_EQ(videoTexture(), still);
    EXPECT_GT(pictureStats(still, kVideoFrameSide, kVideoFrameSide, kVideoFrameSide).brightest,
              0.1);
}

// Runs of set cells along each row (across) or each column (down) of a width x height mask:
// the most any one line holds.
int mostRunsInALine(const std::vector<bool>& mask, int width, int height, bool across) {
    const int lines = across ? height : width, length = across ? width : height;
    int most = 0;
    for (int l = 0; l < lines; ++l) {
        int runs = 0;
        bool inside = false;
        for (int k = 0; k < length; ++k) {
            const bool set = across ? mask[size_t(l) * width + k] : mask[size_t(k) * width + l];
            runs += set && !inside;
            inside = set;
        }
        most = std::max(most, runs);
    }
    return most;
}

TEST_F(FacesVideoSceneGlTest, TheGroundIsDrawnOverEverythingInItsPartOfThePicture) {
    // The ground quad comes last, with the depth test off: wherever it lies in the picture it
    // covers what is there, so its colour fills one convex patch, a single run in every row and
    // column, however the head, the sprites and the videos lie in front of it.
    for (const double t : {8.0, 22.0, 25.0}) {
        SCOPED_TRACE(t);
        FrameState fs = openingOver();
        ASSERT_TRUE(frameAt(scene_, t, &fs).clean());
        const std::vector<uint8_t> picture = readPassTarget();
        std::vector<bool> ground(size_t(kWidth) * kHeight);
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &picture[(size_t(y) * kSceneTargetSide + x) * 4];
                // Colour (0.13, 0.05, 0).
                const bool on = std::abs(p[0] - 33) <= 1 && std::abs(p[1] - 13) <= 1 && p[2] <= 1;
                ground[size_t(y) * kWidth + x] = on;
                count += on;
            }
        EXPECT_GT(count, kWidth * kHeight / 100);
        EXPECT_EQ(mostRunsInALine(ground, kWidth, kHeight, true), 1);
        EXPECT_EQ(mostRunsInALine(ground, kWidth, kHeight, false), 1);
    }
}

// The longest run of set cells in any one row of a width x height mask.
int longestRunInARow(const std::vector<bool>& mask, int width, int height) {
    int longest = 0;
    for (int y = 0; y < height; ++y) {
        int run = 0;
        for (int x = 0; x < width; ++x) {
            run = mask[size_t(y) * width + x] ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

TEST_F(FacesVideoSceneGlTest, TheSecondGroupDrawsWithTheStateTheStepsBeforeLeave) {
    // Each case counts something in the pass picture of a frame at local time t (pixels, or
    // pixels in a row) and bounds it.
    using Picture = std::vector<uint8_t>;
    const auto passAt = [this](double t) {
        FrameState fs = openingOver();
        EXPECT_TRUE(frameAt(scene_, t, &fs).clean());
        return readPictures().pass;
    };
    // The lower half of the picture at 64 s is the ribbons' wall before the dark backdrop,
    // whose colour (0, 0.1 c, 0.2 c²) has no red: a pixel with some red is the ribbons'.
    const auto ribbonsAt64 = [&] {
        const Picture picture = passAt(64.0);
        std::vector<bool> ribbon(size_t(kWidth) * (kHeight / 2));
        for (int y = 0; y < kHeight / 2; ++y)
            for (int x = 0; x < kWidth; ++x)
                ribbon[size_t(y) * kWidth + x] = picture[(size_t(y) * kWidth + x) * 4] >= 3;
        return ribbon;
    };
    // The scraps' paper made a quarter opaque: the sheets before them (alpha test above 0.5)
    // leave it out, the scraps take the blood's alpha test (above 0.05) and show it. Against
    // the same frame with it wholly clear, the pixels that change are the scraps'.
    const auto scrapsAt = [&](double t) {
        const uint8_t quarter[4] = {255, 255, 255, 64}, clear[4] = {255, 255, 255, 0};
        const Picture shown =
            withOneTexelTexture(FacesVideoScene::kPaperTexture, quarter, [&] { return passAt(t); });
        const Picture hidden =
            withOneTexelTexture(FacesVideoScene::kPaperTexture, clear, [&] { return passAt(t); });
        return countPixels(shown, kWidth, {0, 0, kWidth, kHeight},
                           [&](int x, int y, const uint8_t* p) {
                               const uint8_t* q = &hidden[(size_t(y) * kWidth + x) * 4];
                               return p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
                           });
    };
    struct Case {
        const char* what;
        std::function<int()> count;
        int least, most;
    };
    const Case cases[] = {
        // Culling stays on as the head's layers leave it. Until the camera comes down past the
        // ribbons' plane (y = −41, at about 64.5 s), it sees their flat parts from behind, and
        // those are culled; the curls turn their fronts up and show, each a short arc, so no
        // row of ribbon colour reaches across half the picture as the flat parts would.
        {"ribbon pixels in the lower half at 64 s, the curls",
         [&] {
             const std::vector<bool> r = ribbonsAt64();
             return int(std::count(r.begin(), r.end(), true));
         },
         kWidth * kHeight / 20, kWidth * kHeight},
        {"the longest row of ribbon colour in the lower half at 64 s, the flat parts' backs",
         [&] { return longestRunInARow(ribbonsAt64(), kWidth, kHeight / 2); }, 0, kWidth / 2},
        {"pixels of the scraps drawn a quarter opaque, at 37 s", [&] { return scrapsAt(37.0); },
         kWidth * kHeight / 100, kWidth * kHeight},
    };
    for (const Case& c : cases) {
        const int n = c.count();
        EXPECT_GE(n, c.least) << c.what;
        EXPECT_LE(n, c.most) << c.what;
    }
}

}  // namespace
