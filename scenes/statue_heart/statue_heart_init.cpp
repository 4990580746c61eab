// Loading and building everything the statue and heart scene draws.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "math/matrix4d.h"
#include "math/random.h"
#include "platform/message_box.h"
#include "resources/engine_context.h"
#include "resources/load_failure.h"
#include "scenes/statue_heart/heart_chains.h"
#include "scenes/statue_heart/statue_heart_assets.h"
#include "scenes/statue_heart/statue_heart_scene.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

// The points the chains float from: each the midpoint of two points on the heart's surface
// (in units 1/0.36 of the scene's).
constexpr float kAnchorPairs[StatueHeartScene::kFloatingChainsUsed][2][3] = {
    {{6.16f, 10.64f, -0.8f}, {5.45f, 10.95f, -0.3f}},
    {{3.31f, 10.85f, -1.31f}, {2.75f, 11.28f, -0.8f}},
    {{0.92f, 12.0f, -0.45f}, {1.31f, 12.04f, -0.86f}},
    {{-0.34f, 12.62f, 0.6f}, {-0.78f, 12.58f, 0.31f}},
    {{-6.3f, 5.244f, 2.11f}, {-6.4f, 4.51f, 2.62f}},
    {{2.22f, -5.5f, 6.0f}, {0.81f, -5.61f, 5.65f}},
    {{-1.17f, 7.48f, 3.04f}, {-1.22f, 8.4f, 4.16f}},
};

TaggedVec4 vec(const float (&p)[3]) {
    return makeVec(p[0], p[1], p[2]);
}

constexpr uint32_t kWalkSeed = 234423;
constexpr uint32_t kFloatingChainSeed = 234234;
constexpr int kWalkSteps = 400;
constexpr int kTurnSteps = 20;

void clampBoundTexture() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

void StatueHeartScene::buildCloth() {
    const int n = kClothSide;
    cloth.init(n * n, kClothSprings);
    const double mass = 0.1, rest = 0.1, stiffness = 5000.0, damping = 0.001;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Row-major index: row i, column j gives k = j + n*i, so i=2, j=3 gives 3 + 2n.
            const int k = j + n * i;
            const TaggedVec4 p = makeVec(float((j - 17) * 0.1), float((i - 17) * 0.1), 0.0f);
            cloth.placeParticle(k, &mass, &p);
            // On the last column, and on the last row for the next spring, std::min clamps the
            // neighbour to the particle itself, giving a spring from k to k.
            cloth.setSpring(2 * k, k, i * n + std::min(n - 1, j + 1), &rest, &stiffness, &damping);
            cloth.setSpring(2 * k + 1, k, std::min(n - 1, i + 1) * n + j, &rest, &stiffness,
                            &damping);
            cloth.springs[2 * k].gravity = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
            cloth.springs[2 * k + 1].gravity = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
        }
    }
}

// First sets each anchor to the midpoint of its pair. It then scales the anchor by 0.36 into scene
// units for the chain's start, and by 0.36*2.5 plus a random x offset in [-4, 4) for its end. For
// pair 0 the midpoint is (5.805, 10.795, -0.55), which gives a start of (2.0898, 3.8862, -0.198)
// and an end of (5.2245, 9.7155, -0.495) plus the offset.
void StatueHeartScene::layFloatingChains() {
    for (int k = 0; k < kFloatingChainsUsed; ++k) {
        const TaggedVec4 p = vec(kAnchorPairs[k][0]);
        const TaggedVec4 q = vec(kAnchorPairs[k][1]);
        chainAnchors[k] = (p + q) * 0.5f;
    }
    // From the heart's surface outward, barely pulled down.
    seedRandom(kFloatingChainSeed);
    for (int k = 0; k < kFloatingChainsUsed; ++k) {
        floatingChainStart[k] = chainAnchors[k] * 0.36f;
        floatingChainEnd[k] =
            chainAnchors[k] * 0.36f * 2.5f + makeVec(float(randomUnit() * 8.0 - 4.0), 0.0f, 0.0f);
    }
    for (int k = 0; k < kFloatingChainsUsed; ++k)
        layChain(&floatingChains[k], kChainParticles, floatingChainStart[k], floatingChainEnd[k],
                 makeVec(0.0f, -0.05f, 0.0f));
}

// Each path starts at (0, 15, 0.3k - 5), so path 0 starts at z = -5 and path 10 at z = -2. Even
// paths step 0.1 down in y and odd paths step 0.1 along x. Every step appends a point. A turn
// appends kTurnSteps more points, so a path has kWalkSteps points plus 20 for each turn.
void StatueHeartScene::buildWalkPaths(SplinePath* paths) {
    seedRandom(kWalkSeed);
    for (int k = 0; k < kWalkPathCount; ++k) {
        SplinePath& path = paths[k];
        path.clear();
        TaggedVec4 p = makeVec(0.0f, 15.0f, float(0.3 * k - 5.0));
        TaggedVec4 s = k % 2 == 0 ? makeVec(0.0f, -0.1f, 0.0f) : makeVec(0.1f, 0.0f, 0.0f);
        double q = 0.01;
        const auto append = [&path](const TaggedVec4& point) {
            path.points.push_back(point);
            path.count += 1;
        };
        for (int n = 0; n < kWalkSteps; ++n) {
            p = p + s;
            append(p);
            // Extra random draws happen only when a turn fires, so changing the draw order shifts
            // every later path for this seed.
            if (randomUnit() < q) {
                double sign = 1.0;
                if (randomUnit() < 0.5) sign = -1.0;
                // q is raised only inside a turn, so it becomes 0.02 at the first turn after step
                // 190 and stays there for the rest of the path.
                if (n > 190) q = 0.02;
                // The 20 rotations of angle*0.05 add up to the whole angle: a quarter turn before
                // step 181 and a half turn from then on.
                const double angle = n < 181 ? std::numbers::pi / 2.0 : std::numbers::pi;
                const double zero = 0.0, turn = sign * angle * 0.05;
                for (int i = 0; i < kTurnSteps; ++i) {
                    rotateByEulerAngles(&s, &zero, &zero, &turn);
                    p = p + s;
                    append(p);
                }
            }
        }
    }
}

// Every path starts at (-0.8, 6.8, 0.6) and eases toward random targets over 40 steps. Each step s
// = 0.025i moves y toward ty by the fraction s, x by s squared and z by s to the power ez.
// Families A and B share a seed and draw the same four numbers per path, so their targets match
// and they differ only in the rotation. For example, with r2 = 0.5 family C has ty = 17.5, and at
// i = 1 y becomes 6.8 + 0.025*10.7 = 7.0675 before rotating.
void StatueHeartScene::traceRisingPaths(RisingFamily family, SplinePath* paths) {
    seedRandom(family == RisingFamily::C ? 13423 : 23423);
    for (int k = 0; k < kRisingPathCount; ++k) {
        SplinePath& path = paths[k];
        path.clear();
        TaggedVec4 p = makeVec(-0.8f, 6.8f, 0.6f);
        const double r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit(), r4 = randomUnit();
        const bool wide = family != RisingFamily::C;
        const double spread = wide ? 10.0 : 8.0;
        const double tz = (2.0 * r1 - 1.0) * spread;
        const double ty = (wide ? 10.0 : 15.0) + 5.0 * r2;
        const double tx = (2.0 * r3 - 1.0) * spread;
        const double w = 0.2 + 0.9 * r4;
        const double ez = family == RisingFamily::C ? 2.0 : 3.0;
        for (int i = 0; i < 40; ++i) {
            const double s = 0.025 * i;
            p.y = float(p.y + s * (ty - p.y));
            p.x = float(p.x + std::pow(s, 2.0) * (tx - p.x));
            p.z = float(p.z + std::pow(s, ez) * (tz - p.z));
            double b = 0.0, c = 0.0;
            switch (family) {
                case RisingFamily::A:
                    b = 2.0 * s * w;
                    c = -0.05 * s;
                    break;
                case RisingFamily::B:
                    b = (1.0 - s) * 0.1;
                    break;
                case RisingFamily::C:
                    b = (1.0 - s) * 0.3;
                    break;
            }
            const double a = 0.0;
            // The rotation is applied to p itself, so it carries into every later step and the
            // turns accumulate along the path.
            rotateByEulerAngles(&p, &a, &b, &c);
            path.points.push_back(p);
            path.count += 1;
        }
        path.closed = false;
    }
}

// Replaces each point's attribute with a tube radius of 0.05 + 0.3*(1 - along)^1.5. This gives
// 0.35 at the first point, about 0.156 halfway and 0.05 at the last.
void StatueHeartScene::buildRisingPaths(RisingFamily family, SplinePath* paths) {
    traceRisingPaths(family, paths);
    for (int k = 0; k < kRisingPathCount; ++k) {
        SplinePath& path = paths[k];
        path.resampleByArcLength(kRisingPathPoints, 3);
        // Resampling copies each point into the attributes: the radii go in afterwards, thick
        // at the heart and thin at the tip.
        const int n = static_cast<int>(path.attributes.size());
        for (int i = 0; i < n; ++i) {
            // std::max keeps the divisor at least 1, so a single-point path gets along = 0 instead
            // of dividing by zero.
            const double along = double(i) / std::max(n - 1, 1);
            const float radius = float(0.05 + 0.3 * std::pow(1.0 - along, 1.5));
            path.attributes[i] = TaggedVec4{1, radius, 0.0f, 0.0f};
        }
    }
}

// Loads in two batches, and textureBase is switched to kSecondBase for the second one. textureBase
// is set back to kBase at the end.
void StatueHeartScene::init(EngineContext* ctx) {
    using namespace statue_heart_assets;
    localTime = kStartTime;
    timeCopy = kStartTime;
    warmUpPending = 1;
    frameCounter = 0;
    textureBase = kBase;
    clothSize = kClothSide;
    buildCloth();
    fluid.init(kFluidSide, kFluidSide);

    ids = SceneResourceIds{};  // the shared pass targets 1000 to 1003
    ids.meshSlots[0] = kStatueSlot;
    ids.meshSlots[1] = kOldHandSlot;
    ids.meshSlots[2] = kClockSlot;
    ids.meshSlots[3] = kMosqueSlot;
    ids.programs[0] = kStatueProgram;
    ids.programs[1] = kOldHandProgram;
    ids.programs[2] = kClockProgram;
    ids.blurProgram = kGlowBlurProgram;
    ids.secondBlurProgram = kSecondGlowBlurProgram;
    for (double& phase : dovePhases) phase = 0.0;

    // ---- The first batch ----
    ctx->createBlankTexture(kFluidTexture, kFluidSide, kFluidSide, false);
    ctx->loadJpegTexture(kSunGlow, kSunTexture);
    ctx->loadJpegTexture(kCaustics, kCausticsTexture);
    // The flag is raised only around the warm backdrop load and lowered straight after, so no
    // other load sees it.
    ctx->mipmapSwitch = true;
    ctx->loadJpegTexture(kWarmBackdrop, kWarmTexture);
    ctx->mipmapSwitch = false;
    ctx->loadJpegTextureWithAlpha(kClockFace, kClockFaceAlpha, kClockFaceTexture);
    ctx->loadJpegTexture(kStone, kStoneTexture);
    // Sets clamp-to-edge on whatever 2D texture is bound at this point, which is right after the
    // stone load.
    clampBoundTexture();
    ctx->loadJpegTexture(kCity, kCityTexture);
    ctx->loadJpegTexture(kCloudLayer, kCloudTexture);
    // The dove frames take consecutive ids starting at kFirstDoveTexture.
    for (int f = 0; f < kDoveFrameCount; ++f)
        ctx->loadJpegTexture(kDoveFrames[f], kFirstDoveTexture + f);

    setupShadowMappedMesh(ctx, kStatueVertex, kStatueFragment, kStatue, kStatueSlot,
                          ids.depthTexture, 16, kStatueProgram);
    setupShadowMappedMesh(ctx, kOldHandVertex, kOldHandFragment, kOldHand, kOldHandSlot,
                          ids.depthTexture, 16, kOldHandProgram);
    setupShadowMappedMesh(ctx, kOldHandVertex, kClockFragment, kClock, kClockSlot, ids.depthTexture,
                          16, kClockProgram);
    setupShadowMappedMesh(ctx, kOldHandVertex, kClockFragment, kMosque, kMosqueSlot,
                          ids.depthTexture, 16, kClockProgram);
    loadFragmentProgram(ctx, kGlowBlur, kGlowBlurProgram);
    loadFragmentProgram(ctx, kSecondGlowBlur, kSecondGlowBlurProgram);

    // The copy of the heart half's picture its glassy vessels look through.
    ctx->createBlankTexture(kCopyTexture, kCopyTextureSide, kCopyTextureSide, false);

    fluidTextureFrozen = false;
    buildWalkPaths(walkPaths);
    walkLineVertices.clear();
    for (int k = 0; k < kWalkPathCount; ++k) {
        // Each consecutive pair of points becomes one line segment of two xyz vertices, so a path
        // of m points adds 2(m - 1) vertices. The division by 3 turns the float count into a
        // vertex index.
        walkLineFirst[k] = static_cast<int>(walkLineVertices.size() / 3);
        const std::vector<TaggedVec4>& points = walkPaths[k].points;
        walkLineCount[k] = static_cast<int>(points.size());
        for (size_t i = 1; i < points.size(); ++i)
            for (const TaggedVec4* p : {&points[i - 1], &points[i]})
                walkLineVertices.insert(walkLineVertices.end(), {p->x, p->y, p->z});
    }

    // ---- The second batch ----
    textureBase = kSecondBase;
    ctx->loadJpegTexture(kSunGlow, kSecondSunTexture);
    clampBoundTexture();
    ctx->loadJpegTexture(kDimBackdrop, kDimTexture);
    ctx->loadJpegTexture(kSky, kSkyTexture);
    for (int k = 0; k < kCrestCount; ++k) ctx->loadJpegTexture(kCrests[k], kFirstCrestTexture + k);

    // The heart: the first face group of the OBJ file, as a display list.
    std::string error;
    // Counts as a failure when the load fails, when there are no groups, or when the first group
    // has no faces. A failed load that leaves error empty still gets a message.
    if (!heartMesh.load(kHeartObj, &error) || heartMesh.groups.empty() ||
        heartMesh.groups.front().empty()) {
        if (error.empty()) error = std::string(kHeartObj) + ": no faces";
        showMessageBox(error.c_str(), "Obj", BoxKind::Information);
        heartMesh.groups.clear();
        // A list id of 0 marks the heart as absent. It is also what glGenLists returns when it
        // cannot allocate a list, which is why the list is compiled only for a non-zero id.
        heartList = 0;
    } else {
        heartList = glGenLists(1);
        if (heartList != 0) {
            glNewList(heartList, GL_COMPILE);
            drawObjFaceGroup(heartMesh.groups.front());
            glEndList();
        }
    }

    setupShadowMappedMesh(ctx, kShellVertex, kShellFragment, kHeartShell, kHeartShellSlot,
                          ids.depthTexture, 16, kShellProgram);
    setupShadowMappedMesh(ctx, kShellVertex, kShellFragment, kRocks, kRocksSlot, ids.depthTexture,
                          16, kShellProgram);
    setupShadowMappedMesh(ctx, kChainVertex, kChainFragment, kChainLink, kChainLinkSlot,
                          ids.depthTexture, 16, kChainProgram);
    // If the slot gives no mesh, chainLinkLength keeps the value it had before.
    if (Model3ds* link = ctx->meshSlot(kChainLinkSlot, "StatueHeartScene::init"); link != nullptr)
        chainLinkLength = linkLength(*link);
    setupShadowMappedMesh(ctx, kInnerHeartVertex, kInnerHeartFragment, kInnerHeart, kInnerHeartSlot,
                          ids.depthTexture, 16, kInnerHeartProgram);
    loadProgramPair(ctx, kHeartVertex, kHeartFragment, kHeartProgram);
    loadProgramPair(ctx, kHeartGlowVertex, kHeartGlowFragment, kHeartGlowProgram);
    loadProgramPair(ctx, kVesselVertex, kVesselFragment, kVesselProgram);
    // The values the passes set by slot are looked up once here.
    for (int program : {kOldHandProgram, kShellProgram, kHeartProgram, kHeartGlowProgram,
                        kInnerHeartProgram, kVesselProgram})
        ctx->fetchParameter(program, kReductionSlot, "Reduction");
    ctx->fetchParameter(kVesselProgram + 1, kCopySamplerSlot, "res");

    layFloatingChains();

    // Hanging chains: a ring of end points, the first four replaced.
    for (int i = 0; i < kChainSlots; ++i) {
        const double a = 0.05 * i * 2.0 * std::numbers::pi;
        hangingChainStart[i] = makeVec(float(3.0 * std::sin(a)), 6.0f, float(3.0 * std::cos(a)));
        hangingChainEnd[i] = makeVec(float(12.0 * std::sin(a)), 12.0f, float(12.0 * std::cos(a)));
    }
    for (int i = 0; i < kChainStateCount; ++i) {
        hangingChainStart[i] = vec(kSavedChainEnds[i][0]);
        hangingChainEnd[i] = vec(kSavedChainEnds[i][1]);
    }
    // The hanging chains sag under a much larger downward vector (-2) than the floating chains
    // (-0.05).
    for (int k = 0; k < kHangingChainsUsed; ++k)
        layChain(&hangingChains[k], kChainParticles, hangingChainStart[k], hangingChainEnd[k],
                 makeVec(0.0f, -2.0f, 0.0f));

    // Each family reseeds its generator, so the order of these three calls does not change their
    // paths.
    buildRisingPaths(RisingFamily::A, risingPathsA);
    buildRisingPaths(RisingFamily::B, risingPathsB);
    buildRisingPaths(RisingFamily::C, risingPathsC);

    // The first four hanging chains as they were saved, hanging between their ends; a state file
    // that ends early leaves the links it does not reach in the first layout.
    for (int k = 0; k < kChainStateCount; ++k) {
        std::string stateError;
        const StateFileRead read = hangingChains[k].loadState(kChainStates[k], &stateError);
        if (read == StateFileRead::EndedEarly) {
            reportDamagedAsset(kChainStates[k], kDataEndsEarly);
        } else if (read == StateFileRead::Unread) {
            std::fprintf(stderr, "StatueHeartScene: %s; the chain keeps its first layout\n",
                         stateError.c_str());
        }
    }
    // The pins are taken after the saved states load, so they hold the loaded end positions and
    // not the first layout. This reads the first and last particle of each chain.
    for (int k = 0; k < kHangingChainsUsed; ++k) {
        const MassSpringSystem& chain = hangingChains[k];
        hangingPins[k][0] = chain.particles.front().position;
        hangingPins[k][1] = chain.particles.back().position;
    }
    for (int k = 0; k < kFloatingChainsUsed; ++k) {
        const MassSpringSystem& chain = floatingChains[k];
        floatingPins[k][0] = chain.particles.front().position;
        floatingPins[k][1] = chain.particles.back().position;
    }

    soloTime = 0.0;
    rawTime = 1.2;
    // Restores the first batch's base after the second batch switched it.
    textureBase = kBase;
}
