// The playthrough's checks against scenes that misbehave on purpose, through the real window,
// pbuffer, loading sequence and frame driver: a matrix push left in the pbuffer's context, an
// attribute push left in the window's, GL errors in both contexts, a blank picture, and a scene
// that ends the demo early so that a later slot never plays.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "bench/playthrough_run.h"
#include "shell/loader.h"
#include "toolkit/render/render_state.h"

namespace {

constexpr double kStep = 0.25;
constexpr int kLastFrame = 26;  // 6.5 s: picture checks at 2 s (frame 8) and 6 s (frame 24)

// Slot 0: draws a black window until frame 20, then a white block in it; leaves faults behind
// in chosen frames, and ends the whole demo in its last frame.
class MisbehavingScene final : public Scene {
  public:
    void init(EngineContext*) override {}
    void render(double* dt, RenderContexts* rc, EngineContext*, FrameState* fs) override {
        if (!slotPlaying(fs, 0)) return;
        ++frame_;
        localTime += *dt;
        if (frame_ == 3 || frame_ == 5) {
            makePbufferCurrent(rc, "misbehaving scene");
            if (frame_ == 3) glPushMatrix();               // never popped
            if (frame_ == 5) glEnable(GL_TEXTURE_2D + 1);  // not a capability
            makeWindowCurrent(rc, "misbehaving scene");
        }
        if (frame_ == 6) glBlendFunc(GL_ONE, GL_TEXTURE_2D);  // not a blend factor
        if (frame_ == 7) glPushAttrib(GL_CURRENT_BIT);        // never popped
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (frame_ >= 20) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(10, 10, 40, 40);
            glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
        if (frame_ == kLastFrame) {
            fs->finished[0] = 1;
            fs->finished[9] = 1;  // jumps to the end: the slots after it never play
        }
    }

  private:
    int frame_ = 0;
};

// Slot 4: exists, but the order never reaches it.
class QuietScene final : public Scene {
  public:
    void init(EngineContext*) override {}
    void render(double*, RenderContexts*, EngineContext*, FrameState*) override {}
};

class PlaythroughFaultsGlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        SceneFactories factories;
        factories.slots[0] = makeScene<MisbehavingScene>;
        factories.slots[4] = makeScene<QuietScene>;
        PlaythroughOptions options;
        options.width = 320;
        options.height = 180;
        options.assetFolder = SHELL_TEST_TREE;  // the floor's blur program
        options.step = kStep;
        options.floorFrames = 3;
        report_ = new PlaythroughReport(runPlaythrough(options, factories));
        text_ = formatReport(*report_);
    }
    static inline PlaythroughReport* report_ = nullptr;
    static inline std::string text_;
};

TEST_F(PlaythroughFaultsGlTest, EveryLeftPushAndErrorIsCountedOnceAgainstItsSlot) {
    ASSERT_EQ(report_->slots.size(), 10u) << text_;
    const SlotRecord& desert = report_->slots[0];
    EXPECT_EQ(desert.frameTimes.size(), size_t(kLastFrame)) << text_;
    EXPECT_EQ(desert.glErrors, 2) << text_;
    EXPECT_EQ(desert.stackFaults, 2) << text_;
    EXPECT_EQ(report_->frameFaults, 4) << text_;
    // Where they happened, context and stack by name.
    const auto mentions = [&](const std::string& piece) {
        return text_.find(piece) != std::string::npos;
    };
    EXPECT_TRUE(
        mentions("fault: slot 0 desert, frame 3 at 0.75 s: the pbuffer's modelview stack 1 -> 2"))
        << text_;
    EXPECT_TRUE(mentions("frame 5 at 1.25 s: GL error 0x0500 in the pbuffer's context")) << text_;
    EXPECT_TRUE(mentions("frame 6 at 1.50 s: GL error 0x0500 in the window's context")) << text_;
    EXPECT_TRUE(mentions("frame 7 at 1.75 s: the window's attribute stack 0 -> 1")) << text_;
}

TEST_F(PlaythroughFaultsGlTest, PicturesAreCheckedInTheSlotsSpan) {
    const SlotRecord& desert = report_->slots[0];
    EXPECT_EQ(desert.pictureChecks, 2) << text_;
    EXPECT_EQ(desert.blankChecks, 1) << text_;  // black at 2 s, the white block at 6 s
    EXPECT_EQ(desert.from, 0.0);
    EXPECT_EQ(desert.to, kLastFrame * kStep);
}

TEST_F(PlaythroughFaultsGlTest, ASlotThatNeverPlayedFailsTheRunAndAbsentOnesDoNot) {
    EXPECT_TRUE(report_->reachedTheEnd);
    EXPECT_EQ(report_->frames, kLastFrame);
    EXPECT_NE(text_.find("slot 4 statue and heart: did not play\n"), std::string::npos) << text_;
    EXPECT_NE(text_.find("slot 1 faces video: absent\n"), std::string::npos) << text_;
    EXPECT_EQ(faultCount(*report_), 5) << text_;
    EXPECT_NE(playthroughExitStatus(*report_), 0);
    EXPECT_NE(text_.find("playthrough: 1 slots played, 26 frames, 5 faults\n"), std::string::npos)
        << text_;
    // No loading screen in this table, so no line for it; the floor was measured.
    EXPECT_EQ(text_.find("loading screen"), std::string::npos) << text_;
    EXPECT_GT(report_->floorMedian, 0.0);
}

}  // namespace
