// The pass sizes: copy blocks, the second-copy table, the letterbox box and the pbuffer and
// target sizes for every render size the start-up dialog can offer.
#include "toolkit/render/pass_sizes.h"

#include <gtest/gtest.h>

namespace {

bool operator==(PixelSize a, PixelSize b) {
    return a.width == b.width && a.height == b.height;
}

TEST(PassSizes, SceneCopyOf800WideRendersIs600Rows) {
    struct Case {
        int width, height;
        PixelSize copy;
    };
    const Case cases[] = {
        {800, 450, {800, 600}},   {800, 600, {800, 600}},     {800, 800, {800, 600}},
        {1280, 720, {1280, 720}}, {640, 360, {640, 360}},     {1024, 768, {1024, 768}},
        {799, 449, {799, 449}},   {2047, 2047, {2047, 2047}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sceneCopySize(c.width, c.height) == c.copy) << c.width << "x" << c.height;
    }
}

TEST(PassSizes, SecondCopyTable) {
    struct Case {
        int resolution, videoMode;
        PixelSize size;
    };
    const Case cases[] = {
        {640, -1, {640, 480}},   {640, 1, {640, 480}},  {640, 2, {800, 600}},  {640, 3, {640, 640}},
        {640, 7, {640, 640}},    {800, -1, {800, 600}}, {800, 1, {640, 480}},  {800, 2, {800, 600}},
        {800, 3, {320, 240}},    {800, 0, {800, 800}},  {512, -1, {512, 512}}, {512, 2, {512, 512}},
        {1024, 3, {1024, 1024}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(secondCopySize(c.resolution, c.videoMode) == c.size)
            << c.resolution << " mode " << c.videoMode;
    }
    // The 800-wide rule then copies 600 rows of the "other" mode's 800 x 800.
    EXPECT_TRUE(framebufferCopySize(800, 800) == (PixelSize{800, 600}));
}

TEST(PassSizes, LetterboxScissorBox) {
    const ScissorBox box = letterboxScissorBox(128);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 21);
    EXPECT_EQ(box.width, 128);
    EXPECT_EQ(box.height, 85);
    const ScissorBox large = letterboxScissorBox(256);
    EXPECT_EQ(large.y, 42);
    EXPECT_EQ(large.height, 170);
}

// Every landscape or square mode of at most 2047 x 2047 with a side ratio of at most 1.8, as
// the dialog takes them, with and without the widescreen picture.
TEST(PassSizes, PbufferAndTargetsHoldEveryCopyForEveryDialogSize) {
    int checked = 0;
    for (int w = 320; w <= 2047; w += 7) {
        for (int h = 180; h <= w; h += 11) {
            if (w / static_cast<double>(h) > 1.8) continue;
            for (int renderHeight : {h, static_cast<int>(w * 0.5625)}) {
                const PixelSize pbuffer = pbufferSizeFor(w, renderHeight);
                EXPECT_GE(pbuffer.width, w);
                EXPECT_GE(pbuffer.height, renderHeight);
                const PixelSize scene = sceneCopySize(w, renderHeight);
                EXPECT_GE(pbuffer.width, scene.width);
                EXPECT_GE(pbuffer.height, scene.height);
                for (int mode : {-1, 1, 2, 3, 0}) {
                    const PixelSize s = secondCopySize(kSceneResolution, mode);
                    const PixelSize copied = framebufferCopySize(s.width, s.height);
                    EXPECT_GE(pbuffer.width, copied.width);
                    EXPECT_GE(pbuffer.height, copied.height);
                }
                EXPECT_GE(pbuffer.width, kLargestGlowSize);
                EXPECT_GE(pbuffer.height, kLargestGlowSize);
                EXPECT_TRUE(
                    targetHoldsSceneCopy(kSceneTargetSide, kSceneTargetSide, w, renderHeight));
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
    // The widescreen 800-wide picture renders 450 rows but copies 600: the pbuffer has them.
    EXPECT_TRUE(pbufferSizeFor(800, 450) == (PixelSize{800, 600}));
    EXPECT_TRUE(pbufferSizeFor(1280, 720) == (PixelSize{1280, 720}));
    EXPECT_TRUE(pbufferSizeFor(640, 360) == (PixelSize{800, 600}));
    EXPECT_FALSE(targetHoldsSceneCopy(1024, 512, 800, 450));
}

}  // namespace
