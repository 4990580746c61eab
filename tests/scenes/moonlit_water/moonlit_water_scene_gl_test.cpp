// The moonlit water scene drawn whole under a real window and pbuffer, from its generated assets
// (its own and the shared files it loads): frames across the span render without GL errors in
// either context and leave the stacks as they found them, over a hundred frames in a row too;
// they draw a fresh picture into the pass target and the window; the veil of the last second
// leaves the window black while the passes go on; the frame that hands over draws nothing; the
// photographs scene's target shows on the cards once it exists; a missing or oversized contour file
// leaves its layer out after the box; the blurred mirror holds the hills' reflection; the outlines,
// the sprites (whole quads) and both glows show where they lie; the window adds both glows to the
// picture; and the sprites are multisampled.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "resources/contours/contour_file.h"
#include "resources/engine_context.h"
#include "scenes/moonlit_water/moonlit_water_assets.h"
#include "scenes/moonlit_water/moonlit_water_scene.h"
#include "tests/support/kept_files.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/asset_table.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr double kStep = 1.0 / 60.0;

std::string singleSlashes(const std::string& path) {
    std::string out;
    for (char c : path)
        if (!(c == '/' && !out.empty() && out.back() == '/')) out.push_back(c);
    return out;
}

// Pixels of the block that are plainly green: the photographs scene's stand-in picture.
int greenPixels(const std::vector<uint8_t>& rgba, int width, int height, int stride) {
    return countPixels(rgba, stride, {0, 0, width, height}, [](int, int, const uint8_t* p) {
        return p[1] > p[0] + 30 && p[1] > p[2] + 30;
    });
}

// One window, pbuffer and initialised scene for the whole suite, as in the demo.
class MoonlitWaterSceneGlTest : public SceneGlSuite<MoonlitWaterScene> {
  protected:
    static void SetUpTestSuite() {
        openSuite(producersFor(moonlit_water_assets::kFiles), "moonlit water", kWidth, kHeight);
        if (!setupError_.empty()) return;
        // The water pair and both blur programs.
        requireCompiled({2502, 2503, 2521, 2523});
        if (scene_->shapeCount < 2 || scene_->handFrameCount < 1 || scene_->handListsPerFrame < 2)
            setupError_ += "contour files not loaded; ";
    }
    static void TearDownTestSuite() { closeSuite(); }

    // One frame at about local time t (the step lands there), checked.
    FrameCheck frameAt(MoonlitWaterScene* scene, double t, FrameState* fs, double* step) {
        scene->localTime = t - kStep;
        *step = kStep / 0.958;
        return gl_.checkFrame([&] { scene->render(step, &gl_.rc, ctx_, fs); });
    }
};

TEST_F(MoonlitWaterSceneGlTest, FramesAcrossTheSpanRenderCleanlyAndShowAPicture) {
    ScenePictures previous;
    for (double t : {0.3, 2.0, 6.0, 10.0, 13.5, 17.0, 21.5, 23.0, 24.9}) {
        SCOPED_TRACE(t);
        FrameState fs;
        fs.started[MoonlitWaterScene::kSlot] = 1;
        const TaggedVec4 placed = ctx_->objectTransform.position;
        double step = 0.0;
        markPictures();
        expectClean(frameAt(scene_, t, &fs, &step));
        EXPECT_DOUBLE_EQ(fs.aux, scene_->localTime);
        EXPECT_LT(step, kStep / 0.958);  // the shared step was scaled
        // What the water draw changes in the context comes back.
        EXPECT_EQ(ctx_->aspectFactor, 1.0);
        EXPECT_EQ(ctx_->objectTransform.position.z, placed.z);

        const ScenePictures now = freshPictures(previous);
        const PictureStats screen = pictureStats(now.window, kWidth, kHeight, kWidth);
        const PictureStats picture = pictureStats(now.pass, kWidth, kHeight, kWidth);
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        EXPECT_GT(picture.mean, 0.03);
        EXPECT_GT(picture.spread, 0.01);
        EXPECT_GT(screen.mean, 0.02);
        EXPECT_GT(screen.spread, 0.005);
        previous = now;
    }
}

TEST_F(MoonlitWaterSceneGlTest, AHundredFramesInARowKeepEveryStack) {
    // Through the shake, the sprites and the flying cards.
    FrameState fs;
    fs.started[MoonlitWaterScene::kSlot] = 1;
    scene_->localTime = 20.9;
    int unclean = 0;
    for (int frame = 0; frame < 110; ++frame) {
        double step = kStep;
        const FrameCheck check = gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, &fs); });
        if (!check.clean()) ++unclean;
    }
    EXPECT_EQ(unclean, 0);
    EXPECT_GT(scene_->localTime, 22.5);
}

TEST_F(MoonlitWaterSceneGlTest, UnderTheVeilTheWindowIsBlackAndThePassesGoOn) {
    // In the last second the window is black, and the scene pass and both glows still draw
    // their targets afresh every frame (the next scene's glow trail starts from them).
    FrameState fs;
    fs.started[MoonlitWaterScene::kSlot] = 1;
    double step = 0.0;
    ASSERT_TRUE(frameAt(scene_, 24.0, &fs, &step).clean());
    markPictures();
    markGlowTargets({{1002, 128}, {1003, 128}});
    const FrameCheck check = frameAt(scene_, 25.6, &fs, &step);
    expectClean(check);
    EXPECT_EQ(pictureStats(gl_.readWindow(), kWidth, kHeight, kWidth).brightest, 0.0);
    const int allowed = int(kMarkerLeftShare * kWidth * kHeight);
    EXPECT_LE(targetMarkerTexels(readPictures().pass, kWidth, kHeight, kWidth), allowed)
        << "texels of the pass target not drawn";
    expectGlowTargetsDrawn({{1002, 128}, {1003, 128}});
}

TEST_F(MoonlitWaterSceneGlTest, TheFinishingFrameHandsOverAndDrawsNothing) {
    FrameState fs;
    double step = 0.1;
    expectTheFinishingFrameDrawsNothing(&fs, 26.29, &step);
}

TEST_F(MoonlitWaterSceneGlTest, CardsShowThePhotographsScenesPictureOnceItExists) {
    // Straight down at the water, where the cards float large.
    FrameState fs;
    fs.started[MoonlitWaterScene::kSlot] = 1;
    double step = 0.0;
    ASSERT_EQ(ctx_->textureName(MoonlitWaterScene::kPhotographsTarget), 0u);
    ASSERT_TRUE(frameAt(scene_, 0.3, &fs, &step).clean());
    EXPECT_EQ(greenPixels(readPassTarget(), kWidth, kHeight, kSceneTargetSide), 0);

    // The photographs scene's target, a plain green picture.
    ctx_->createBlankTexture(MoonlitWaterScene::kPhotographsTarget, 64, 64, false);
    std::vector<uint8_t> texels(64 * 64 * 3, 0);
    for (size_t i = 1; i < texels.size(); i += 3) texels[i] = 255;
    glBindTexture(GL_TEXTURE_2D, ctx_->textureName(MoonlitWaterScene::kPhotographsTarget));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    ASSERT_TRUE(frameAt(scene_, 0.3, &fs, &step).clean());
    EXPECT_GT(greenPixels(readPassTarget(), kWidth, kHeight, kSceneTargetSide), 100);
    ctx_->textureNames[MoonlitWaterScene::kPhotographsTarget] = 0;
}

TEST_F(MoonlitWaterSceneGlTest, ContourFilesThatCannotBeLoadedLeaveTheirLayersOut) {
    using namespace moonlit_water_assets;
    const fs::path root = assets_->root();
    const fs::path shapes = root / singleSlashes(kShapes);
    const fs::path hand = root / singleSlashes(kHandAnimation);
    auto scene = std::make_unique<MoonlitWaterScene>();
    std::string boxes;
    {
        // The tree without the shapes and with a hand animation too long, for this init only.
        const KeptFiles kept({shapes, hand});
        fs::remove(shapes);
        // 501 frames of two small squares: their lists would reach the shape file's numbers.
        ContourAnimation tooLong;
        tooLong.frameCount = 501;
        tooLong.listsPerFrame = 2;
        ContourShape square;
        square.polygons.push_back(ContourPolygon{0.0, {{0, 0}, {300, 0}, {300, 300}, {0, 300}}});
        tooLong.shapes.assign(501 * 2, square);
        const std::vector<uint8_t> bytes = writeContourFrames(tooLong);
        std::ofstream(hand, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

        ::testing::internal::CaptureStderr();
        scene->init(ctx_);
        boxes = ::testing::internal::GetCapturedStderr();
    }

    EXPECT_NE(boxes.find("File is missing !: " + std::string(kShapes)), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("Contours !: "), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("handd.txt"), std::string::npos) << boxes;
    EXPECT_EQ(scene->shapeCount, 0);
    EXPECT_EQ(scene->handFrameCount, 0);
    EXPECT_EQ(drainErrors(), std::vector<GLenum>{});

    // The scene goes on without the silhouette and the hand.
    FrameState fs;
    fs.started[MoonlitWaterScene::kSlot] = 1;
    double step = 0.0;
    const FrameCheck check = frameAt(scene.get(), 9.0, &fs, &step);
    EXPECT_TRUE(check.clean());
    EXPECT_GT(pictureStats(gl_.readWindow(), kWidth, kHeight, kWidth).mean, 0.02);
    MoonlitWaterScene::current = nullptr;
}

TEST_F(MoonlitWaterSceneGlTest, TheShakeCarriesTheGlowsWithThePicturesLayers) {
    // In the shake of the end the six layers are moved one after another and the glows are
    // drawn where the last one was left. From the second layer on an offset is taken under the
    // flat scale the billboard before it left, so its right-left part falls into depth: every
    // layer and both glows stand moved right-left by the first layer's offset, and the band
    // that opens along one edge of the window is left as cleared, black.
    // The largest right-left offset of the first second of the shake.
    double t = 21.4, largest = 0.0;
    for (int k = 0; k < 70; ++k) {
        const double s = 21.4 + 0.01 * k;
        const double x = std::fabs(MoonlitWaterScene::shakeAt(s).offsets[0].x);
        if (x > largest) {
            largest = x;
            t = s;
        }
    }
    // The composite looks from 1.675 with a field of view of 75 degrees, where the billboards'
    // scale of 1.3 reaches a little past the window's edges.
    const double halfView = 1.675 * std::tan(37.5 * std::numbers::pi / 180.0);
    const double band = (largest - (1.3 - halfView)) / halfView * (kWidth / 2.0);
    ASSERT_GE(band, 3.0);
    FrameState fs;
    ASSERT_TRUE(SceneGlSuite<MoonlitWaterScene>::frameAt(t, &fs).clean());
    const std::vector<uint8_t> window = gl_.readWindow();
    // A world offset along +z moves the picture to the window's left.
    const bool left = MoonlitWaterScene::shakeAt(t).offsets[0].x < 0.0f;
    const int columns = int(band) - 1;
    const int from = left ? 0 : kWidth - columns;
    std::vector<uint8_t> edge, rest;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &window[(size_t(y) * kWidth + x) * 4];
            std::vector<uint8_t>& into = x >= from && x < from + columns ? edge : rest;
            into.insert(into.end(), p, p + 4);
        }
    EXPECT_EQ(pictureStats(edge, columns, kHeight, columns).brightest, 0.0);
    EXPECT_GT(pictureStats(rest, kWidth - columns, kHeight, kWidth - columns).mean, 0.02);
}

TEST_F(MoonlitWaterSceneGlTest, LookingDownAtTheWaterTheSkyIsNotMirroredIntoIt) {
    // Only the outlines and the sprite layers are mirrored for the reflection: the sky stays
    // above the water in the mirror picture too. Looking straight down at the start, the camera
    // sees neither the sky nor the water's mirror of it, so a star field of plain white changes
    // nothing in the picture. (A few frames at the same time first: the cards show the pass
    // target of the frame before, and the blurred mirror keeps part of the one before that.)
    FrameState fs;
    const auto settledPicture = [&] {
        for (int frame = 0; frame < 10; ++frame)
            EXPECT_TRUE(SceneGlSuite<MoonlitWaterScene>::frameAt(0.3, &fs).clean());
        return readPassTarget();
    };
    const std::vector<uint8_t> first = settledPicture();
    const std::vector<uint8_t> again = settledPicture();
    const int32_t stars = scene_->idBase + MoonlitWaterScene::kStarFieldId;
    const uint8_t white[4] = {255, 255, 255, 255};
    const std::vector<uint8_t> whiteStars = withOneTexelTexture(stars, white, settledPicture);
    // The same settled picture twice: the frames at one time are the same.
    EXPECT_EQ(pictureDifference(first, again, kWidth, kHeight, kSceneTargetSide), 0.0);
    EXPECT_EQ(pictureDifference(again, whiteStars, kWidth, kHeight, kSceneTargetSide), 0.0);
}

TEST_F(MoonlitWaterSceneGlTest, TheBlurredMirrorHoldsTheHillsReflectionUnderThem) {
    // Looking at the horizon (from 5.66 s), the mirror picture shows the hills upside down under
    // it: in its blurred copy, which fills a corner of its target as the render fills the pass
    // target's, the rows just under the horizon are darker than the water's clear colour below
    // them. A mirror picture of nothing is flat there.
    FrameState fs;
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(SceneGlSuite<MoonlitWaterScene>::frameAt(9.0, &fs).clean());
    const std::vector<uint8_t> mirror = readTableTexture(2509, 128);
    // At 320 x 180 the picture fills the lower-left 20 x 11 texels of the 128 x 128 target.
    const PictureRegion water{0, 0, 18, 2}, underTheHills{0, 3, 18, 2};
    int waterBlue = 0;
    countPixels(mirror, 128, water, [&](int, int, const uint8_t* p) {
        waterBlue += p[2];
        return true;
    });
    const int clearBlue = waterBlue / (water.width * water.height);
    const int reflected = countPixels(mirror, 128, underTheHills, [&](int, int, const uint8_t* p) {
        return p[2] < clearBlue - 10;
    });
    EXPECT_GE(reflected, 8) << "blue of the water's clear colour there: " << clearBlue;
}

TEST_F(MoonlitWaterSceneGlTest, EachLayerShowsWhereItLies) {
    // Each case: a layer, a time it is drawn at and a region of a picture where it shows, read
    // after a few frames at that time (the glow targets made black before them). A texture may be
    // stood in for by a plain white texel, to light what lies behind a layer.
    constexpr int32_t kTownGlow = MoonlitWaterScene::kIdBase + MoonlitWaterScene::kOrangeGlowId;
    constexpr int32_t kHeartGlow = MoonlitWaterScene::kIdBase + MoonlitWaterScene::kGlowId;
    struct Case {
        const char* layer;
        double t;
        int32_t picture;  // table id: the pass target or a glow target
        int32_t white;    // table id of the texture stood in for by white, or 0
        PictureRegion region;
        bool (*shows)(const uint8_t* p);
        int atLeast;
    };
    const auto black = [](const uint8_t* p) { return std::max({p[0], p[1], p[2]}) < 10; };
    const auto bright = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 3 * 90; };
    const auto lit = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 3 * 150; };
    const auto orange = [](const uint8_t* p) { return p[0] > p[2] + 15; };
    const Case cases[] = {
        // The outlines are drawn over the sky and its glows: the hills stay black in front of
        // the town's glow.
        {"the hills in front of the glow", 9.0, 1000, kTownGlow, {60, 63, 35, 27}, black, 300},
        // The water writes no depth: the glow, drawn after it, reaches over it under the horizon.
        {"the glow over the water", 9.0, 1000, kTownGlow, {70, 50, 50, 8}, lit, 200},
        // Every sprite is a whole quad: just after 13 s the glow in the heart of the swirl, its
        // texture plain white, is a square lit to its corners (its top left one here).
        {"the glow sprite's corner", 13.05, 1000, kHeartGlow, {118, 119, 8, 8}, lit, 48},
        // From 13 s: the swirl of moonlit sprites fills the middle of the picture.
        {"the swirl", 18.0, 1000, 0, {140, 80, 36, 30}, bright, 300},
        // From 20 s: orange smoke sweeps along the horizon.
        {"the smoke", 23.0, 1000, 0, {0, 56, 100, 24}, orange, 300},
        // The glows: the moon and the swirl blurred, in the whole of their targets.
        {"the first glow", 18.0, 1002, 0, {40, 50, 48, 40}, bright, 100},
        {"the second glow", 18.0, 1003, 0, {40, 50, 48, 40}, bright, 100},
    };
    const uint8_t white[4] = {255, 255, 255, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const std::vector<uint8_t> blank(128 * 128 * 3, 0);
        for (const int32_t glow : {1002, 1003}) {
            glBindTexture(GL_TEXTURE_2D, ctx_->textureName(glow));
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 128, 128, GL_RGB, GL_UNSIGNED_BYTE,
                            blank.data());
        }
        const int side = c.picture == 1000 ? kSceneTargetSide : 128;
        const auto draw = [&] {
            FrameState fs;
            for (int frame = 0; frame < 3; ++frame)
                EXPECT_TRUE(SceneGlSuite<MoonlitWaterScene>::frameAt(c.t, &fs).clean());
            return readTableTexture(c.picture, side);
        };
        const std::vector<uint8_t> picture =
            c.white != 0 ? withOneTexelTexture(c.white, white, draw) : draw();
        const int shown = countPixels(picture, side, c.region,
                                      [&](int, int, const uint8_t* p) { return c.shows(p); });
        EXPECT_GE(shown, c.atLeast) << "pixels of the region that show " << c.layer;
    }
}

TEST_F(MoonlitWaterSceneGlTest, TheWindowAddsBothGlowsToThePicture) {
    // At 18 s the composite draws the picture at its full level and adds the first glow in
    // (0.45, 0.3, 0.2) and the second in grey 0.8 x (1 - 0.1 x (18 - 14)) = 0.48: over the
    // window, each channel's mean exceeds the picture's by the glows' means so weighted.
    FrameState fs;
    ASSERT_TRUE(SceneGlSuite<MoonlitWaterScene>::frameAt(18.0, &fs).clean());
    const ScenePictures pictures = readPictures();
    const std::vector<uint8_t> first = readTableTexture(1002, 128);
    const std::vector<uint8_t> second = readTableTexture(1003, 128);
    const auto mean = [](const std::vector<uint8_t>& rgba, int channel) {
        double sum = 0.0;
        for (size_t i = size_t(channel); i < rgba.size(); i += 4) sum += rgba[i];
        return sum / double(rgba.size() / 4);
    };
    const double firstWeight[3] = {0.45, 0.3, 0.2};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const double added = mean(pictures.window, c) - mean(pictures.pass, c);
        EXPECT_NEAR(added, firstWeight[c] * mean(first, c) + 0.48 * mean(second, c), 2.0);
    }
}

TEST_F(MoonlitWaterSceneGlTest, TheSpritesAreMultisampledAsTheRestOfThePass) {
    // In a pbuffer with four samples per pixel, as the demo opens it: just after 13 s the glow in
    // the heart of the swirl, its texture plain white, adds a square of 0.4 grey to the picture
    // (against the same frame with the texture plain black, which adds nothing). Along its top
    // edge the square covers pixels in part, which resolve to a share of that grey.
    const int32_t heartGlow = MoonlitWaterScene::kIdBase + MoonlitWaterScene::kGlowId;
    const auto pictureWith = [&](const uint8_t(&rgba)[4]) {
        return withOneTexelTexture(heartGlow, rgba, [&] {
            FrameState fs;
            EXPECT_TRUE(SceneGlSuite<MoonlitWaterScene>::frameAt(13.05, &fs).clean());
            return readPassTarget();
        });
    };
    const uint8_t white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 255};
    std::vector<uint8_t> lit, unlit;
    withMultisampledPbuffer([&] {
        lit = pictureWith(white);
        unlit = pictureWith(black);
    });
    ASSERT_FALSE(lit.empty());

    const PictureRegion topEdge{120, 120, 76, 12};
    const auto added = [&](int x, int y) {
        const size_t i = (size_t(y) * kSceneTargetSide + x) * 4 + 2;
        return int(lit[i]) - int(unlit[i]);
    };
    const int whole = countPixels(lit, kSceneTargetSide, topEdge,
                                  [&](int x, int y, const uint8_t*) { return added(x, y) >= 100; });
    const int part = countPixels(lit, kSceneTargetSide, topEdge, [&](int x, int y, const uint8_t*) {
        return added(x, y) >= 15 && added(x, y) <= 85;
    });
    EXPECT_GT(whole, 200) << "the square lies in the region";
    EXPECT_GE(part, 40) << "pixels of its edge covered in part";
}

}  // namespace
