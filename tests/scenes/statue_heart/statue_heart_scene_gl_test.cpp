// The statue and heart scene drawn whole under a real window and pbuffer, from its generated
// assets: frames in every window of both passes render without GL errors in either context,
// leave the stacks as they found them and draw a fresh picture into the pass target and the
// window; the night sky layer waits for its faces; the heart's glow goes on without its OBJ file
// after a notice; the fluid's light settles to white once and is left so; the frame that hands
// over draws nothing.

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/asset_files.h"
#include "platform/shader_programs.h"
#include "resources/engine_context.h"
#include "scenes/statue_heart/chain_links.h"
#include "scenes/statue_heart/heart_chains.h"
#include "scenes/statue_heart/statue_heart_assets.h"
#include "scenes/statue_heart/statue_heart_scene.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"
#include "tests/support/temp_folder.h"
#include "toolkit/sim/mass_spring.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/asset_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr const char* kNightFaces[6] = {"textures/1night_posx.jpg", "textures/1night_negx.jpg",
                                        "textures/1night_posy.jpg", "textures/1night_negy.jpg",
                                        "textures/1night_posz.jpg", "textures/1night_negz.jpg"};

ProducerList sceneProducers() {
    ProducerList list = contentProducers("statue_heart");
    // The desert's sun and cloud layer, the warm backdrop and the night sky it shares.
    for (const char* folder : {"desert", "shared"}) {
        ProducerList more = contentProducers(folder);
        list.insert(list.end(), more.begin(), more.end());
    }
    return list;
}

// A chain of its own with the same particles and springs as `from` (a system is never copied:
// its springs point into its particles).
void replicateChain(const MassSpringSystem& from, MassSpringSystem* to) {
    to->initChain(from.particleCount);
    const double unit = 1.0;
    to->linkChain(&unit, &unit, &unit);
    to->particles = from.particles;
    for (size_t i = 0; i < to->springs.size(); ++i) {
        Spring spring = from.springs[i];
        spring.particleA = to->springs[i].particleA;
        spring.particleB = to->springs[i].particleB;
        to->springs[i] = spring;
    }
    to->substep = from.substep;
}

class StatueHeartSceneGlTest : public SceneGlSuite<StatueHeartScene> {
  protected:
    static void SetUpTestSuite() {
        openSuite(sceneProducers(), "statue and heart", kWidth, kHeight);
        if (!setupError_.empty()) return;
        using S = StatueHeartScene;
        for (int program : {S::kStatueProgram, S::kOldHandProgram, S::kClockProgram,
                            S::kShellProgram, S::kChainProgram, S::kInnerHeartProgram,
                            S::kHeartProgram, S::kHeartGlowProgram, S::kVesselProgram})
            requireCompiled({program, program + 1});
        requireCompiled({S::kGlowBlurProgram, S::kSecondGlowBlurProgram});
    }
    static void TearDownTestSuite() { closeSuite(); }

    // One frame at local time t (reached by a small step), checked.
    FrameCheck frameAt(StatueHeartScene* scene, double t, FrameState* fs) {
        scene->localTime = t - 0.02;
        double step = 0.02 / StatueHeartScene::timeShapingFactor(scene->localTime) /
                      StatueHeartScene::advanceRate(scene->localTime);
        return gl_.checkFrame([&] { scene->render(&step, &gl_.rc, ctx_, fs); });
    }

    // The pass target after a frame at t played from the chains and the fluid as keepChains found
    // them, so that two such frames differ only in what the test changed between them.
    std::vector<uint8_t> replayedPicture(double t, FrameState* fs) {
        for (size_t c = 0; c < keptChains_.size(); ++c) replicateChain(keptChains_[c], chains()[c]);
        scene_->fluid = keptFluid_;
        scene_->fluidTextureFrozen = keptFluidFrozen_;
        expectClean(SceneGlSuite<StatueHeartScene>::frameAt(t, fs));
        return readPassTarget();
    }
    void keepChains() {
        keptChains_.resize(chains().size());
        for (size_t c = 0; c < keptChains_.size(); ++c)
            replicateChain(*chains()[c], &keptChains_[c]);
        keptFluid_ = scene_->fluid;
        keptFluidFrozen_ = scene_->fluidTextureFrozen;
    }
    std::vector<MassSpringSystem*> chains() {
        std::vector<MassSpringSystem*> all;
        for (int k = 0; k < StatueHeartScene::kHangingChainsUsed; ++k)
            all.push_back(&scene_->hangingChains[k]);
        for (int k = 0; k < StatueHeartScene::kFloatingChainsUsed; ++k)
            all.push_back(&scene_->floatingChains[k]);
        return all;
    }

    // What `draw` returns while mesh slot `slot` holds no objects; they are put back afterwards.
    template <class Draw>
    std::vector<uint8_t> withMeshHidden(int slot, Draw draw) {
        std::vector<MeshObject3ds> kept;
        kept.swap(ctx_->meshSlots[slot].objects);
        std::vector<uint8_t> picture = draw();
        kept.swap(ctx_->meshSlots[slot].objects);
        return picture;
    }

  private:
    std::vector<MassSpringSystem> keptChains_;
    FluidGrid keptFluid_;
    bool keptFluidFrozen_ = false;
};

TEST_F(StatueHeartSceneGlTest, InitLoadsWhatTheDrawsUse) {
    using S = StatueHeartScene;
    EXPECT_NE(scene_->heartList, 0u);
    EXPECT_GT(scene_->chainLinkLength, 0.0f);
    for (int f = 0; f < statue_heart_assets::kDoveFrameCount; ++f)
        EXPECT_NE(ctx_->textureName(S::kFirstDoveTexture + f), 0u) << f;
    EXPECT_NE(ctx_->textureName(S::kCopyTexture), 0u);
    // The values set by slot were looked up: a set through them reaches the programs.
    for (int program : {S::kOldHandProgram, S::kShellProgram, S::kHeartProgram,
                        S::kHeartGlowProgram, S::kInnerHeartProgram})
        EXPECT_FALSE(isNull(ctx_->parameterHandle(program, S::kReductionSlot))) << program;
    EXPECT_FALSE(isNull(ctx_->parameterHandle(S::kVesselProgram + 1, S::kCopySamplerSlot)));
    // Every chain that exists was laid, and the saved ones hang where their files put them.
    for (int k = 0; k < S::kHangingChainsUsed; ++k)
        EXPECT_EQ(scene_->hangingChains[k].particleCount, S::kChainParticles);
    for (int k = 0; k < S::kFloatingChainsUsed; ++k)
        EXPECT_EQ(scene_->floatingChains[k].particleCount, S::kChainParticles);
    EXPECT_TRUE(scene_->hangingChains[S::kHangingChainsUsed].particles.empty());
}

TEST_F(StatueHeartSceneGlTest, FramesInEveryWindowRenderCleanlyAndShowAPicture) {
    // The heart half alone, both halves, the statue half, both passes, the closing pass, the
    // cloth: each frame draws into the pass target.
    ScenePictures previous;
    for (double t :
         {-1.0, 6.0, 14.0, 21.0, 30.0, 45.0, 50.0, 60.0, 76.0, 84.0, 88.0, 96.0, 101.0}) {
        SCOPED_TRACE(t);
        FrameState fs;
        fs.started[4] = 1;
        fs.finished[3] = 1;
        const int framesBefore = scene_->frameCounter;
        markPictures();
        expectClean(frameAt(scene_, t, &fs));
        EXPECT_EQ(scene_->frameCounter, framesBefore + 1);
        EXPECT_NEAR(fs.aux, t, 0.01);
        const ScenePictures now = freshPictures(previous);
        const PictureStats picture = pictureStats(now.pass, kWidth, kHeight, kWidth);
        EXPECT_GT(picture.brightest, 0.1);
        EXPECT_GT(picture.spread, 0.01);
        // On screen the lit parts cover a good part of the window, however dark the moment.
        EXPECT_GT(litShare(now.window, kWidth, {0, 0, kWidth, kHeight}, 0.05), 0.03);
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
        previous = now;
    }
}

TEST_F(StatueHeartSceneGlTest, TheNightSkyWaitsForItsFaces) {
    FrameState fs;
    fs.started[4] = 1;
    fs.finished[3] = 1;
    ASSERT_EQ(ctx_->textureName(StatueHeartScene::kNightSkyTexture), 0u);
    expectClean(frameAt(scene_, 3.0, &fs));
    const std::vector<uint8_t> without = readPassTarget();
    for (int i = 0; i < 6; ++i)
        ctx_->loadJpegTexture(kNightFaces[i], StatueHeartScene::kNightSkyTexture + i);
    expectClean(frameAt(scene_, 3.0, &fs));
    const std::vector<uint8_t> with = readPassTarget();
    EXPECT_GT(pictureDifference(without, with, kWidth, kHeight, kSceneTargetSide), 0.0005);
}

TEST_F(StatueHeartSceneGlTest, TheFluidsLightSettlesToWhiteOnce) {
    // The first frame past the fluid's ten seconds makes its light white in every channel, over
    // whatever the texture held (marked here); the frames after it leave the texture alone.
    using S = StatueHeartScene;
    constexpr int kSide = S::kFluidSide;
    const auto readLight = [&] { return readTableTexture(S::kFluidTexture, kSide); };
    FrameState fs;
    fs.started[4] = 1;
    fs.finished[3] = 1;
    scene_->fluidTextureFrozen = false;
    gl_.markTexture(ctx_, S::kFluidTexture, kSide, kSide);
    expectClean(frameAt(scene_, S::kStatueHalfFrom + 10.05, &fs));
    EXPECT_TRUE(scene_->fluidTextureFrozen);
    const std::vector<uint8_t> light = readLight();
    int notWhite = 0;
    for (size_t i = 0; i < light.size(); i += 4)
        for (int c = 0; c < 3; ++c) notWhite += light[i + c] != 255;
    EXPECT_EQ(notWhite, 0);

    gl_.markTexture(ctx_, S::kFluidTexture, kSide, kSide);
    expectClean(frameAt(scene_, S::kStatueHalfFrom + 10.6, &fs));
    EXPECT_EQ(targetMarkerTexels(readLight(), kSide, kSide, kSide), kSide * kSide);
}

TEST_F(StatueHeartSceneGlTest, TheFinishingFrameDrawsNothing) {
    FrameState fs;
    fs.finished[3] = 1;
    fs.aux = -7.0;
    const int framesBefore = scene_->frameCounter;
    double step = 0.1;
    expectTheFinishingFrameDrawsNothing(&fs, 103.45, &step);
    EXPECT_EQ(scene_->frameCounter, framesBefore);
}

TEST_F(StatueHeartSceneGlTest, GoesOnWithoutItsHeartFile) {
    // The same assets without the OBJ heart: a notice that names it, no display list, and frames
    // that use it still draw.
    TempFolder folder("statue_no_heart");
    const fs::path copy = folder.path() / "tree";
    fs::copy(assets_->root(), copy, fs::copy_options::recursive);
    fs::remove(copy / "meshes" / "heart.obj");
    setAssetRoot(copy);
    StatueHeartScene* scene = new StatueHeartScene();
    testing::internal::CaptureStderr();
    scene->init(ctx_);
    const std::string messages = testing::internal::GetCapturedStderr();
    const std::string notice = "Obj: \"" + std::string(statue_heart_assets::kHeartObj) + "\": ";
    size_t notices = 0;
    for (size_t at = messages.find(notice); at != std::string::npos;
         at = messages.find(notice, at + 1))
        ++notices;
    EXPECT_EQ(notices, 1u) << messages;
    EXPECT_EQ(scene->heartList, 0u);
    EXPECT_TRUE(scene->heartMesh.groups.empty());
    FrameState fs;
    fs.started[4] = 1;
    fs.finished[3] = 1;
    for (double t : {12.0, 30.0, 80.0}) {
        SCOPED_TRACE(t);
        expectClean(frameAt(scene, t, &fs));
    }
    delete scene;
    setAssetRoot(assets_->root());
}

TEST_F(StatueHeartSceneGlTest, TheClosingPassWritesNoLight) {
    // The closing pass writes the camera and the object filters only: the mosque is lit by the
    // light pose the frame already holds, and the frames that run the closing pass alone leave
    // it as they found it.
    FrameState fs;
    fs.started[4] = 1;
    fs.finished[3] = 1;
    for (double t : {95.0, 101.0}) {
        SCOPED_TRACE(t);
        CameraPose light;
        light.set(3.0, -7.0, 52.0, 1.0, 2.0, 40.0, 0.0, 0.0, 1.0);
        ctx_->lightPose = light;
        expectClean(frameAt(scene_, t, &fs));
        ASSERT_FALSE(StatueHeartScene::mainPassRuns(scene_->localTime));
        for (const auto& [was, is] : {std::pair{light.eye, ctx_->lightPose.eye},
                                      std::pair{light.centre, ctx_->lightPose.centre},
                                      std::pair{light.up, ctx_->lightPose.up}}) {
            EXPECT_EQ(is.x, was.x);
            EXPECT_EQ(is.y, was.y);
            EXPECT_EQ(is.z, was.z);
        }
    }
}

TEST_F(StatueHeartSceneGlTest, TheClocksFaceLiesBehindTheHeartOfRock) {
    // The clock's face is drawn before the clock and the heart of rock and writes no depth: the
    // rock, drawn around everything until u = 43.07, is drawn over it. With the face's texture
    // made clear, the picture is the same while the rock stands, and changes once it has gone.
    FrameState fs;
    fs.started[4] = 1;
    fs.finished[3] = 1;
    const auto picture = [&](double u) {
        expectClean(
            SceneGlSuite<StatueHeartScene>::frameAt(StatueHeartScene::kStatueHalfFrom + u, &fs));
        return readPassTarget();
    };
    struct Case {
        double u;
        bool rockStands;
    };
    for (const Case& c :
         {Case{37.0, true}, Case{39.5, true}, Case{42.0, true}, Case{43.5, false}}) {
        SCOPED_TRACE(c.u);
        const std::vector<uint8_t> withFace = picture(c.u);
        const uint8_t clear[4] = {0, 0, 0, 0};
        const std::vector<uint8_t> withoutFace = withOneTexelTexture(
            StatueHeartScene::kClockFaceTexture, clear, [&] { return picture(c.u); });
        const double difference =
            pictureDifference(withFace, withoutFace, kWidth, kHeight, kSceneTargetSide);
        if (c.rockStands) {
            EXPECT_EQ(difference, 0.0);
        } else {
            EXPECT_GT(difference, 0.001);
        }
    }
}

TEST_F(StatueHeartSceneGlTest, TheRockShellTakesTheTimeAndNoBeat) {
    // The heart half hands the rock's program "Reduction" (t, 0, 0): its seams glow at their
    // resting level, however strongly the heart beats.
    FrameState fs;
    fs.started[4] = 1;
    fs.finished[3] = 1;
    for (double t : {4.28, 10.58, 16.88}) {
        SCOPED_TRACE(t);
        ASSERT_GT(heartBeat(t), 0.5);
        expectClean(SceneGlSuite<StatueHeartScene>::frameAt(t, &fs));
        // The value the program holds, read from its linked combination.
        bindShaderProgram(ctx_->programHandle(StatueHeartScene::kShellProgram));
        bindShaderProgram(ctx_->programHandle(StatueHeartScene::kShellProgram + 1));
        enableShaderStage(ShaderStage::Vertex);
        enableShaderStage(ShaderStage::Fragment);
        const GLuint object = currentShaderProgramObject();
        GLfloat reduction[3] = {-1.0f, -1.0f, -1.0f};
        if (object != 0)
            glGetUniformfv(object, glGetUniformLocation(object, "Reduction"), reduction);
        disableShaderStage(ShaderStage::Fragment);
        disableShaderStage(ShaderStage::Vertex);
        ASSERT_NE(object, 0u);
        EXPECT_EQ(reduction[0], float(t));
        EXPECT_EQ(reduction[1], 0.0f);
        EXPECT_EQ(reduction[2], 0.0f);
        EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
    }
}

TEST_F(StatueHeartSceneGlTest, TheCityAndTheCloudsDarkenTheSunBehindThem) {
    // The sun is added first; the city and then the clouds darken what lies behind them. The sun's
    // light in the picture (with its sprite opaque white, less with it clear) is what the layers
    // after it leave of it: a darkening layer made opaque takes a share of it away where it
    // covers the sun, and none if it were drawn before the sun. At 94.43 s only the closing pass
    // draws, its sky lit and its sun at full strength.
    using S = StatueHeartScene;
    FrameState fs;
    fs.finished[3] = 1;
    const uint8_t clear[4] = {0, 0, 0, 0}, white[4] = {255, 255, 255, 255};
    const auto sunLight = [&](int darkLayer, const uint8_t(&darkTexel)[4]) {
        const auto picture = [&](const uint8_t(&sunTexel)[4]) {
            return withOneTexelTexture(S::kSunTexture, sunTexel, [&] {
                return withOneTexelTexture(darkLayer, darkTexel, [&] {
                    expectClean(SceneGlSuite<S>::frameAt(94.43, &fs));
                    return readPassTarget();
                });
            });
        };
        return pictureDifference(picture(white), picture(clear), kWidth, kHeight, kSceneTargetSide);
    };
    for (int darkLayer : {S::kCityTexture, S::kCloudTexture}) {
        SCOPED_TRACE(darkLayer);
        const double open = sunLight(darkLayer, clear);
        const double covered = sunLight(darkLayer, white);
        EXPECT_GT(open, 0.01);
        EXPECT_LT(covered, 0.7 * open) << "the layer does not darken the sun";
    }
}

TEST_F(StatueHeartSceneGlTest, TheChainsTakeOneStepOfTheFrameEachFrame) {
    // A frame of the heart half moves every chain as its system moves when its ends are put
    // where the frame holds them, it is stepped once by the frame's step and its ends are put
    // back.
    using S = StatueHeartScene;
    FrameState fs;
    fs.started[4] = 1;
    fs.finished[3] = 1;
    struct Chain {
        MassSpringSystem* played;
        const TaggedVec4* ends;
        ChainPins (*pins)(int, double, const TaggedVec4&, const TaggedVec4&);
        int k;
    };
    std::vector<Chain> chains;
    for (int k = 0; k < S::kHangingChainsUsed; ++k)
        chains.push_back({&scene_->hangingChains[k], scene_->hangingPins[k], hangingChainPins, k});
    for (int k = 0; k < S::kFloatingChainsUsed; ++k)
        chains.push_back(
            {&scene_->floatingChains[k], scene_->floatingPins[k], floatingChainPins, k});
    std::vector<MassSpringSystem> stepped(chains.size());
    for (size_t c = 0; c < chains.size(); ++c) replicateChain(*chains[c].played, &stepped[c]);
    expectClean(frameAt(scene_, 5.0, &fs));
    const double t = scene_->localTime;
    for (size_t c = 0; c < chains.size(); ++c) {
        SCOPED_TRACE(c);
        const ChainPins pins = chains[c].pins(chains[c].k, t, chains[c].ends[0], chains[c].ends[1]);
        pinChain(&stepped[c], pins);
        stepped[c].stepChain(&scene_->shapedDelta);
        pinChain(&stepped[c], pins);
        int apart = 0;
        for (int i = 0; i < stepped[c].particleCount; ++i) {
            const TaggedVec4 d =
                chains[c].played->particles[i].position - stepped[c].particles[i].position;
            apart += d.dot(d) == 0.0f ? 0 : 1;
        }
        EXPECT_EQ(apart, 0) << "particles where the frame left the chain elsewhere";
    }
}

// The depth buffer as the first mesh draw of a frame left it, rows bottom-up; empty until then.
std::vector<float> firstMeshDrawDepth;

TEST_F(StatueHeartSceneGlTest, EachPartShowsWhereItIsDrawnAndNowhereElse) {
    // A part drawn in a frame changes the picture when it is taken away (a mesh slot emptied, a
    // family of paths emptied) or changed (a texture made opaque, a camera moved); a part not
    // drawn, or covered by what is drawn after it, leaves the picture as it was, byte for byte. A
    // part added over the picture only brightens it. A case may prepare both frames alike (`base`),
    // and may look at a band of the picture only, or only at the pixels that a further change
    // (`within`) moves in the changed frame. Both frames of a case play from the same chains and
    // fluid.
    using S = StatueHeartScene;
    using Picture = std::vector<uint8_t>;
    using Draw = std::function<Picture()>;
    using Change = std::function<Picture(const Draw&)>;
    FrameState fs;
    fs.finished[3] = 1;
    const uint8_t white[4] = {255, 255, 255, 255};
    const auto meshHidden = [this](int slot) -> Change {
        return [this, slot](const Draw& draw) { return withMeshHidden(slot, draw); };
    };
    const auto pathsEmptied = [this](std::vector<SplinePath*> families) -> Change {
        return [this, families](const Draw& draw) {
            std::vector<std::vector<TaggedVec4>> kept(families.size() * S::kRisingPathCount);
            const auto swapAll = [&] {
                for (size_t f = 0; f < families.size(); ++f)
                    for (int k = 0; k < S::kRisingPathCount; ++k)
                        kept[f * S::kRisingPathCount + k].swap(families[f][k].points);
            };
            swapAll();
            Picture picture = draw();
            swapAll();
            return picture;
        };
    };
    const Change risingPathsEmptied =
        pathsEmptied({scene_->risingPathsA, scene_->risingPathsB, scene_->risingPathsC});
    const Change crestsOpaque = [&](const Draw& draw) {
        std::function<Picture(int)> from = [&](int k) {
            if (k == statue_heart_assets::kCrestCount) return draw();
            return withOneTexelTexture(S::kFirstCrestTexture + k, white,
                                       [&] { return from(k + 1); });
        };
        return from(0);
    };
    const auto opaque = [&](std::vector<int> textures) -> Change {
        return [&, textures](const Draw& draw) {
            const GLuint stand = oneTexelTexture(white);
            Picture picture = withStandIn(textures, stand, draw);
            glDeleteTextures(1, &stand);
            return picture;
        };
    };
    // A frame at t played before the one drawn: the state it leaves is the drawn frame's.
    const auto afterAFrameAt = [&](double t) -> Change {
        return [&, t](const Draw& draw) {
            expectClean(SceneGlSuite<S>::frameAt(t, &fs));
            return draw();
        };
    };
    const auto objectLeftOut = [this](int object) -> Change {
        return [this, object](const Draw& draw) {
            ctx_->excludedObjects = {object};
            Picture picture = draw();
            ctx_->excludedObjects.clear();
            return picture;
        };
    };
    const auto faceShare = [this](float share) -> Change {
        return [this, share](const Draw& draw) {
            ctx_->faceFraction = share;
            return draw();
        };
    };
    // The frame's own camera, which the debug values place (eye (2 x, 2 y, 10)), moved.
    const auto frameCameraMoved = [&](double x) -> Change {
        return [&, x](const Draw& draw) {
            fs.debugX = x;
            Picture picture = draw();
            fs.debugX = 0.0;
            return picture;
        };
    };
    const Change nightFacesLoaded = [&](const Draw& draw) {
        if (ctx_->textureName(S::kNightSkyTexture) != 0) return draw();
        for (int i = 0; i < 6; ++i) ctx_->loadJpegTexture(kNightFaces[i], S::kNightSkyTexture + i);
        Picture picture = draw();
        for (int i = 0; i < 6; ++i) {
            GLuint* name = ctx_->textureEntry(S::kNightSkyTexture + i);
            glDeleteTextures(1, name);
            *name = 0;
        }
        return picture;
    };
    const Change noHeartList = [this](const Draw& draw) {
        const GLuint list = scene_->heartList;
        scene_->heartList = 0;
        Picture picture = draw();
        scene_->heartList = list;
        return picture;
    };
    // Walk path 0 in place of its own: nothing, or a short line 1 unit behind the heart's centre as
    // the heart half's camera sees it at t and 4 units to its right, inside the square of the
    // heart's glow sprite (6.5 units to each side of the centre) and clear of the heart.
    const auto walkPathZero = [this](bool line, double t) -> Change {
        return [this, line, t](const Draw& draw) {
            const CameraPose camera = S::heartHalfCamera(t);
            TaggedVec4 forward = camera.centre - camera.eye;
            forward.normalize();
            TaggedVec4 right = forward.cross(camera.up);
            right.normalize();
            const TaggedVec4 up = right.cross(forward);
            const TaggedVec4 middle = kHeartCentre + forward * 1.0f + right * 4.0f;
            const TaggedVec4 ends[2] = {middle - up * 0.5f, middle + up * 0.5f};
            std::vector<float>& points = scene_->walkLineVertices;
            const size_t size = points.size();
            const int first = scene_->walkLineFirst[0], count = scene_->walkLineCount[0];
            scene_->walkLineFirst[0] = int(size / 3);
            scene_->walkLineCount[0] = line ? 2 : 0;
            for (const TaggedVec4& p : ends) points.insert(points.end(), {p.x, p.y, p.z});
            Picture picture = draw();
            points.resize(size);
            scene_->walkLineFirst[0] = first;
            scene_->walkLineCount[0] = count;
            return picture;
        };
    };
    const Change none = [](const Draw& draw) { return draw(); };
    // The changes one inside the other, the first outermost.
    const auto all = [](std::vector<Change> changes) -> Change {
        return [changes](const Draw& draw) {
            std::function<Picture(size_t)> from = [&](size_t k) {
                return k == changes.size() ? draw() : changes[k]([&] { return from(k + 1); });
            };
            return from(0);
        };
    };
    // In place of the picture, the depth buffer as the closing picture's first mesh draw, its
    // building, leaves it, with the building left out: what the layers before it wrote.
    const Change depthFoundByTheBuilding = [&](const Draw& draw) {
        firstMeshDrawDepth.clear();
        ctx_->drawHook = [](EngineContext*, int32_t) {
            if (!firstMeshDrawDepth.empty()) return;
            firstMeshDrawDepth.resize(size_t(kWidth) * kHeight);
            glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT,
                         firstMeshDrawDepth.data());
        };
        ctx_->drawHookOn = true;
        objectLeftOut(1)(draw);
        ctx_->drawHookOn = false;
        ctx_->drawHook = nullptr;
        Picture depth(size_t(kSceneTargetSide) * kHeight * 4, 0);
        for (int y = 0; y < kHeight && !firstMeshDrawDepth.empty(); ++y)
            for (int x = 0; x < kWidth; ++x)
                if (firstMeshDrawDepth[size_t(y) * kWidth + x] == 1.0f)
                    std::fill_n(&depth[4 * (size_t(y) * kSceneTargetSide + x)], 3, uint8_t{255});
        return depth;
    };
    // ShowsInSeamsOnly: it shows in less than a tenth of the pixels looked at. FindsNoDepth: the
    // frame's picture is the depth buffer (white where it is clear) and all of it is clear.
    enum class Expect { Shows, Hidden, OnlyBrightens, ShowsInSeamsOnly, FindsNoDepth };
    struct Case {
        const char* what;
        double t;
        Change change;
        Expect expect;
        Change base = nullptr;
        Change within = nullptr;
        double left = 0.0, right = 1.0;  // the band looked at, in shares of the width
    };
    const Case cases[] = {
        {"the mosque of the closing picture", 94.43, meshHidden(S::kMosqueSlot), Expect::Shows},
        {"the rocks no section of the heart half draws", 5.0, meshHidden(S::kRocksSlot),
         Expect::Hidden},
        {"the heart of flesh before 19.5 s", 12.0, meshHidden(S::kInnerHeartSlot), Expect::Shows},
        // At 5 s the clasp lies out of view: what shows is the links along the chains.
        {"the link mesh: the chains' links, each a draw of it", 5.0, meshHidden(S::kChainLinkSlot),
         Expect::Shows},
        {"the link mesh: the chains' links, the clasp's and the last", 12.0,
         meshHidden(S::kChainLinkSlot), Expect::Shows},
        {"the link mesh: the chains' links, the glass vessels' and the last", 18.05,
         meshHidden(S::kChainLinkSlot), Expect::Shows},
        {"the link mesh: the chains' links, the flesh vessels' and the last", 45.0,
         meshHidden(S::kChainLinkSlot), Expect::Shows},
        // Their ribbons are thinner than a pixel of this picture: what shows is the lines.
        {"the rising paths' lines", 5.0, risingPathsEmptied, Expect::Shows},
        {"the crest textures no sprite binds", 12.0, crestsOpaque, Expect::Hidden},
        {"the crest textures no sprite binds", 16.0, crestsOpaque, Expect::Hidden},
        {"the closing picture across the whole width as it fades in: the city in "
         "the left band",
         90.0, opaque({S::kCityTexture}), Expect::Shows, nullptr, nullptr, 0.0, 0.15},
        {"the closing picture's building after a frame of the statue half", 90.0, objectLeftOut(1),
         Expect::Shows, afterAFrameAt(90.0)},
        // With the building left out, its draw leaves the depth buffer as the trees left it.
        {"the trees, which the mosque covers", 84.43 + 2.24, none, Expect::FindsNoDepth,
         depthFoundByTheBuilding},
        // Only the seams between the rock's slabs, which its layers leave open, show the rock.
        {"the rock under its opaque layers", 12.0, opaque({S::kStoneTexture}),
         Expect::ShowsInSeamsOnly, nullptr, meshHidden(S::kHeartShellSlot)},
        {"the night sky in the frame camera's view", 0.0, frameCameraMoved(0.5), Expect::Shows,
         nightFacesLoaded},
        {"the heart's outline in the frame camera's view", 4.0, frameCameraMoved(0.5),
         Expect::Shows},
        {"a line behind the heart's glow sprite", 14.0, walkPathZero(true, 14.0), Expect::Hidden,
         walkPathZero(false, 14.0)},
        {"the glass vessels while the statue half plays", S::kStatueHalfFrom + 1.0,
         pathsEmptied({scene_->risingPathsA}), Expect::Shows},
        // Without the glass vessels and the heart of flesh, nothing else looks through the copy or
        // hides the glass heart; the frame before sets the beat the vessels of flesh take.
        {"the glass heart, added over the picture", 30.0, noHeartList, Expect::OnlyBrightens,
         all({afterAFrameAt(30.0), pathsEmptied({scene_->risingPathsA}),
              meshHidden(S::kInnerHeartSlot)})},
        // At u = 0.1 the statue half leaves clamp(5u) = half the faces.
        {"the heart half's meshes in the share of faces the statue half left",
         S::kStatueHalfFrom + 0.1, faceShare(0.5f), Expect::Shows, faceShare(1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.t));
        const Change& base = c.base ? c.base : none;
        keepChains();
        const Draw frame = [&] { return replayedPicture(c.t, &fs); };
        const Picture drawn = base(frame);
        const Picture changed = base([&] { return c.change(frame); });
        Picture region;
        if (c.within) region = base([&] { return c.change([&] { return c.within(frame); }); });
        int differing = 0, darkened = 0, looked = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = int(c.left * kWidth); x < int(c.right * kWidth); ++x) {
                const size_t i = 4 * (size_t(y) * kSceneTargetSide + x);
                bool moved = false, in = region.empty(), darker = false;
                for (size_t k = i; k < i + 3; ++k) {
                    moved = moved || drawn[k] != changed[k];
                    darker = darker || drawn[k] < changed[k];
                    in = in || region[k] != changed[k];
                }
                looked += in ? 1 : 0;
                differing += in && moved ? 1 : 0;
                darkened += in && darker ? 1 : 0;
            }
        }
        EXPECT_GT(looked, 0) << "nothing to look at";
        if (c.expect == Expect::FindsNoDepth) {
            int written = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    written += drawn[4 * (size_t(y) * kSceneTargetSide + x)] != 255 ? 1 : 0;
            EXPECT_EQ(written, 0) << "depth written before the mosque";
        } else if (c.expect == Expect::Hidden) {
            EXPECT_EQ(differing, 0) << "it shows";
        } else if (c.expect == Expect::ShowsInSeamsOnly) {
            EXPECT_LT(differing, looked / 10) << "it shows through";
        } else {
            EXPECT_GT(differing, 0) << "it does not show";
        }
        if (c.expect == Expect::OnlyBrightens) {
            EXPECT_EQ(darkened, 0) << "it darkens the picture";
        }
    }
}

TEST_F(StatueHeartSceneGlTest, TheHeartHalfsSpritesShowOverTheTubesCulling) {
    // The tubes leave front faces culled; the two sprites of the glow blob (the vessels' root until
    // 18 s, the heart from 10 s: both at 12 s) face the eye and still show. With the meshes that
    // also sample the blob taken away (the rock, the heart of flesh, and the link mesh of the clasp
    // and of the links along the chains; the chains' thin cores stay), the blob made opaque white
    // rather than clear changes the picture by far more than the cores alone would.
    using S = StatueHeartScene;
    FrameState fs;
    fs.finished[3] = 1;
    const uint8_t clear[4] = {0, 0, 0, 0}, white[4] = {255, 255, 255, 255};
    keepChains();
    const auto picture = [&](const uint8_t(&blob)[4]) {
        return withMeshHidden(S::kHeartShellSlot, [&] {
            return withMeshHidden(S::kInnerHeartSlot, [&] {
                return withMeshHidden(S::kChainLinkSlot, [&] {
                    return withOneTexelTexture(S::kSecondSunTexture, blob,
                                               [&] { return replayedPicture(12.0, &fs); });
                });
            });
        });
    };
    const double difference =
        pictureDifference(picture(white), picture(clear), kWidth, kHeight, kSceneTargetSide);
    EXPECT_GT(difference, 0.02) << "the sprites do not show";
}

// The share of faces each mesh draw of a frame was made with, in order.
std::vector<float> drawnFaceShares;

TEST_F(StatueHeartSceneGlTest, TheClockDrawsTheShareOfFacesTheStatueIsBuiltTo) {
    // At u = 0.1 the statue is drawn with clamp(5u) = half its faces, and nothing sets another
    // share before the clock's three draws, the last meshes of the frame. The pass leaves that
    // share in the context, where the next frame's heart half finds it.
    FrameState fs;
    fs.finished[3] = 1;
    drawnFaceShares.clear();
    ctx_->drawHook = [](EngineContext* ctx, int32_t) {
        drawnFaceShares.push_back(ctx->faceFraction);
    };
    ctx_->drawHookOn = true;
    expectClean(SceneGlSuite<StatueHeartScene>::frameAt(43.43 + 0.1, &fs));
    ctx_->drawHookOn = false;
    ctx_->drawHook = nullptr;
    ASSERT_GE(drawnFaceShares.size(), 4u);
    const std::vector<float> last(drawnFaceShares.end() - 4, drawnFaceShares.end());
    EXPECT_EQ(last, std::vector<float>(4, 0.5f)) << "the statue, then the clock three times";
    EXPECT_EQ(ctx_->faceFraction, 0.5f);
}

}  // namespace
