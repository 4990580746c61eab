// The tunnel and lamp scene drawn whole under a real window and pbuffer, from its generated
// assets: it loads its meshes, programs, outlines and animations; frames across its span render
// without GL errors in either context, keep the matrix and attribute stacks as they found them,
// put back the engine context's object state and draw a fresh picture into the pass target and
// the window; the doves appear once their frames are loaded; the spread composite shows six
// copies of the picture; the frame past its end draws nothing; a contour animation that cannot
// be read is reported and left out while the scene goes on, the tree put back after it; the puff
// sprites show their whole texture; the layers show where and in the order the pass draws them;
// the hand's back copy darkens the hall.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "scenes/common/composite.h"
#include "scenes/common/world_drawing.h"
#include "scenes/tunnel_lamp/tunnel_lamp_assets.h"
#include "scenes/tunnel_lamp/tunnel_lamp_scene.h"
#include "tests/support/kept_files.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/paths/tube_sweep.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"
#include "tools/assetgen/asset_table.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kBase = 1500;  // the scene's ids: textures, meshes and programs

class TunnelLampSceneGlTest : public SceneGlSuite<TunnelLampScene> {
  protected:
    static void SetUpTestSuite() {
        openSuite(producersFor(tunnel_lamp_assets::kFiles), "tunnel and lamp", kWidth, kHeight);
        requireCompiled({kBase + 2, kBase + 3, kBase + 4, kBase + 5, kBase + 8, kBase + 9,
                         kBase + 21, kBase + 23});
    }
    static void TearDownTestSuite() { closeSuite(); }

    // Plain stand-ins for the statue scene's dove frames (or none), in ids 5050 to 5067.
    void setDoveFrames(bool loaded) {
        for (int k = 0; k < TunnelLampScene::kDoveFrames; ++k) {
            GLuint* entry = ctx_->textureEntry(TunnelLampScene::kDoveFirstTexture + k);
            if (!loaded) {
                *entry = 0;
                continue;
            }
            if (*entry == 0)
                ctx_->createBlankTexture(TunnelLampScene::kDoveFirstTexture + k, 16, 16, false);
            const std::vector<uint8_t> white(16 * 16 * 3, 220);
            glBindTexture(GL_TEXTURE_2D, *entry);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 16, 16, GL_RGB, GL_UNSIGNED_BYTE, white.data());
        }
    }
};

TEST_F(TunnelLampSceneGlTest, LoadsItsMeshesOutlinesAndAnimations) {
    EXPECT_EQ(ctx_->meshObjectCount(kBase + TunnelLampScene::kTunnelSlot), 1);
    EXPECT_GE(ctx_->meshObjectCount(kBase + TunnelLampScene::kLampSlot), 4);
    EXPECT_GE(ctx_->meshObjectCount(kBase + TunnelLampScene::kSatelliteSlot), 1);
    // The tunnel's wall map was loaded for its object.
    const int entry = ctx_->meshRemap(kBase)[0];
    EXPECT_NE(ctx_->textureName(meshColourMapId(kBase, entry)), 0u);
    for (int id : {10, 11, 12, 13, 14, 15, 16, 17, 18})
        EXPECT_NE(ctx_->textureName(kBase + id), 0u) << id;
    EXPECT_TRUE(scene_->animationA.loaded);
    EXPECT_EQ(scene_->animationA.frameCount, 150);
    EXPECT_EQ(scene_->animationB.frameCount, 545);
    EXPECT_NE(scene_->animationA.lists.listName(TunnelLampScene::kHandListBase + 2 * 149 + 1), 0u);
    EXPECT_NE(scene_->animationB.lists.listName(TunnelLampScene::kFigureListBase + 2 * 544 + 1),
              0u);
    EXPECT_GE(scene_->handOutlines.size(), 3u);
    EXPECT_EQ(scene_->localTime, -9.08);
    EXPECT_EQ(scene_->pairProgram, kBase + 8);
}

TEST_F(TunnelLampSceneGlTest, FramesAcrossTheSpanRenderCleanlyAndShowAPicture) {
    // One frame in each part: the lamp alone, the hand in the white flash, the tubes in the
    // hall and down the shaft in smoke, out past the dishes, the first wall, the figure and
    // the doves, the traced hand, the loop and the last tubes.
    setDoveFrames(true);
    ScenePictures previous;
    for (const double t : {-8.0, -1.0, 3.0, 8.0, 12.5, 17.0, 24.0, 29.5, 34.0, 38.5}) {
        SCOPED_TRACE(t);
        FrameState fs;
        markPictures();
        expectClean(frameAt(t, &fs));
        EXPECT_DOUBLE_EQ(fs.aux, t);
        // The engine context's object state is put back for whoever draws next.
        EXPECT_EQ(ctx_->onlyObject, -1);
        EXPECT_EQ(ctx_->faceFraction, 1.0f);
        EXPECT_EQ(ctx_->aspectFactor, 1.0);
        EXPECT_EQ(ctx_->objectTransform.angle, 0.0);
        EXPECT_EQ(ctx_->objectTransform.position.x, 0.0f);
        EXPECT_EQ(ctx_->objectTransform.scale.y, 1.0f);
        EXPECT_EQ(ctx_->fieldOfViewOffset, 0.0);

        const ScenePictures now = freshPictures(previous);
        const PictureStats picture = pictureStats(now.pass, kWidth, kHeight, kWidth);
        const PictureStats screen = pictureStats(now.window, kWidth, kHeight, kWidth);
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        // Before -7 s only the lamp flickers, mostly dark.
        if (t > -7.0) {
            EXPECT_GT(picture.mean, 0.01);
            EXPECT_GT(picture.spread, 0.02);
            EXPECT_GT(picture.brightest, 0.1);
            EXPECT_GT(screen.mean, 0.01);
        }
        previous = now;
    }
    setDoveFrames(false);
}

TEST_F(TunnelLampSceneGlTest, TheDovesFlyOnlyOnceTheirFramesAreLoaded) {
    FrameState fs;
    setDoveFrames(false);
    ASSERT_TRUE(frameAt(23.0, &fs).clean());
    const std::vector<uint8_t> without = readPassTarget();
    setDoveFrames(true);
    ASSERT_TRUE(frameAt(23.0, &fs).clean());
    const std::vector<uint8_t> with = readPassTarget();
    setDoveFrames(false);
    // Additive white doves: only brighter pixels, and a good many of them.
    int brighter = 0, darker = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = (size_t(y) * kSceneTargetSide + x) * 4;
            brighter += with[i] > without[i] + 8;
            darker += with[i] + 8 < without[i];
        }
    EXPECT_GT(brighter, 200);
    EXPECT_EQ(darker, 0);
}

TEST_F(TunnelLampSceneGlTest, TheSpreadShowsSixCopiesOfThePicture) {
    // While the spread s is up, the window shows six copies of the pass picture in a grey of
    // 1/6, the first replacing what lay there and the others added: copy i enlarged by 1 + i s
    // before 20 s, turned by 36 i s degrees from 20 s on; then the glow is added. At 7.5 s s is
    // 0.015 and the glow's grey 0.5; at 28.8 s s is 0.01 and the glow's grey 0.3, with no beat
    // (the raw clock at 2 s is on an even count).
    struct Case {
        double t, spread, glow;
    };
    for (const Case c : {Case{7.5, 0.015, 0.5}, Case{28.8, 0.01, 0.3}}) {
        SCOPED_TRACE(c.t);
        scene_->rawClock = 2.0;
        FrameState fs;
        ASSERT_TRUE(frameAt(c.t, &fs).clean());
        const std::vector<uint8_t> frame = gl_.readWindow();
        // The same from the pass picture the frame left, copy by copy.
        gl_.makeWindowCurrent();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        beginWindowComposite(ctx_, &gl_.rc);
        bindTableTexture(ctx_, 1000);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glColor3d(1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0);
        for (int i = 0; i < 6; ++i) {
            const double grow = c.t < 20.0 ? 1.0 + i * c.spread : 1.0;
            const double angle = c.t < 20.0 ? 0.0 : 36.0 * i * c.spread;
            const double scaleX = 1.3 * grow, scaleY = 1.3 * windowAspectCorrection() * grow;
            glPushMatrix();
            drawScreenCopyBillboard(800, &angle, &scaleX, &scaleY);
            glPopMatrix();
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
        }
        addCompositeGlow(ctx_, 1002, c.glow);
        glPopAttrib();
        EXPECT_EQ(pictureDifference(frame, gl_.readWindow(), kWidth, kHeight, kWidth), 0.0);
    }
}

// The tubes of a frame, drawn lit over grey (so that black tubes show) from the frame's camera
// into a square of the pbuffer: by `draw`, read back. The view spans the first 60 degrees.
template <class Draw>
std::vector<uint8_t> tubePicture(EngineContext* ctx, TunnelLampScene* scene, double t, Draw draw) {
    constexpr int kSide = 512;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 0.01, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    scene->setCameraKeys(ctx, t, 0.0, 0.0, 0.0);
    reloadCamera(ctx);
    glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    draw();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    return pixels;
}

TEST_F(TunnelLampSceneGlTest, TheTubesAreSweptTubeByTubeOneStripPerStation) {
    // Every tube of the layer is its own sweep, in the order planned and in its own colour:
    // station after station one triangle strip, each from its own first ring to its second,
    // culled to its outside. The same tubes drawn here that way, station by station in
    // immediate mode, give the picture the scene's drawing gives, to the last bit: in the
    // hall (sets A and B), on the walls (C and D) and through the loop (D, E and F).
    gl_.makePbufferCurrent();
    int tubes = 0;
    for (const double t : {2.0, 6.5, 15.0, 19.5, 26.0, 31.0, 37.5}) {
        SCOPED_TRACE(t);
        std::vector<TubeDraw> plan;
        planTubes(t, &plan);
        const std::vector<uint8_t> scenes =
            tubePicture(ctx_, scene_, t, [&] { scene_->drawTubePlan(plan); });
        const std::vector<uint8_t> strips = tubePicture(ctx_, scene_, t, [&] {
            for (const TubeDraw& d : plan) {
                int count = 0;
                SplinePath copy = scene_->pathSet(d.set, &count)[d.path];
                TubeMesh mesh;
                buildTubeSweep(&copy, &d.axis, &d.from, &d.to, d.segments, d.sides, &mesh);
                glColor3fv(d.colour);
                glEnable(GL_CULL_FACE);
                for (int s = 0; s < mesh.stations; ++s) {
                    glBegin(GL_TRIANGLE_STRIP);
                    for (int k = 0; k < mesh.stripLength(); ++k) {
                        const TubeVertex& v = mesh.vertices[size_t(s) * mesh.stripLength() + k];
                        glNormal3f(v.normal.x, v.normal.y, v.normal.z);
                        glVertex3f(v.position.x, v.position.y, v.position.z);
                    }
                    glEnd();
                }
                glDisable(GL_CULL_FACE);
                tubes += mesh.stations > 0 ? 1 : 0;
            }
        });
        const std::vector<uint8_t> none = tubePicture(ctx_, scene_, t, [] {});
        int differing = 0, shown = 0;
        for (size_t i = 0; i < strips.size(); i += 4) {
            differing += std::equal(&strips[i], &strips[i + 3], &scenes[i]) ? 0 : 1;
            shown += std::equal(&strips[i], &strips[i + 3], &none[i]) ? 0 : 1;
        }
        EXPECT_GT(shown, 1000) << "too few tubes in view";
        EXPECT_EQ(differing, 0) << "pixels that differ from the tubes drawn station by station";
    }
    EXPECT_GT(tubes, 100);
    EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
    gl_.makeWindowCurrent();
}

TEST_F(TunnelLampSceneGlTest, TheFrameThatFinishesDrawsNothing) {
    FrameState fs;
    double step = 0.05;
    expectTheFinishingFrameDrawsNothing(&fs, 40.29, &step);
    EXPECT_NEAR(step, 0.05 * 1.01, 1e-12);  // scaled in place for the scenes after it
}

TEST_F(TunnelLampSceneGlTest, AnUnreadableAnimationIsReportedAndItsLayerLeftOut) {
    // A second instance loads from a tree whose figure animation is cut short (for its init
    // only).
    const std::filesystem::path file =
        assets_->root() / treePath(tunnel_lamp_assets::kFigureAnimation);
    auto second = std::make_unique<TunnelLampScene>();
    std::string reported;
    {
        const KeptFiles kept({file});
        const std::uintmax_t size = std::filesystem::file_size(file);
        ASSERT_GT(size, 100u);
        std::filesystem::resize_file(file, size / 2);
        testing::internal::CaptureStderr();
        second->init(ctx_);
        reported = testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(reported.find("Contours !"), std::string::npos) << reported;
    EXPECT_NE(reported.find("morvalent: asset file unreadable:"), std::string::npos) << reported;
    EXPECT_NE(reported.find("outputh.txt"), std::string::npos) << reported;
    EXPECT_FALSE(second->animationB.loaded);
    EXPECT_EQ(second->animationB.frameCount, 0);
    EXPECT_TRUE(second->animationA.loaded);
    // It plays on without the figure.
    FrameState fs;
    fs.started[TunnelLampScene::kSlot] = 1;
    second->localTime = 23.5;
    double step = 0.0;
    const FrameCheck check = gl_.checkFrame([&] { second->render(&step, &gl_.rc, ctx_, &fs); });
    EXPECT_TRUE(check.clean());
    second.reset();
    TunnelLampScene::current = scene_;
}

TEST_F(TunnelLampSceneGlTest, LoadingClampsTheTextureBoundAsItBeginsAndTheGlow) {
    // The loads begin by clamping whatever texture the loads before left bound, then load the
    // glow and clamp it too.
    expectTheLoadsClampTheBoundTextureAnd(kBase + 10, "the glow");
}

TEST_F(TunnelLampSceneGlTest, PuffSpritesShowTheirWholeTexture) {
    // In place of the four puff textures (colour and alpha), one that is white inside a black
    // border of 11 texels in 64, then one white to its edges. Sprites that showed only the
    // middle of their texture would draw both alike; whole sprites light, with the second, a
    // wide band round every puff that the first leaves dark: in the smoke of the shaft, in the
    // clouds beyond the wall and in the puffs round the shaft's end.
    const std::vector<int32_t> ids = {kBase + 14, kBase + 15, kBase + 16, kBase + 17};
    const uint8_t white[4] = {255, 255, 255, 255}, clear[4] = {0, 0, 0, 0};
    const GLuint bordered = framedTexture(11, white, clear);
    const GLuint whole = framedTexture(0, white, clear);
    const auto passWith = [&](GLuint puffs, double t) {
        return withStandIn(ids, puffs, [&] {
            FrameState fs;
            EXPECT_TRUE(frameAt(t, &fs).clean());
            return readPassTarget();
        });
    };
    for (const double t : {7.0, 17.0}) {
        SCOPED_TRACE(t);
        const std::vector<uint8_t> inside = passWith(bordered, t);
        const std::vector<uint8_t> edgeToEdge = passWith(whole, t);
        const int lit =
            countPixels(edgeToEdge, kSceneTargetSide, {0, 0, kWidth, kHeight},
                        [&](int x, int y, const uint8_t* p) {
                            return p[0] > inside[(size_t(y) * kSceneTargetSide + x) * 4] + 2;
                        });
        EXPECT_GT(lit, kWidth * kHeight / 10);
    }
    glDeleteTextures(1, &bordered);
    glDeleteTextures(1, &whole);
}

TEST_F(TunnelLampSceneGlTest, LayersShowWhereAndInTheOrderTheyAreDrawn) {
    const std::vector<LayerCase> cases = {
        // The hall's ribbons are added after the hand's shadow has darkened the hall: where they
        // are brightest (blue 0.4 of their texture) the shadow does not dim them.
        {"the hall's ribbons", 4.0, {kBase + 18}, 77, 1000},
        {"the smoke in the shaft", 7.0, {kBase + 16, kBase + 17}, 8, 5000},
        // The cloud sprites are added after the city has darkened what lies behind it.
        {"the cloud sprites", 12.5, {kBase + 14, kBase + 15}, 1, 5000, {kBase + 12}, true},
    };
    expectLayersShow(cases, [&](double t) {
        FrameState fs;
        ASSERT_TRUE(frameAt(t, &fs).clean());
    });
}

// A list in place of one of the hand's: a quad over the whole view, in the colour and blending
// that the layer calling it sets.
void compileWholeViewQuad(GLuint list) {
    glNewList(list, GL_COMPILE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEndList();
}

TEST_F(TunnelLampSceneGlTest, TheHandsBackCopyDarkensTheHallFromItsFirstFrame) {
    // The back copy calls the second shape of frame f = min((int)((t + 3) 46), 150 - 10) of the
    // hand's 150 frames, the list numbered 9500 + 2 f + 1: at 1 s frame 140, which no other copy
    // calls then. With a quad over the whole view in place of that list, a frame that draws the
    // copy comes out darker (grey 0.25 darkening everything under it), one that does not the same.
    // At -4.5 s f is -69: the copy draws nothing, not even its first frame (which no other copy
    // calls then either).
    struct Case {
        double t;
        int frame;
        bool drawn;
    };
    const Case cases[] = {{1.0, 140, true}, {-4.5, 0, false}};
    ContourTessellator& hand = scene_->animationA.lists;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        FrameState fs;
        ASSERT_TRUE(frameAt(c.t, &fs).clean());
        const std::vector<uint8_t> asLoaded = readPassTarget();
        const GLuint list = hand.listName(9500 + 2 * c.frame + 1);
        ASSERT_NE(list, 0u);
        compileWholeViewQuad(list);
        EXPECT_TRUE(frameAt(c.t, &fs).clean());
        const std::vector<uint8_t> standIn = readPassTarget();
        const auto changed = [&](bool darker) {
            return countPixels(standIn, kSceneTargetSide, {0, 0, kWidth, kHeight},
                               [&](int x, int y, const uint8_t* p) {
                                   const uint8_t* q =
                                       &asLoaded[(size_t(y) * kSceneTargetSide + x) * 4];
                                   for (int k = 0; k < 3; ++k)
                                       if (darker ? p[k] < q[k] : p[k] != q[k]) return true;
                                   return false;
                               });
        };
        if (c.drawn)
            EXPECT_GT(changed(true), kWidth * kHeight / 2) << "the back copy is not drawn";
        else
            EXPECT_EQ(changed(false), 0) << "the back copy is drawn";
    }
    // The hand's lists loaded afresh for whatever draws next (the newest load is the one drawn).
    int32_t frames = 0, lists = 0;
    std::string error;
    EXPECT_TRUE(hand.loadContourFrames(tunnel_lamp_assets::kHandAnimation, &frames, &lists, 9500,
                                       1.0, &error))
        << error;
}

}  // namespace
