// The mask and hand scene drawn whole under a real window and pbuffer, from its generated
// assets: frames across its span render without GL errors in either context, leave the stacks
// as they found them, draw a fresh picture into the pass target and the window and leave the
// context as the glass leaves it; the layers of the night sky are left out until its faces
// exist, and drawn once they do; the hand's list is drawn after its time and not before; the
// frame that hands over draws nothing; the traced title comes from the generated picture; the
// grey ribbons cover the coloured ones in their own grey; the layers show where and in the order
// the pass draws them; the motes are nearly white; layers draw with the state the layers before
// them left (blending, texturing, the depth test, the knife's axes, the glow's wrap).

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "resources/engine_context.h"
#include "resources/obj_reader.h"
#include "scenes/mask_hand/mask_hand_assets.h"
#include "scenes/mask_hand/mask_hand_scene.h"
#include "tests/support/scene_gl_harness.h"
#include "tests/support/scene_gl_suite.h"
#include "toolkit/paths/image_contours.h"
#include "toolkit/render/pass_sizes.h"
#include "tools/assetgen/asset_table.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The night sky's faces in the order the faces scene loads them into 1080..1085.
constexpr const char* kNightSky[6] = {
    "textures/1night_posx.jpg", "textures/1night_negx.jpg", "textures/1night_posy.jpg",
    "textures/1night_negy.jpg", "textures/1night_posz.jpg", "textures/1night_negz.jpg",
};

bool writes(const AssetProducer& p, const std::string& fragment) {
    for (const std::string& o : p.outputs)
        if (o.find(fragment) != std::string::npos) return true;
    return false;
}

// The scene's own content, the glow it shares with the desert, and the night sky.
ProducerList sceneProducers() {
    ProducerList list = contentProducers("mask_hand");
    for (AssetProducer& p : contentProducers("desert"))
        if (writes(p, "blob41b")) list.push_back(std::move(p));
    for (AssetProducer& p : contentProducers("shared"))
        if (writes(p, "1night_")) list.push_back(std::move(p));
    return list;
}

void expectVector(const TaggedVec4& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

class MaskHandSceneGlTest : public SceneGlSuite<MaskHandScene> {
  protected:
    static void SetUpTestSuite() {
        openSuite(sceneProducers(), "mask and hand", kWidth, kHeight);
        // The knife's pair, the glass pair and both blur programs.
        if (setupError_.empty()) requireCompiled({2002, 2003, 2004, 2005, 2021, 2023});
        // The glow's wrap as init leaves it, before any frame (the glow pass clamps whatever
        // texture the scene pass left bound).
        if (setupError_.empty()) {
            glBindTexture(GL_TEXTURE_2D, engineContext.textureName(2010));
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &glowWrapAfterInit_[0]);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &glowWrapAfterInit_[1]);
        }
    }
    static void TearDownTestSuite() { closeSuite(); }

    // Renders one frame at local time t and checks what it did to both contexts.
    FrameCheck frameAt(double t) {
        FrameState fs;
        fs.started[MaskHandScene::kSlot] = 1;
        fs.demoTime = 40.0 + t;
        scene_->localTime = t;
        double step = 0.0;
        return gl_.checkFrame([&] { scene_->render(&step, &gl_.rc, ctx_, &fs); });
    }
    void loadNightSky() {
        for (int i = 0; i < 6; ++i) ctx_->loadJpegTexture(kNightSky[i], 1080 + i);
    }
    static inline GLint glowWrapAfterInit_[2] = {};
};

TEST_F(MaskHandSceneGlTest, FramesAcrossTheSpanRenderCleanlyAndShowAPicture) {
    // Without the night sky first (its layers are left out), then with it.
    ScenePictures previous;
    for (int withSky = 0; withSky < 2; ++withSky) {
        if (withSky == 1) loadNightSky();
        const std::vector<double> times =
            withSky == 0 ? std::vector<double>{62.0, 66.0}
                         : std::vector<double>{3.0,  14.0, 24.0, 31.0, 42.0, 50.0, 57.5,
                                               60.5, 62.0, 64.0, 69.0, 73.0, 77.0};
        for (double t : times) {
            SCOPED_TRACE(std::to_string(t) + (withSky ? " with the sky" : " without the sky"));
            const int32_t cubeBefore = ctx_->cubeTexture;
            markPictures();
            expectClean(frameAt(t));
            const ScenePictures now = freshPictures(previous);
            const PictureStats picture = pictureStats(now.pass, kWidth, kHeight, kWidth);
            EXPECT_GT(picture.mean, 0.01);
            EXPECT_GT(picture.spread, 0.01);
            // On screen the lit layers cover a good part of the window (a twentieth at the least,
            // when only the red line crosses the dark).
            EXPECT_GT(litShare(now.window, kWidth, {0, 0, kWidth, kHeight}, 0.05), 0.04);
            EXPECT_EQ(drainErrors(), std::vector<GLenum>{});
            previous = now;

            // What the frame leaves in the context: every object and whole faces again, the
            // glass's placement (axes (−1, 0, 0), (0, 0, −1), (0, 1, 0) at (72, 21.8, −1.27))
            // with its flag cleared, and from the knife's frames on (after 60.7 s, once the
            // night sky exists) its cube, the night sky's first face.
            const bool knife = withSky == 1 && t > 60.7;
            EXPECT_EQ(ctx_->cubeTexture, knife ? 1080 : cubeBefore);
            EXPECT_EQ(ctx_->onlyObject, -1);
            EXPECT_EQ(ctx_->faceFraction, 1.0f);
            const ObjectTransform& placed = ctx_->objectTransform;
            EXPECT_EQ(placed.flag, 0);
            expectVector(placed.firstAxis, -1.0f, 0.0f, 0.0f);
            expectVector(placed.secondAxis, 0.0f, 0.0f, -1.0f);
            expectVector(placed.thirdAxis, 0.0f, 1.0f, 0.0f);
            expectVector(placed.position, 72.0f, 21.8f, -1.27f);
            expectVector(placed.scale, 1.0f, 1.0f, 1.0f);
            EXPECT_EQ(ctx_->fieldOfViewOffset, 0.0);
            EXPECT_EQ(ctx_->quadResolution, 512);
        }
    }
}

TEST_F(MaskHandSceneGlTest, TheHandsListIsDrawnOnlyAfterItsTime) {
    ASSERT_NE(scene_->handList, 0u);
    EXPECT_TRUE(glIsList(scene_->handList));
    // The hand: one face group, 2 to 4 units from the forearm to the finger tips.
    ObjMesh hand;
    std::string error;
    ASSERT_TRUE(hand.load(mask_hand_assets::kHand, &error)) << error;
    ASSERT_FALSE(hand.groups.empty());
    float low = 1e9f, high = -1e9f;
    for (const ObjFace& face : hand.groups.front())
        for (const TaggedVec4& corner : face.corners) {
            low = std::min(low, corner.y);
            high = std::max(high, corner.y);
        }
    EXPECT_GE(high - low, 2.0f);
    EXPECT_LE(high - low, 4.0f);
    // The knife: three objects, each with its own material entry.
    EXPECT_GE(ctx_->meshObjectCount(2000), 3);
    EXPECT_GE(ctx_->meshRemap(2000).size(), 3u);
    // Whether a frame calls the list, told by a stand-in list whose one command writes a white
    // texel into a probe texture: up to 61.5 s it is not called, after that it is.
    const GLuint list = scene_->handList;
    GLuint probe = 0;
    glGenTextures(1, &probe);
    glBindTexture(GL_TEXTURE_2D, probe);
    const uint8_t black[4] = {0, 0, 0, 0}, white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    const GLuint standIn = glGenLists(1);
    glNewList(standIn, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, probe);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glEndList();
    for (const auto& [t, called] : {std::pair{50.0, false}, std::pair{61.5, false},
                                    std::pair{61.55, true}, std::pair{65.0, true}}) {
        SCOPED_TRACE(t);
        glBindTexture(GL_TEXTURE_2D, probe);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, black);
        scene_->handList = standIn;
        expectClean(frameAt(t));
        scene_->handList = list;
        uint8_t texel[4] = {};
        glBindTexture(GL_TEXTURE_2D, probe);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        EXPECT_EQ(texel[0], called ? 255 : 0);
    }
    glDeleteLists(standIn, 1);
    glDeleteTextures(1, &probe);

    // What the hand's list draws shows. The glass samples the last frame's picture: a frame at
    // 60 s (no glass, no knife) first makes that picture the same for every pass at 65 s, which
    // then differ only by the hand.
    const auto passAt65 = [&](GLuint hand) {
        scene_->handList = hand;
        frameAt(60.0);
        frameAt(65.0);
        scene_->handList = list;
        return readPassTarget();
    };
    const std::vector<uint8_t> without = passAt65(0);
    const std::vector<uint8_t> again = passAt65(0);
    const std::vector<uint8_t> withHand = passAt65(list);
    EXPECT_EQ(pictureDifference(without, again, kWidth, kHeight, kSceneTargetSide), 0.0);
    EXPECT_GT(pictureDifference(withHand, without, kWidth, kHeight, kSceneTargetSide), 0.0005);
}

TEST_F(MaskHandSceneGlTest, TheHandOverFrameTouchesNothingOnScreen) {
    FrameState fs;
    double step = 0.1;
    expectTheFinishingFrameDrawsNothing(&fs, 78.49, &step);
}

// The title is thin white lettering: the program's decoder and tracer find its strokes whole
// (most of the bright pixels end up on traced outlines) and init resamples the long ones.
TEST_F(MaskHandSceneGlTest, TheTitleTracesIntoOutlines) {
    int32_t width = 0, height = 0;
    DecodedImage logo = ctx_->loadJpegPixels(mask_hand_assets::kLogo, &width, &height);
    ASSERT_EQ(logo.channels, 3);
    int bright = 0;
    for (size_t i = 0; i < logo.pixels.size(); i += 3) bright += logo.pixels[i] > 200 ? 1 : 0;
    std::vector<SplinePath> traced;
    tracePathsInImage(logo.pixels.data(), &width, &height, &traced);
    int consumed = 0, points = 0, longPaths = 0;
    for (size_t i = 0; i < logo.pixels.size(); i += 3) consumed += logo.pixels[i] == 128 ? 1 : 0;
    for (const SplinePath& p : traced) {
        points += p.count;
        longPaths += p.count > MaskHandScene::kOutlineMinPoints ? 1 : 0;
    }
    EXPECT_GT(bright, 1000);
    EXPECT_EQ(consumed, points);
    EXPECT_GT(consumed, bright * 9 / 10);
    EXPECT_GE(longPaths, 9);  // at least a stroke per letter

    // Outlines of more than 8 points become open and are resampled twice from their traced
    // length L: to trunc(0.2 L) points, then (when that left at least 4) to trunc(1.8 L).
    ASSERT_EQ(scene_->outlinePaths.size(), traced.size());
    for (size_t i = 0; i < traced.size(); ++i) {
        const SplinePath& p = scene_->outlinePaths[i];
        if (traced[i].count <= MaskHandScene::kOutlineMinPoints) {
            EXPECT_EQ(p.count, traced[i].count);
            EXPECT_TRUE(p.closed);
            continue;
        }
        SplinePath measured = traced[i];
        measured.computeArcLength();
        const int first = int(0.2 * measured.arcLength);
        EXPECT_FALSE(p.closed);
        EXPECT_EQ(p.count, first >= 4 ? int(1.8 * measured.arcLength) : first) << i;
    }
}

// Pixels of the pass picture whose red, green and blue all lie within 2 of `grey` (0..255).
int greyPixels(const std::vector<uint8_t>& picture, int grey) {
    return countPixels(picture, kSceneTargetSide, {0, 0, kWidth, kHeight},
                       [grey](int, int, const uint8_t* p) {
                           return std::abs(p[0] - grey) <= 2 && std::abs(p[1] - grey) <= 2 &&
                                  std::abs(p[2] - grey) <= 2;
                       });
}

TEST_F(MaskHandSceneGlTest, TheGreyRibbonsCoverTheColouredOnesInTheirOwnGrey) {
    // The grey ribbons ride above the coloured ones from 37 s, opaque, brightening from black
    // to white by 38.7 s: half a second in they are a grey of 0.3, later white. Where they lie
    // the picture is that grey itself, over a tenth of it.
    struct Case {
        double t;
        int grey;
    };
    for (const Case c : {Case{37.5, 77}, Case{45.0, 255}, Case{50.0, 255}}) {
        SCOPED_TRACE(c.t);
        ASSERT_TRUE(frameAt(c.t).clean());
        EXPECT_GT(greyPixels(readPassTarget(), c.grey), kWidth * kHeight / 10);
    }
}

TEST_F(MaskHandSceneGlTest, LayersShowWhereAndInTheOrderTheyAreDrawn) {
    // The glow texture black inside and lit only in a frame of 11 texels in 64: a dust sprite
    // drawn whole, its texture from edge to edge, shows the frame.
    const uint8_t black[4] = {0, 0, 0, 255}, white[4] = {255, 255, 255, 255};
    const GLuint framed = framedTexture(11, black, white);
    const std::vector<LayerCase> cases = {
        {"the dust, whole sprites", 30.0, {2010}, 60, 5000, {}, false, framed},
        // The city darkens the dust that lies under it.
        {"the dust", 30.0, {2010}, 1, 300, {2012}, false},
        {"the stars", 65.0, {2010}, 60, 500},
    };
    expectLayersShow(cases, [&](double t) { ASSERT_TRUE(frameAt(t).clean()); });
    glDeleteTextures(1, &framed);
}

TEST_F(MaskHandSceneGlTest, TheMotesAddNearlyWhitePoints) {
    // 150 points added in a grey of 0.95 give or take 0.2 until 38 s: at least 0.75 in every
    // channel over whatever lies under them. At 19 s nothing else in view is that bright.
    ASSERT_TRUE(frameAt(19.0).clean());
    const int white = countPixels(readPassTarget(), kSceneTargetSide, {0, 0, kWidth, kHeight},
                                  [](int, int, const uint8_t* p) {
                                      return std::min({p[0], p[1], p[2]}) >= 191;
                                  });
    EXPECT_GE(white, 40) << "too few motes show";
}

// ---- What a layer takes over from the layers drawn before it ----

// Whether a channel of two pixels (their four bytes) differs by `by` or more.
bool channelsMoved(const uint8_t* a, const uint8_t* b, int by) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) >= by) return true;
    return false;
}

// Whether a channel of `a` lies `by` or more below the same channel of `b`.
bool darkerIn(const uint8_t* a, const uint8_t* b, int by) {
    for (int c = 0; c < 3; ++c)
        if (a[c] + by <= b[c]) return true;
    return false;
}

// An orange that no layer of the dusk draws, for the fish.
constexpr uint8_t kFishTexel[4] = {200, 100, 50, 255};

bool isBlack(const uint8_t* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// A state a layer takes over, told by two frames at the same time that differ in one thing: the
// pixels that pass `shows` (of the first frame's pass picture and the second's, side by side)
// number `least` or more; those that pass `wrong`, if given, `most` or fewer.
struct CarriedCase {
    const char* what;  // the failure messages name it
    double t;
    std::function<std::vector<uint8_t>(double t, bool second)> picture;
    std::function<bool(const uint8_t* first, const uint8_t* second)> shows;
    int least;
    std::function<bool(const uint8_t* first, const uint8_t* second)> wrong = nullptr;
    int most = 0;
};

TEST_F(MaskHandSceneGlTest, LayersDrawWithTheStateTheLayersBeforeThemLeft) {
    // The clamp of init falls on the texture bound before the scene loads its own: the glow
    // leaves init with GL's wrap. (Its edges are black, so no picture tells the two apart.)
    EXPECT_EQ(glowWrapAfterInit_[0], GL_REPEAT);
    EXPECT_EQ(glowWrapAfterInit_[1], GL_REPEAT);

    loadNightSky();
    const uint8_t blackTexel[4] = {0, 0, 0, 255}, whiteTexel[4] = {255, 255, 255, 255};
    const GLuint black = oneTexelTexture(blackTexel), white = oneTexelTexture(whiteTexel);
    const GLuint fishColour = oneTexelTexture(kFishTexel);
    const auto pass = [&](double t) {
        EXPECT_TRUE(frameAt(t).clean());
        return readPictures().pass;
    };
    // The textures of the layers that darken what lies under them: the city, the house front,
    // the photographs and the title's back. Black, they leave everything as it is.
    const std::vector<int32_t> darkening = {2011, 2012, 2013, 2014, 2015, 2022};
    std::vector<int32_t> fishFrames;
    for (int i = 0; i < 20; ++i) fishFrames.push_back(2030 + i);
    // Pixels where the ribbon cars show, white (255) on black: those that their texture in
    // white rather than black changes.
    const auto carPixels = [&](double t) {
        const std::vector<uint8_t> dark = withStandIn({2021}, black, [&] { return pass(t); });
        const std::vector<uint8_t> lit = withStandIn({2021}, white, [&] { return pass(t); });
        std::vector<uint8_t> cars(dark.size(), 0);
        for (size_t i = 0; i < dark.size(); i += 4)
            if (channelsMoved(&dark[i], &lit[i], 10)) std::fill_n(&cars[i], 3, uint8_t{255});
        return cars;
    };

    const std::vector<CarriedCase> cases = {
        // The fish draw white with blending off, as the first tree left it: where they show, the
        // picture is their texture's own colour. (At this size the ribbons hide the fish that
        // swim off; those still at their tips show.)
        {"the fish, white and unblended", 21.0,
         [&](double t, bool second) {
             return withStandIn(darkening, black, [&] {
                 return withStandIn(fishFrames, second ? fishColour : black,
                                    [&] { return pass(t); });
             });
         },
         [](const uint8_t* a, const uint8_t* b) {
             return channelsMoved(a, b, 1) && !channelsMoved(b, kFishTexel, 2);
         },
         3,
         [](const uint8_t* a, const uint8_t* b) {
             return channelsMoved(a, b, 1) && channelsMoved(b, kFishTexel, 2);
         },
         0},
        // The scribbles keep the city's darkening and its texture: with the city's texel white
        // rather than black they darken what lies under them by their grey alone, 0.0007 j or
        // 0.6 j / 1500 (a fifth at the most), in every channel alike. The dust and the sun in
        // white make much of what lies under them white.
        {"the scribbles, darkening in grey by the city's texel", 25.0,
         [&](double t, bool second) {
             return withStandIn({2010}, white, [&] {
                 return withStandIn({2012}, second ? white : black, [&] { return pass(t); });
             });
         },
         [](const uint8_t* a, const uint8_t* b) { return darkerIn(b, a, 3) && !isBlack(b); }, 500,
         [](const uint8_t* a, const uint8_t* b) {
             // Over white and darkened by less than a quarter (the city's own quads darken
             // more): the channels stay as far apart as they were.
             const auto spread = [](const uint8_t* p) {
                 return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
             };
             return std::min({a[0], a[1], a[2]}) >= 250 && darkerIn(b, a, 3) &&
                    std::min({b[0], b[1], b[2]}) >= 191 && spread(b) > spread(a) + 3;
         },
         0},
        // The title's lines take the photographs' factors (ZERO, ONE_MINUS_SRC_COLOR): drawn,
        // they darken the picture and brighten no pixel of it.
        {"the title's lines, darkening", 32.0,
         [&](double t, bool second) {
             std::vector<SplinePath> none;
             if (!second) std::swap(none, scene_->outlinePaths);
             std::vector<uint8_t> picture = pass(t);
             if (!second) std::swap(none, scene_->outlinePaths);
             return picture;
         },
         [](const uint8_t* a, const uint8_t* b) { return darkerIn(b, a, 3); }, 1000,
         [](const uint8_t* a, const uint8_t* b) { return darkerIn(a, b, 3); }, 0},
        // The ribbon cars keep the depth test the ribbons left on: at 41.5 s the ribbons of
        // path 5, the highest, hide some of them, which show once that path is empty.
        {"the ribbon cars in the ribbons' depth test", 41.5,
         [&](double t, bool second) {
             SplinePath& highest = scene_->memberPaths[5];
             const int count = highest.count;
             if (second) highest.count = 0;
             std::vector<uint8_t> cars = carPixels(t);
             highest.count = count;
             return cars;
         },
         [](const uint8_t* a, const uint8_t* b) { return b[0] == 255 && a[0] == 0; }, 50},
        // The spirals draw with blending as the ribbons left it, off: opaque, they darken the
        // white grey ribbon where they lie over it. One point short, path 0 has no spirals.
        {"the spirals, unblended", 60.8,
         [&](double t, bool second) {
             SplinePath& path = scene_->memberPaths[0];
             if (second) path.count -= 1;
             std::vector<uint8_t> picture = pass(t);
             if (second) path.count += 1;
             return picture;
         },
         [](const uint8_t* a, const uint8_t* b) { return darkerIn(a, b, 10); }, 50},
        // The knife sets its place, its size, the y of its second axis and the flag; the rest of
        // its axes are the glass's, (−1, 0, 0) and z −1, from the frame before. Put back to the
        // defaults before its frame, it turns the other way.
        {"the knife with the axes the glass left", 63.0,
         [&](double t, bool second) {
             if (second) ctx_->objectTransform = ObjectTransform{};
             return pass(t);
         },
         [](const uint8_t* a, const uint8_t* b) { return channelsMoved(a, b, 10); }, 400},
    };
    // Path 0 as init made it: the frames before 61 s find it unbent, as in the running order.
    scene_->buildMemberPaths();
    for (const CarriedCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.t));
        // Before each picture, what a frame takes over from the one before it made the same: a
        // frame at t bends path 0 as at t, then one at 60 s, which shows no earlier picture,
        // leaves the picture that the knife and the hand show (from 60.7 and 61.5 s).
        const auto settled = [&](bool second) {
            frameAt(c.t);
            frameAt(60.0);
            return c.picture(c.t, second);
        };
        const std::vector<uint8_t> first = settled(false), second = settled(true);
        int shows = 0, wrong = 0;
        for (size_t i = 0; i < first.size(); i += 4) {
            shows += c.shows(&first[i], &second[i]) ? 1 : 0;
            wrong += c.wrong && c.wrong(&first[i], &second[i]) ? 1 : 0;
        }
        EXPECT_GE(shows, c.least) << c.what << ": too few pixels show it";
        if (c.wrong) {
            EXPECT_LE(wrong, c.most) << c.what << ": pixels show otherwise";
        }
    }
    glDeleteTextures(1, &black);
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &fishColour);
}

}  // namespace
