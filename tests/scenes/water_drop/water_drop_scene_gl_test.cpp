// The water drop scene drawn whole under a real window and pbuffer, from the build's generated
// asset tree (read only): init traces every drawing and loads what the draws use; frames across
// the whole span render without GL errors in either context, keep the stacks as they found them,
// put back the engine context's shared state and draw a fresh picture into the pass target, both
// glows and the window; every frame steps the fluid and the fish once; the fish after the first
// take the murk's sprite; the drops take the texture the meshes leave bound; the night sky waits
// for its faces; the last drawing's sparks stay within the drops' table; the frame past the end
// draws nothing and ends the demo.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "scenes/water_drop/water_drop_scene.h"
#include "tests/support/reference_lcg.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"
#include "toolkit/render/pass_sizes.h"
#include "toolkit/render/program_helpers.h"

namespace {

using Scene9 = WaterDropScene;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr const char* kNightFaces[6] = {"textures/1night_posx.jpg", "textures/1night_negx.jpg",
                                        "textures/1night_posy.jpg", "textures/1night_negy.jpg",
                                        "textures/1night_posz.jpg", "textures/1night_negz.jpg"};

class WaterDropSceneGlTest : public SceneGlSuite<WaterDropScene> {
  protected:
    static void SetUpTestSuite() {
        // What the texture bound before init (the last shared target made) wraps with after it.
        openSuite(std::filesystem::path(WATER_DROP_TEST_TREE), "water drop", kWidth, kHeight);
        if (!setupError_.empty()) return;
        requireCompiled({Scene9::kWaterProgram, Scene9::kWaterProgram + 1, Scene9::kDropProgram,
                         Scene9::kDropProgram + 1, Scene9::kGlowBlurProgram,
                         Scene9::kSecondGlowBlurProgram});
        glBindTexture(GL_TEXTURE_2D, engineContext.textureName(1003));
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &sharedTargetWrap_);
    }
    static void TearDownTestSuite() { closeSuite(); }

    // One frame at local time t, reached by a small step; slot 8 finished.
    FrameCheck frameAt(double t, FrameState* fs) {
        fs->started[Scene9::kSlot] = 1;
        fs->finished[Scene9::kSlot - 1] = 1;
        const double dt = 0.02;
        scene_->localTime = t - Scene9::kClockRate * dt;
        double step = dt;
        const FrameCheck check = gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, fs); });
        EXPECT_EQ(step, dt);
        return check;
    }

    static inline GLint sharedTargetWrap_ = 0;
};

// Drawing 0 alone, one path for each target: at time t every point of path k lies at targets[k],
// scattered far from its drawing (progress below -3.4, where the line is clear), so that the path
// draws no line and leaves its drops there alone: every 20th point where the glow runs along it,
// about 2,500 points along at 22 s. Each path takes its scatter spread q from the outlines' seed
// 2000 (its second draw; the first says whether it flickers).
std::vector<SplinePath> dropsOnlyAt(double t, const std::vector<TaggedVec4>& targets) {
    constexpr int n = 3000;
    ReferenceLcg outlineDraws(2000);
    std::vector<SplinePath> paths;
    for (size_t k = 0; k < targets.size(); ++k) {
        outlineDraws.unit();
        const double q = outlineDraws.unit();
        SplinePath path;
        path.closed = false;
        for (int o = 0; o < n; ++o) {
            const double p = Scene9::outlineProgress(o, n, t, 0, int(k));
            // The vertex is the scatter's ring point plus (1 - p) times 0.06 (x, -y, z).
            const TaggedVec4 ring =
                Scene9::outlineVertex(TaggedVec4{1, 0.0f, 0.0f, 0.0f}, o, n, p, q, 0);
            const TaggedVec4 d = (targets[k] - ring) * float(1.0 / (0.06 * (1.0 - p)));
            path.points.push_back(TaggedVec4{1, d.x, -d.y, d.z});
        }
        path.count = n;
        paths.push_back(path);
    }
    return paths;
}

TEST_F(WaterDropSceneGlTest, InitTracesTheDrawingsAndLoadsWhatTheDrawsUse) {
    for (int j = 0; j < Scene9::kDrawingCount; ++j) {
        SCOPED_TRACE(j);
        ASSERT_GE(scene_->outlines[j].size(), 3u);
        // The long outlines are resampled open, at two points per pixel of their length.
        int resampled = 0;
        for (const SplinePath& path : scene_->outlines[j])
            if (path.count > 100 && !path.closed) ++resampled;
        EXPECT_GE(resampled, 1);
    }
    for (int id : {Scene9::kGlowTarget, Scene9::kSpareTarget, Scene9::kGlowSpriteTexture,
                   Scene9::kSkyTexture, Scene9::kWarmBlobTexture, Scene9::kFishTexture,
                   Scene9::kSpeckTexture})
        EXPECT_NE(ctx_->textureName(id), 0u) << id;
    EXPECT_EQ(ctx_->meshObjectCount(Scene9::kWaterSlot), 1);
    EXPECT_EQ(ctx_->meshObjectCount(Scene9::kHandSlot), 3);
    EXPECT_EQ(ctx_->meshObjectCount(Scene9::kCartSlot), 3);
    // The glow target's edge is clamped, and so is the texture that was bound when init set the
    // wrap for the first time, before it made the glow target (another scene's).
    glBindTexture(GL_TEXTURE_2D, ctx_->textureName(Scene9::kGlowTarget));
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(sharedTargetWrap_, GL_CLAMP_TO_EDGE)
        << "the texture bound before the glow target was made was not clamped";
    // The values the draw sets by name reach the programs' declarations.
    for (const auto& [program, name] : {std::pair{Scene9::kWaterProgram, "Reduction"},
                                        std::pair{Scene9::kWaterProgram + 1, "alpha2"},
                                        std::pair{Scene9::kWaterProgram + 1, "alpha3"},
                                        std::pair{Scene9::kWaterProgram + 1, "res"}})
        EXPECT_FALSE(isNull(findShaderParameter(ctx_->programHandle(program), name))) << name;
}

TEST_F(WaterDropSceneGlTest, FramesAcrossTheSpanRenderCleanlyAndShowAPicture) {
    // The meshes, each drawing as it draws itself and scatters, the last one's sparks, the close.
    ScenePictures previous;
    for (double t :
         {0.5, 3.0, 6.0, 9.0, 12.0, 16.0, 20.0, 24.0, 28.0, 33.0, 38.0, 42.5, 44.8, 47.0, 50.3}) {
        SCOPED_TRACE(t);
        FrameState fs;
        const int framesBefore = scene_->frameCounter;
        ctx_->fieldOfViewOffset = 3.0;
        ctx_->cubeTexture = 77;
        markPictures();
        markGlowTargets({{Scene9::kGlowTarget, 256}, {1003, 128}});
        expectClean(frameAt(t, &fs));
        expectGlowTargetsDrawn({{Scene9::kGlowTarget, 256}, {1003, 128}});
        EXPECT_EQ(scene_->frameCounter, framesBefore + 1);
        EXPECT_NEAR(fs.aux, t, 1e-9);
        EXPECT_EQ(fs.finished[Scene9::kSlot], 0);
        // What the next scene finds in the context is as it was, or the plain default.
        EXPECT_EQ(ctx_->fieldOfViewOffset, 3.0);
        EXPECT_EQ(ctx_->cubeTexture, 77);
        EXPECT_EQ(ctx_->onlyObject, -1);
        EXPECT_EQ(ctx_->objectTransform.angle, 0.0);
        EXPECT_EQ(ctx_->objectTransform.position.z, 0.0f);
        EXPECT_EQ(ctx_->objectTransform.scale.x, 1.0f);
        EXPECT_EQ(ctx_->aspectFactor, 1.0);
        EXPECT_LE(scene_->dropCount, Scene9::kDropCapacity);

        const ScenePictures now = freshPictures(previous);
        const PictureStats picture = pictureStats(now.pass, kWidth, kHeight, kWidth);
        EXPECT_GT(picture.brightest, 0.2);
        EXPECT_GT(picture.spread, 0.01);
        if (t > 1.0 && t < 48.0) {
            const PictureStats screen = pictureStats(now.window, kWidth, kHeight, kWidth);
            EXPECT_GT(screen.brightest, 0.2);
            EXPECT_GT(screen.spread, 0.02);
        }
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        previous = now;
    }
    ctx_->fieldOfViewOffset = 0.0;
    ctx_->cubeTexture = -1;
}

TEST_F(WaterDropSceneGlTest, EveryFrameStepsTheFluidAndTheFishOnce) {
    // Frames played whole from 10 s with steps of 0.02 s, against the solver stirred at its two
    // cells and stepped once a frame with viscosity 0.0045 and the frame's step, and the fish
    // carried through it once a frame.
    FluidGrid fluid = scene_->fluid;
    std::vector<DriftParticle> fish(std::begin(scene_->particles), std::end(scene_->particles));
    double t = 10.0;
    scene_->localTime = t;
    FrameState fs;
    fs.started[Scene9::kSlot] = 1;
    fs.finished[Scene9::kSlot - 1] = 1;
    for (int frame = 0; frame < 4; ++frame) {
        double step = 0.02;
        expectClean(gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, &fs); }));
        t += 1.118 * 0.02;
        const double u1 = 15.5 * std::sin(3.0 * t), v1 = 15.5 * std::cos(3.0 * t);
        const double u2 = 5.5 * std::sin(2.0 * t), v2 = 5.5 * std::cos(2.3 * t);
        const double viscosity = 0.0045, dt = 0.02;
        fluid.setVelocity(40, 40, &u1, &v1);
        fluid.setVelocity(10, 10, &u2, &v2);
        fluid.step(&viscosity, &dt);
        const float s = float(dt);
        for (DriftParticle& p : fish) {
            p.position = p.position + p.flow * s;
            p.drift = p.drift + p.driftSpeed * s;
            p.position = p.position + (p.drift - p.position) * 0.04f;
            p.flow = p.flow + p.acceleration * s;
            const int cx = int(0.5 * p.position.x + 5.0), cy = int(0.5 * p.position.y + 5.0);
            const double u = *fluid.velocityU(cx, cy), v = *fluid.velocityV(cx, cy);
            p.flow = TaggedVec4{1, float(50.0 * u), float(50.0 * v), float(10.0 * v - 20.0 * u)};
        }
    }
    EXPECT_TRUE(scene_->fluid.u == fluid.u && scene_->fluid.v == fluid.v)
        << "the fluid was not stirred and stepped once a frame";
    float farthest = 0.0f;
    for (int i = 0; i < Scene9::kParticleCount; ++i) {
        const TaggedVec4 d = scene_->particles[i].drift - fish[size_t(i)].drift;
        const TaggedVec4 p = scene_->particles[i].position - fish[size_t(i)].position;
        farthest =
            std::max({farthest, std::fabs(d.x), std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    EXPECT_LT(farthest, 1e-4f) << "the fish were not carried once a frame";
}

TEST_F(WaterDropSceneGlTest, TheFishAfterTheFirstMurkTakeItsSprite) {
    // The fish texture is bound once, before the school, and every tenth fish's murk binds the
    // soft sprite, which stays bound: only the first fish is drawn with the fish texture. At 24 s,
    // with the school laid out in a block where the camera looks (each frame from the same
    // school and fluid), a white fish texel darkens the picture where a black one leaves it: the
    // two differ over the first fish alone, a few pixels.
    const std::vector<DriftParticle> kept(std::begin(scene_->particles),
                                          std::end(scene_->particles));
    const FluidGrid fluid = scene_->fluid;
    const double t = 24.0;
    const CameraPose camera = Scene9::cameraAt(t);
    const TaggedVec4 middle = camera.eye + (camera.centre - camera.eye) * 0.6f;
    std::vector<DriftParticle> school = kept;
    for (int i = 0; i < Scene9::kParticleCount; ++i) {
        DriftParticle& p = school[size_t(i)];
        p.position =
            middle + TaggedVec4{1, 1.5f * float(i % 25 - 12), 0.0f, 1.5f * float(i / 25 - 10)};
        p.drift = p.position;
        p.flow = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
    }
    const auto passWith = [&](uint8_t level) {
        std::copy(school.begin(), school.end(), scene_->particles);
        scene_->fluid = fluid;
        const uint8_t texel[4] = {level, level, level, 255};
        return withOneTexelTexture(Scene9::kFishTexture, texel, [&] {
            FrameState fs;
            expectClean(frameAt(t, &fs));
            return readPassTarget();
        });
    };
    const std::vector<uint8_t> black = passWith(0);
    const std::vector<uint8_t> white = passWith(255);
    std::copy(kept.begin(), kept.end(), scene_->particles);
    const int differing = countPixels(
        white, kSceneTargetSide, {0, 0, kWidth, kHeight}, [&](int x, int y, const uint8_t* p) {
            const uint8_t* q = &black[(size_t(y) * kSceneTargetSide + x) * 4];
            return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 6;
        });
    EXPECT_GT(differing, 0) << "the first fish is not drawn with the fish texture";
    EXPECT_LT(differing, 300) << "fish after the first are drawn with the fish texture";
}

TEST_F(WaterDropSceneGlTest, EachLayerDrawsWithTheTextureItFinds) {
    // A layer that names no texture draws with the one bound before it. Each case: a layer, a
    // time it shows at, the table texture it must (or must not) be drawn with, and its pixels in
    // the pass picture: the picture with the layer against the same frame without it, with that
    // texture a white texel and every other candidate a black one.
    struct Case {
        const char* layer;
        double t;
        int32_t texture;
        bool drawnWithIt;
    };
    // The drops name none: while the meshes are drawn they take the projected light the meshes
    // leave bound (their decal), not the soft sprite.
    const Case cases[] = {
        {"the drops, in the meshes' light", 22.0, Scene9::kWarmBlobTexture, true},
        {"the drops, in the soft sprite", 22.0, Scene9::kGlowSpriteTexture, false},
    };
    const std::vector<int32_t> candidates = {Scene9::kWarmBlobTexture, Scene9::kGlowSpriteTexture};
    const uint8_t whiteTexel[4] = {255, 255, 255, 255}, blackTexel[4] = {0, 0, 0, 255};
    const GLuint white = oneTexelTexture(whiteTexel), black = oneTexelTexture(blackTexel);
    const std::vector<DriftParticle> kept(std::begin(scene_->particles),
                                          std::end(scene_->particles));
    const FluidGrid fluid = scene_->fluid;
    std::vector<SplinePath> drawings[Scene9::kDrawingCount];
    for (int j = 0; j < Scene9::kDrawingCount; ++j) drawings[j] = scene_->outlines[j];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        // Four places across the middle of the view, 8 apart.
        const CameraPose camera = Scene9::cameraAt(c.t);
        const TaggedVec4 middle = camera.eye + (camera.centre - camera.eye) * 0.5f;
        std::vector<TaggedVec4> places;
        for (int k = 0; k < 4; ++k)
            places.push_back(middle + TaggedVec4{1, 8.0f * (float(k) - 1.5f), 0.0f, 0.0f});
        const std::vector<SplinePath> drops = dropsOnlyAt(c.t, places);
        const auto passWith = [&](bool withLayer) {
            std::copy(kept.begin(), kept.end(), scene_->particles);
            scene_->fluid = fluid;
            for (int j = 0; j < Scene9::kDrawingCount; ++j)
                scene_->outlines[j] = j == 0 && withLayer ? drops : std::vector<SplinePath>{};
            return withStandIn(candidates, black, [&] {
                return withStandIn({c.texture}, white, [&] {
                    FrameState fs;
                    expectClean(frameAt(c.t, &fs));
                    return readPassTarget();
                });
            });
        };
        const std::vector<uint8_t> with = passWith(true);
        EXPECT_GE(scene_->dropCount, 20) << "the outline placed too few drops";
        const std::vector<uint8_t> without = passWith(false);
        const int shown = countPixels(
            with, kSceneTargetSide, {0, 0, kWidth, kHeight}, [&](int x, int y, const uint8_t* p) {
                return std::abs(p[0] - without[(size_t(y) * kSceneTargetSide + x) * 4]) >= 8;
            });
        if (c.drawnWithIt) {
            EXPECT_GE(shown, 400) << c.layer << ": not drawn with this texture";
        } else {
            EXPECT_LE(shown, 4) << c.layer << ": drawn with this texture";
        }
    }
    for (int j = 0; j < Scene9::kDrawingCount; ++j) scene_->outlines[j] = drawings[j];
    std::copy(kept.begin(), kept.end(), scene_->particles);
    scene_->fluid = fluid;
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &black);
}

TEST_F(WaterDropSceneGlTest, TheLastDrawingsSparksStayWithinTheDropsTable) {
    int most = 0;
    for (double t = 41.4; t < 45.3; t += 0.3) {
        SCOPED_TRACE(t);
        FrameState fs;
        expectClean(frameAt(t, &fs));
        ASSERT_LE(scene_->dropCount, Scene9::kDropCapacity);
        most = std::max(most, scene_->dropCount);
    }
    EXPECT_GT(most, 0);
}

TEST_F(WaterDropSceneGlTest, TheNightSkyWaitsForItsFaces) {
    ASSERT_EQ(ctx_->textureName(Scene9::kNightSkyTexture), 0u);
    FrameState fs;
    expectClean(frameAt(5.0, &fs));
    const std::vector<uint8_t> without = readPassTarget();
    for (int i = 0; i < 6; ++i) ctx_->loadJpegTexture(kNightFaces[i], Scene9::kNightSkyTexture + i);
    expectClean(frameAt(5.0, &fs));
    const std::vector<uint8_t> with = readPassTarget();
    EXPECT_GT(pictureDifference(without, with, kWidth, kHeight, kSceneTargetSide), 0.002);
    for (int i = 0; i < 6; ++i) *ctx_->textureEntry(Scene9::kNightSkyTexture + i) = 0;
}

TEST_F(WaterDropSceneGlTest, TheFramePastTheEndDrawsNothingAndEndsTheDemo) {
    FrameState fs;
    fs.finished[Scene9::kSlot - 1] = 1;
    fs.aux = -7.0;
    const int framesBefore = scene_->frameCounter;
    double step = 0.02;
    expectTheFinishingFrameDrawsNothing(&fs, 50.29, &step);
    EXPECT_EQ(scene_->frameCounter, framesBefore + 1);  // the frame that ends the demo is counted
}

}  // namespace
