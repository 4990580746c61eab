// The heart half of the second scene pass (t < 53.43): the heart of rock with its glowing
// layers under a night sky, the chains around it, the glowing lines, the rock falling away from
// the heart of flesh inside, and the vessels growing out of it, some of them glass.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "math/easing.h"
#include "resources/engine_context.h"
#include "scenes/common/world_drawing.h"
#include "scenes/statue_heart/heart_chains.h"
#include "scenes/statue_heart/statue_heart_scene.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

double ease(double x) {
    const double p = 1.0;
    return easeCurve(&x, &p);
}

constexpr double kSkyHalfSize = 60.0;
constexpr TaggedVec4 kVesselRoot{1, -0.8f, 6.8f, 0.6f};
constexpr double kLinkSpacing = 0.5;  // scene units between link centres
constexpr int kMaxLinksPerChain = 40;
// Scene units: the length of each link of the clasp at the vessels' root.
constexpr double kClaspLinkLength = 1.1;
constexpr float kHangingTubeRadius = 0.05f;
constexpr float kFloatingTubeRadius = 0.035f;
constexpr double kWalkPointsPerSecond = 90.0;
constexpr float kGlassHeartScale =
    0.93f;  // of the heart's outline, which lies just outside the rock
// The parameter slot of the mesh drawing's "light" sampler ("decal" is kDecalSlot).
constexpr int kLightSlot = 9;

// Points a sampler of a fragment program at a texture id and binds it.
void bindSampler(EngineContext* ctx, int fragmentProgram, int slot, const char* name, int texture) {
    ctx->fetchParameter(fragmentProgram, slot, name);
    ctx->setTextureParameter(fragmentProgram, slot, ctx->textureName(texture, "bindSampler"));
    ctx->enableTextureParameter(fragmentProgram, slot);
}

void billboardAt(const TaggedVec4& p, double scale) {
    drawBillboardAt(p.x, p.y, p.z, 0.0, scale, scale);
}

// Points the glass program's "res" sampler at the copy of the picture (the glass program bound).
void lookThroughCopy(EngineContext* ctx) {
    const GLuint copy = ctx->textureName(StatueHeartScene::kCopyTexture, "statue glass");
    ctx->setTextureParameter(StatueHeartScene::kVesselProgram + 1,
                             StatueHeartScene::kCopySamplerSlot, copy);
    ctx->enableTextureParameter(StatueHeartScene::kVesselProgram + 1,
                                StatueHeartScene::kCopySamplerSlot);
}

}  // namespace

CameraPose StatueHeartScene::heartHalfLight(const CameraPose& camera) {
    CameraPose light;
    light.setVectors(camera.eye + makeVec(3.0f, 7.0f, 4.0f), kHeartCentre,
                     makeVec(0.0f, 1.0f, 0.0f));
    return light;
}

double StatueHeartScene::shellPieceDrop(int piece, double t) {
    const double late = piece == 0 ? (t > 18.0 ? std::max(t - 20.0, 0.0) : 0.0)
                                   : std::max(t - 21.4 + 0.16 * piece, 0.0);
    return 0.4 * late * late;
}

void StatueHeartScene::drawSecondPassGeometry(EngineContext* ctx) {
    const double t = localTime;
    const double beat = heartBeat(t);
    ObjectTransform& object = ctx->objectTransform;
    object.position = makeVec(0.0f, 0.0f, 0.0f);
    object.angle = 0.0;
    object.scale = makeVec(1.0f, 1.0f, 1.0f);
    object.flag = 0;
    ctx->onlyObject = -1;

    // Once, a while before the statue appears: its programs run once with no faces drawn. This is
    // the half's only share of faces: otherwise its meshes take the share the context holds,
    // which from 43.43 s is the one the statue half of the frame before left.
    if (t > 40.0 && warmUpPending != 0) {
        warmUpPending = 0;
        ctx->faceFraction = 0.0f;
        drawShadowMappedMesh(ctx, kStatueSlot, kDimTexture, kFluidTexture, kStatueProgram,
                             &ctx->camera, &ctx->lightPose, ctx->meshTime);
        ctx->faceFraction = 1.0f;
    }

    ctx->camera = heartHalfCamera(t);
    ctx->lightPose = heartHalfLight(ctx->camera);
    CameraPose* camera = &ctx->camera;
    CameraPose* light = &ctx->lightPose;

    // ---- The heart of rock: its pieces drawn one by one, each falling in its turn ----
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_BLEND);
    glColor3f(1.0f, 1.0f, 1.0f);
    // The rock's seams glow at their resting level: the shell takes the time and no beat.
    ctx->setParameter3f(kShellProgram, kReductionSlot, static_cast<float>(t), 0.0f, 0.0f);
    object.scale = makeVec(1.0f, 1.0f, 1.0f);
    const int pieces = ctx->meshObjectCount(kHeartShellSlot);
    if (rockShows(t)) {
        for (int i = 0; i < pieces; ++i) {
            ctx->onlyObject = i;
            object.position = makeVec(0.0f, -float(shellPieceDrop(i, t)), 0.0f);
            drawShadowMappedMesh(ctx, kHeartShellSlot, kStoneTexture, kCausticsTexture,
                                 kShellProgram, camera, light, t);
        }
        ctx->onlyObject = -1;
        object.position = makeVec(0.0f, 0.0f, 0.0f);
        // Layers over the rock where it was whole, each a little outside it: cold veins and a
        // blue rim at first, red from 10 s, orange from 18 s. Blending stays off and depth
        // writes on, so each hides what lies under it: an opaque shell around the rock.
        const auto colourAt = [t](double strength) {
            if (t < 10.0)
                return makeVec(float(0.25 * strength), float(0.45 * strength),
                               float(1.0 * strength));
            if (t < 18.0)
                return makeVec(float(1.0 * strength), float(0.3 * strength),
                               float(0.25 * strength));
            return makeVec(float(1.0 * strength), float(0.6 * strength), float(0.2 * strength));
        };
        const auto layer = [&](double from, double to, int program, double reach, double strength) {
            if (!(t > from && t < to)) return;
            const TaggedVec4 c = colourAt(strength);
            glColor3f(c.x, c.y, c.z);
            ctx->setParameter3f(program, kReductionSlot, static_cast<float>(reach),
                                static_cast<float>(beat), static_cast<float>(t));
            drawShadowMappedMesh(ctx, kHeartShellSlot, kCausticsTexture, kSecondSunTexture, program,
                                 camera, light, t);
        };
        // Cold veins first, a red rim and halo beating from the start, warm veins later.
        const double fadeIn = ease(ramp(t, -1.8, 0.5));
        layer(-1.7, 5.0, kHeartGlowProgram, 0.02, 0.35 * fadeIn);
        layer(-1.65, 10.0, kHeartGlowProgram, 0.05, 0.25 * fadeIn * (0.5 + 0.5 * beat));
        layer(-1.1, 18.0, kHeartProgram, 0.04, 0.9 * fadeIn * (0.5 + 0.5 * beat));
        layer(-1.8, 24.0, kHeartProgram, 0.22, 0.6 * fadeIn * (0.3 + 0.7 * beat));
        layer(5.0, 24.0, kHeartGlowProgram, 0.08, 0.3 * (1.0 - ramp(t, 20.0, 0.25)));
    }

    // ---- The sky and the heart of flesh ----
    // The sky cube is drawn in the view the meshes before it leave, the one the pass was begun
    // with (each mesh draw looks from the heart half's camera and puts the view back), and it
    // writes depth as they do.
    disableCgProfiles(ctx);
    if (nightSkyShows(t) && ctx->textureName(kNightSkyTexture, "statue sky") != 0) {
        resetFixedFunctionState();
        glColor3d(0.13, 0.099, 0.1 * ease(ramp(t, -2.0, 0.4)));
        glDisable(GL_CULL_FACE);
        const double size = kSkyHalfSize;
        drawSkyCube(ctx, kNightSkyTexture, &size);
        glEnable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    ctx->setParameter3f(kInnerHeartProgram, kReductionSlot, static_cast<float>(beat),
                        static_cast<float>(t), 0.0f);
    drawShadowMappedMesh(ctx, kInnerHeartSlot, kCausticsTexture, kSecondSunTexture,
                         kInnerHeartProgram, camera, light, t);

    // ---- The heart's glow, beating ----
    // It is drawn in the view, the texturing and the depth writes the heart of flesh leaves: the
    // view the pass was begun with, where the outline stands large in front of the heart, the
    // flesh's veins' texture left bound, depth written. Lighting, which the mesh draws also
    // leave on, is turned off: lit, the heart would lose the colour that fades it in and out.
    if (heartGlowShows(t) && heartList != 0) {
        const double g =
            ease(ramp(t, 0.5, 0.4)) * (0.35 + 0.65 * beat) * (1.0 - ramp(t, 16.0, 0.5));
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glColor3d(0.22 * g, 0.05 * g, 0.04 * g);
        glCallList(heartList);
        glDisable(GL_BLEND);
    }

    // ---- The chains: stepped, held, turned into paths; links along them ----
    chainLinks.clear();
    const double dt = std::isfinite(shapedDelta) ? std::max(shapedDelta, 0.0) : 0.0;
    const bool tubesShow = chainTubesShow(t);
    int tubeCount = 0;
    const auto stepChain = [&](MassSpringSystem* chain, const ChainPins& pins, float radius,
                               const TaggedVec4& axis) {
        pinChain(chain, pins);
        chain->stepChain(&dt);
        pinChain(chain, pins);
        chainTubePath(*chain, kChainPathSamples, radius, &chainPath);
        linkFramesAlongPath(chainPath, kLinkSpacing, kMaxLinksPerChain, makeVec(0.0f, 0.0f, 1.0f),
                            &linkFrames);
        chainLinks.insert(chainLinks.end(), linkFrames.begin(), linkFrames.end());
        TubeMesh& tube = chainTubes[tubeCount++];
        tube.stations = 0;
        if (tubesShow) {
            const double from = 0.0, to = kChainPathSamples - 1.0;
            buildTubeSweep(&chainPath, &axis, &from, &to, kChainPathSamples, 6, &tube);
        }
    };
    for (int k = 0; k < kHangingChainsUsed; ++k)
        stepChain(&hangingChains[k], hangingChainPins(k, t, hangingPins[k][0], hangingPins[k][1]),
                  kHangingTubeRadius,
                  k == 4 ? makeVec(0.0f, 1.0f, 0.0f) : makeVec(1.0f, 0.0f, 0.0f));
    for (int k = 0; k < kFloatingChainsUsed; ++k)
        stepChain(&floatingChains[k],
                  floatingChainPins(k, t, floatingPins[k][0], floatingPins[k][1]),
                  kFloatingTubeRadius, makeVec(1.0f, 0.0f, 0.0f));

    // One draw of the link mesh per link, its axes put into the link's frame.
    if (chainLinkLength > 0.0f) {
        glColor3f(1.0f, 1.0f, 1.0f);
        const float scale = static_cast<float>(kLinkSpacing * 1.45 / chainLinkLength);
        object.scale = makeVec(scale, scale, scale);
        object.angle = 0.0;
        object.flag = 1;
        for (const LinkFrame& link : chainLinks) {
            object.position = link.centre;
            object.firstAxis = link.along;
            object.thirdAxis = link.across;
            object.secondAxis = link.through;
            drawShadowMappedMesh(ctx, kChainLinkSlot, kWarmTexture, kSecondSunTexture,
                                 kChainProgram, camera, light, t);
        }
        object.flag = 0;
        object.position = makeVec(0.0f, 0.0f, 0.0f);
        object.scale = makeVec(1.0f, 1.0f, 1.0f);
    }

    // ---- Three kinds of tube, each begun by a link of the iron clasp at the vessels' root and
    // followed by culling of front faces: the chains' cores, the glass vessels, the vessels of
    // flesh ----
    // One link of the clasp, turned `angle` degrees about `axis`.
    const auto drawClaspLink = [&](const TaggedVec4& axis, double angle) {
        if (!(chainLinkLength > 0.0f)) return;
        glColor3f(1.0f, 1.0f, 1.0f);
        object.position = kVesselRoot;
        object.axis = axis;
        object.angle = angle;
        const float scale = static_cast<float>(kClaspLinkLength / chainLinkLength);
        object.scale = makeVec(scale, scale, scale);
        drawShadowMappedMesh(ctx, kChainLinkSlot, kWarmTexture, kSecondSunTexture, kChainProgram,
                             camera, light, t);
        object.position = makeVec(0.0f, 0.0f, 0.0f);
        object.angle = 0.0;
        object.scale = makeVec(1.0f, 1.0f, 1.0f);
    };
    const auto cullFrontFaces = [] {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
    };
    const TaggedVec4 lyingFlat = makeVec(1.0f, 0.0f, 0.0f);
    if (tubesShow) {
        drawClaspLink(lyingFlat, 90.0);
        glColor3f(1.0f, 1.0f, 1.0f);
        beginShadowMappedGeometry(ctx, kChainProgram, camera, light);
        bindSampler(ctx, kChainProgram + 1, kDecalSlot, "decal", kWarmTexture);
        bindSampler(ctx, kChainProgram + 1, kLightSlot, "light", kSecondSunTexture);
        for (int k = 0; k < tubeCount; ++k) drawTubeMesh(chainTubes[k]);
        endShadowMappedGeometry(ctx);
        cullFrontFaces();
    }
    // The glass vessels from 18 s to the end of the half. They look through the copy of the
    // picture that the glass section below makes: here it still holds the previous frame's, and
    // once that section ends at 43.43 s, the last one it made.
    const TaggedVec4 along = makeVec(1.0f, 0.0f, 0.0f);
    if (glassVesselsShow(t)) {
        drawClaspLink(lyingFlat, 90.0);
        const double glassGrowth = ease(ramp(t, 18.0, 1.0 / 6.0));
        glColor3d(0.85, 0.95, 1.0);
        ctx->setParameter3f(kVesselProgram, kReductionSlot, static_cast<float>(glassGrowth),
                            static_cast<float>(t), 0.0f);
        beginShadowMappedGeometry(ctx, kVesselProgram, camera, light);
        lookThroughCopy(ctx);
        const double from = 2.0, to = (kRisingPathPoints - 1) * glassGrowth;
        if (int(to) - int(from) >= 1) {
            for (int k = 0; k < kRisingPathCount; ++k) {
                TubeMesh& tube = risingTubes[0][k];
                if (buildTubeSweep(&risingPathsA[k], &along, &from, &to, kRisingPathPoints, 8,
                                   &tube) > 0)
                    drawTubeMesh(tube);
            }
        }
        endShadowMappedGeometry(ctx);
        cullFrontFaces();
    }
    // The vessels of flesh, growing from 24 s.
    if (fleshVesselsShow(t)) {
        drawClaspLink(makeVec(0.0f, 1.0f, 0.0f), 90.0);
        const double fleshGrowth = 0.1 + 0.9 * ramp(t, 24.0, 0.125);
        const double from = 2.0, to = (kRisingPathPoints - 1) * fleshGrowth;
        glColor3d(1.0, 0.55, 0.5);
        ctx->setParameter3f(kHeartProgram, kReductionSlot, 0.0f, static_cast<float>(beat),
                            static_cast<float>(t));
        beginShadowMappedGeometry(ctx, kHeartProgram, camera, light);
        bindSampler(ctx, kHeartProgram + 1, kDecalSlot, "decal", kCausticsTexture);
        SplinePath* families[2] = {risingPathsB, risingPathsC};
        for (int f = 0; f < 2; ++f) {
            for (int k = 0; k < kRisingPathCount; ++k) {
                TubeMesh& tube = risingTubes[f + 1][k];
                // A tube too short to sweep is left out.
                if (int(to) - int(from) < 1) continue;
                if (buildTubeSweep(&families[f][k], &along, &from, &to, kRisingPathPoints, 6,
                                   &tube) > 0)
                    drawTubeMesh(tube);
            }
        }
        endShadowMappedGeometry(ctx);
        cullFrontFaces();
    }

    // ---- Glows and lines ----
    beginWorldDrawing(ctx);
    // The sprites and ribbons face the eye, and the tubes leave front faces culled: with culling
    // on, they would draw nothing at all. They are drawn with culling off; the glass after them
    // finds the culling as the tubes left it.
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // The sprites write depth: their squares hide the lines drawn behind them.
    bindTableTexture(ctx, kSecondSunTexture);
    if (heartSpriteShows(t)) {
        const double g = (0.25 + 0.35 * beat) * (1.0 - ramp(t, 40.0, 0.3));
        glColor3d(0.9 * g, 0.25 * g, 0.15 * g);
        billboardAt(kHeartCentre, 6.5);
    }
    if (rootSpriteShows(t)) {
        const double g = 0.5 * ease(ramp(t, -1.0, 0.3));
        glColor3d(0.3 * g, 0.45 * g, 0.8 * g);
        billboardAt(kVesselRoot, 2.5);
    }
    glDisable(GL_TEXTURE_2D);

    // The walking lines, growing, and the rising paths as ribbons and lines until their vessels
    // grow, writing no depth.
    glDepthMask(GL_FALSE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glLineWidth(1.5f);
    if (!walkLineVertices.empty()) {
        const double g = ease(ramp(t, -2.3, 0.4)) * (1.0 - 0.6 * ramp(t, 24.0, 0.2));
        glColor3d(0.05 * g, 0.12 * g, 0.22 * g);
        glVertexPointer(3, GL_FLOAT, 0, walkLineVertices.data());
        const int grown = static_cast<int>(std::clamp((t + 2.5) * kWalkPointsPerSecond, 0.0, 1e6));
        for (int k = 0; k < kWalkPathCount; ++k) {
            const int points = std::min(walkLineCount[k], grown);
            if (points >= 2) glDrawArrays(GL_LINES, walkLineFirst[k], 2 * (points - 1));
        }
    }
    const double ribbon = ease(ramp(t, -1.0, 0.3)) * (1.0 - ramp(t, 24.0, 0.25));
    if (ribbon > 0.0) {
        ribbonVertices.clear();
        risingLineVertices.clear();
        const TaggedVec4 eye = ctx->camera.eye;
        const float width = static_cast<float>(0.035 * ribbon);
        const SplinePath* families[3] = {risingPathsA, risingPathsB, risingPathsC};
        const float tints[3][3] = {{1.0f, 0.7f, 0.3f}, {1.0f, 0.25f, 0.2f}, {0.6f, 0.3f, 1.0f}};
        for (int f = 0; f < 3; ++f) {
            for (int k = 0; k < kRisingPathCount; ++k) {
                const SplinePath& path = families[f][k];
                const int n = std::min(path.count, static_cast<int>(path.points.size()));
                for (int i = 0; i < n; ++i) {
                    const TaggedVec4& p = path.points[i];
                    const TaggedVec4& q = path.points[std::min(i + 1, n - 1)];
                    const TaggedVec4& o = path.points[std::max(i - 1, 0)];
                    TaggedVec4 side = (q - o).cross(eye - p);
                    side.normalize();
                    side.tag = 1;
                    const float fade = static_cast<float>(0.3 * ribbon) * (1.0f - float(i) / n);
                    const float colour[3] = {tints[f][0] * fade, tints[f][1] * fade,
                                             tints[f][2] * fade};
                    for (float sign : {1.0f, -1.0f}) {
                        const TaggedVec4 v = p + side * (sign * width);
                        ribbonVertices.insert(ribbonVertices.end(),
                                              {v.x, v.y, v.z, colour[0], colour[1], colour[2]});
                    }
                    if (i + 1 < n) {
                        for (const TaggedVec4* end : {&p, &q})
                            risingLineVertices.insert(
                                risingLineVertices.end(),
                                {end->x, end->y, end->z, colour[0], colour[1], colour[2]});
                    }
                }
            }
        }
        glEnableClientState(GL_COLOR_ARRAY);
        if (!ribbonVertices.empty()) {
            glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), ribbonVertices.data());
            glColorPointer(3, GL_FLOAT, 6 * sizeof(float), ribbonVertices.data() + 3);
            int first = 0;
            for (int f = 0; f < 3; ++f) {
                for (int k = 0; k < kRisingPathCount; ++k) {
                    const SplinePath& path = families[f][k];
                    const int n = 2 * std::min(path.count, static_cast<int>(path.points.size()));
                    if (n >= 4) glDrawArrays(GL_QUAD_STRIP, first, n);
                    first += n;
                }
            }
        }
        if (!risingLineVertices.empty()) {
            glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), risingLineVertices.data());
            glColorPointer(3, GL_FLOAT, 6 * sizeof(float), risingLineVertices.data() + 3);
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(risingLineVertices.size() / 6));
        }
        glDisableClientState(GL_COLOR_ARRAY);
    }
    glLineWidth(1.0f);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    endWorldDrawing();
    // Blending stays additive: the clasp's last link and the glass heart add to the picture.

    // ---- Glass: the heart of flesh seen through a glass heart ----
    const bool glass = glassShows(t);
    if (glass) {
        // A glow on the flesh, added as the lines left blending.
        glDepthMask(GL_FALSE);
        glColor3d(0.5, 0.12, 0.08);
        const TaggedVec4 pulse = makeVec(static_cast<float>(beat), static_cast<float>(t), 0.0f);
        setProgramVec3(ctx, kHeartProgram, "res", &pulse);
        ctx->setParameter3f(kHeartProgram, kReductionSlot, 0.03f, static_cast<float>(beat),
                            static_cast<float>(t));
        drawShadowMappedMesh(ctx, kInnerHeartSlot, kCausticsTexture, kSecondSunTexture,
                             kHeartProgram, camera, light, t);
        glDepthMask(GL_TRUE);

        // What lies behind the glass, copied; the glass draws it bent.
        copyFramebufferToTexture(ctx->textureName(kCopyTexture, "statue glass"),
                                 displaySize.renderWidth, displaySize.renderHeight);
    }
    // The clasp's last link, standing across the others.
    drawClaspLink(makeVec(0.0f, 0.0f, 1.0f), 0.0);
    // The glass heart lies inside the rock, between it and the heart of flesh.
    if (glass && heartList != 0) {
        glColor3d(0.85, 0.95, 1.0);
        beginShadowMappedGeometry(ctx, kVesselProgram, camera, light);
        lookThroughCopy(ctx);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glTranslatef(kHeartCentre.x, kHeartCentre.y, kHeartCentre.z);
        glScalef(kGlassHeartScale, kGlassHeartScale, kGlassHeartScale);
        glTranslatef(-kHeartCentre.x, -kHeartCentre.y, -kHeartCentre.z);
        ctx->setTextureMatrixParameter(kVesselProgram, kScratchSlot);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glCallList(heartList);
        endShadowMappedGeometry(ctx);
    }
    ctx->onlyObject = -1;
}
