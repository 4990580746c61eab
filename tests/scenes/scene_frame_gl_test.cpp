// The frame opening every scene shares: the guard comes first and touches nothing, a frame that
// hands over leaves the attribute stack as it found it, and a frame that draws keeps its push.

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "resources/engine_context.h"
#include "scenes/scene_frame.h"
#include "tests/support/gl_state_checks.h"
#include "tests/support/gl_test_context.h"

namespace {

// A scene whose clock step halves the shared step, adds it to the local time and returns
// whatever the test asks of it.
struct StubScene {
    static StubScene* current;
    double localTime = 5.0;
    int steps = 0;
    FrameStep outcome = FrameStep::Draw;

    FrameStep advanceFrame(double* dt, FrameState*) {
        *dt *= 0.5;
        localTime += *dt;
        ++steps;
        return outcome;
    }
};
StubScene* StubScene::current = nullptr;

constexpr int kSlot = 3;

// The window's red channel at its centre.
uint8_t centreRed(const GlTestContext& gl) {
    const std::vector<uint8_t> pixels = gl.readPixels();
    return pixels[(std::size_t(gl.height / 2) * std::size_t(gl.width) + std::size_t(gl.width / 2)) *
                  4];
}

TEST(SceneFrameGl, TheGuardComesFirstAndOnlyAPlayingFrameIsOpened) {
    GlTestContext gl(8, 8);
    ASSERT_TRUE(gl.ready()) << gl.error();
    struct Case {
        const char* what;
        uint8_t started, finished;
        FrameStep outcome;  // of the clock step, when it runs
        FrameStep opened;
    };
    const Case cases[] = {
        {"not started", 0, 0, FrameStep::Draw, FrameStep::Idle},
        {"finished before it started", 0, 1, FrameStep::Draw, FrameStep::Idle},
        {"finished", 1, 1, FrameStep::Draw, FrameStep::Idle},
        {"hands over", 1, 0, FrameStep::HandedOver, FrameStep::HandedOver},
        {"draws", 1, 0, FrameStep::Draw, FrameStep::Draw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.beginFrame(0.0, 1.0, 0.0, 1.0);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);  // what the frame's own clear would leave
        StubScene scene;
        scene.outcome = c.outcome;
        StubScene other;
        StubScene::current = &other;
        auto ctx = std::make_unique<EngineContext>();
        FrameState previous;
        ctx->frameState = &previous;
        FrameState fs;
        fs.started[kSlot] = c.started;
        fs.finished[kSlot] = c.finished;
        double dt = 0.02;
        double t = -1.0;
        const StackDepths before = stackDepths();

        const FrameStep opened =
            openSceneFrame(&scene, kSlot, &dt, ctx.get(), &fs, &t, GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(opened, c.opened);
        StackDepths after = stackDepths();
        if (opened == FrameStep::Idle) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(StubScene::current, &other);
            EXPECT_EQ(ctx->frameState, &previous);
            EXPECT_EQ(scene.steps, 0);
            EXPECT_EQ(dt, 0.02);
            EXPECT_EQ(scene.localTime, 5.0);
            EXPECT_EQ(centreRed(gl), 0) << "the clear before the opening ran";
        } else {
            EXPECT_EQ(StubScene::current, &scene);
            EXPECT_EQ(ctx->frameState, &fs);
            EXPECT_EQ(scene.steps, 1);
            EXPECT_EQ(dt, 0.01);
            EXPECT_EQ(centreRed(gl), 255) << "the clear before the opening did not run";
        }
        if (opened == FrameStep::Draw) {
            EXPECT_EQ(after.attrib, before.attrib + 1);
            EXPECT_EQ(t, scene.localTime);
            EXPECT_GT(t, 5.0);
            glPopAttrib();
            after = stackDepths();
        } else {
            EXPECT_EQ(t, -1.0);
        }
        EXPECT_EQ(after, before);
        EXPECT_TRUE(drainErrors().empty());
    }
}

}  // namespace
