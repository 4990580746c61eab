// The faces scene's pass: draw, the first group of layers here and the second in
// faces_video_paper.cpp. The first group, on the scene clock t: the head in parts through the
// anisotropic program (the face layer, the head with its glow shell, the echoes falling into
// place, the parts moving in depth), the points scattered over it, the blood drops, the night
// sky and the face2 video above.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/faces_video/faces_video_scene.h"
#include "toolkit/draw/draw_geometry.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kEchoFirst = 4, kEchoLast = 8;  // object numbers of the echoes
constexpr int kDrawnHeadPoints = 950;
constexpr float kPointRaise = 2.2f;  // from the whole head up to the parted one
constexpr float kHighestPoint = 10.8f;
constexpr int kMaxDrops = 50;

double ease(double x, double p) {
    return easeCurve(&x, &p);
}

// A flat quad (−2, −2)..(2, 2) at z = 10, the plane the videos and blood sheets hang in.
void drawHangingQuad() {
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-2.0f, -2.0f, 10.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(2.0f, -2.0f, 10.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(2.0f, 2.0f, 10.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-2.0f, 2.0f, 10.0f);
    glEnd();
}

void drawHangingQuadAt(double x, double y, double z, double sx, double sy) {
    glPushMatrix();
    glTranslated(x, y, z);
    glScaled(sx, sy, 1.0);
    drawHangingQuad();
    glPopMatrix();
}

}  // namespace

void FacesVideoScene::draw(EngineContext* ctx) {
    drawHeads(ctx);
    drawPaperAndOutlines(ctx);
    // What the next scene reads from the context, as the mesh drawing expects it.
    ctx->onlyObject = -1;
    ctx->faceFraction = 1.0f;
    ctx->objectTransform = ObjectTransform{};
}

void FacesVideoScene::drawHeads(EngineContext* ctx) {
    const double t = localTime;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    // The parts are placed by position alone: no turn or basis another scene may have left.
    ctx->objectTransform = ObjectTransform{};
    ctx->fetchParameter(kHeadProgram, kAlphaSlot, "alpha");

    const HeadTerms h = headTerms(t);
    const HeadLayers layers = headLayersAt(t);
    const double o = h.level, w = 0.2 * o;
    const auto drawParts = [&](int decal, int program) {
        drawShadowMappedMesh(ctx, kHeadPartsSlot, decal, kProjectedBloodTexture, program,
                             &ctx->camera, &ctx->lightPose, ctx->meshTime);
    };
    const auto setPush = [&](double push) {
        ctx->setParameter3f(kHeadProgram, kAlphaSlot, static_cast<float>(push), 0.0f, 0.0f);
    };
    const auto placeParts = [&](double z) {
        ctx->objectTransform.position = TaggedVec4{1, 0.0f, 0.0f, static_cast<float>(z)};
    };
    glColor3d(0.23 * o, w, w);

    // The face layer, building up over the first two seconds, gone at 26.35 s.
    ctx->onlyObject = 0;
    if (layers.face) {
        ctx->faceFraction = static_cast<float>(clamp01(0.5 * t));
        drawParts(kFaceSkinTexture, kHeadNormalProgram);
    }
    ctx->faceFraction = 1.0f;

    // The head, shrinking in after 23 s.
    glColor3d(w, 0.24 * o, 0.22 * o);
    const double shrink = std::sin(kPi * clamp01(0.7 * (t - 23.0)));
    setPush(h.wobble1 - 0.4 * shrink * shrink);
    ctx->onlyObject = 1;
    ctx->faceFraction = static_cast<float>(ease(clamp01(0.3 * t), 1.0));
    if (layers.head) drawParts(kHeadSkinTexture, kHeadProgram);
    ctx->faceFraction = 1.0f;

    // Its glow shell: the same surface again, added where it lies exactly on the head. It
    // withdraws toward the crown after 8 s and comes back, pulsing red, after 25 s.
    if (shellDrawn(t)) {
        const double j = shellFraction(t);
        if (t > 25.0) {
            const double k = (std::sin(0.6 * (t - 25.0)) + 1.0) * 0.5;
            glColor3d(0.7 * k, 0.1 * k, 0.0);
        } else {
            glColor3d(0.8 * j, 0.3 * j, 0.0);
        }
        glDepthFunc(GL_EQUAL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        ctx->faceFraction = static_cast<float>(j);
        if (layers.shell) drawParts(kHeadSkinTexture, kHeadProgram);
    }
    glDisable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);

    // The echoes fall from above into place over the head between 18 and 25 s; the skull cap
    // rises a little and settles; the mask sinks and shrinks with the noise.
    ctx->faceFraction = 1.0f;
    setPush(h.wobble1);
    const Lift lift = partLift(t);
    const std::array<double, kEchoes> echoes = echoHeights(t);
    setPush(h.wobble2);
    if (layers.echoes) {
        for (int m = kEchoFirst; m <= kEchoLast; ++m) {
            placeParts(echoes[m - kEchoFirst]);
            ctx->onlyObject = m;
            glColor3d(w, w, w);
            drawParts(kHeadSkinTexture, kHeadProgram);
        }
    }
    placeParts(lift.shaped);
    ctx->onlyObject = 3;
    if (layers.cap) drawParts(kHeadSkinTexture, kHeadProgram);
    placeParts(lift.shaped - 3.0 * h.noise);
    setPush(h.wobble2 - 0.3 * h.noise);
    ctx->onlyObject = 2;
    drawParts(kHeadSkinTexture, kHeadProgram);
    placeParts(0.0);
    ctx->onlyObject = -1;

    // Fixed function from here on, in the camera's view.
    disableCgProfiles(ctx);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    resetFixedFunctionState();
    TaggedVec4 right, up;
    facingAxes(ctx->camera.centre - ctx->camera.eye, ctx->camera.up, &right, &up);

    // The points over the head run off as drops of blood between 21 and 31 s.
    bindTableTexture(ctx, kBloodPointTexture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    seedRandom(423423);
    glDisable(GL_CULL_FACE);
    const std::vector<TaggedVec4>& positions = headPoints[0];
    const int points = std::min<int>(kDrawnHeadPoints, static_cast<int>(positions.size()));
    const bool tableReady = randomTable.size() >= static_cast<size_t>(4 * kMaxDrops + 4) &&
                            randomTable.size() >= static_cast<size_t>(3 * points + 3);
    glBegin(GL_QUADS);
    if (layers.points && tableReady) {
        for (int j = 0; j < points; ++j) {
            const double shade = randomTable[3 * j + 1];
            TaggedVec4 p = positions[j];
            p.z += kPointRaise;
            const Speck s = headPointAt(t, j, p.z, h.wobble1, h.wobble2, randomTable[3 * j + 2]);
            if (!(s.z < kHighestPoint)) continue;
            p.z = static_cast<float>(s.z);
            glColor4d(0.2 * shade + 0.6, 0.0, 0.0, 1.0);
            TaggedVec4 u = right, v = up;
            emitQuadAxes(&s.size, &s.size, &p, &u, &v);
        }
    }
    glEnd();

    // Dark drops running down from inside the head, 50 at most, each its own sprite.
    glEnable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    bindTableTexture(ctx, kDropTexture);
    glDepthMask(GL_FALSE);
    seedRandom(13413);
    if (layers.drops && tableReady) {
        const double count = dropsOut(t);
        for (int j = 0; j < kMaxDrops && j < count && j < points; ++j) {
            const TaggedVec4& p = positions[j];
            const Speck s = dropAt(t, j, p.z + kPointRaise, h.wobble1, h.wobble2,
                                   randomTable[4 * j + 2], randomTable[4 * j + 3]);
            // A drop of no opacity changes nothing (it writes no depth either): all but the
            // first four, whose share of the fade-in runs out.
            if (!(s.z < kHighestPoint) || !(s.alpha > 0.0)) continue;
            glColor4d(0.24, 0.2, 0.2, s.alpha);
            drawBillboardAt(0.6 * p.x, 0.6 * p.y, s.z, s.angle, s.size, s.size);
        }
    }
    glDepthMask(GL_TRUE);

    // The night sky, faint and green-blue, from 1 s until 32.5 s. Seen from inside the cube, so
    // without back-face culling.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const double sky = nightSkyLevel(t);
    glColor3d(0.0, 0.15 * sky, 0.15 * sky);
    if (sky > 0.0001) {
        const double half = 42.0;
        glDisable(GL_CULL_FACE);
        glPushMatrix();
        glTranslated(0.0, -10.0, 0.0);
        drawSkyCube(ctx, kNightSkyTexture, &half);
        glPopMatrix();
        glEnable(GL_CULL_FACE);
    }

    // The face2 video hanging above the head between 25 and 32.9 s, blood running past it.
    const Face2Video video = face2VideoAt(t);
    if (video.shown) {
        fetchVideoFrame(ctx, &faceVideo2, face2FrameIndex(t, frameCount2));
        bindTableTexture(ctx, videoTexture);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ctx->applyCamera();
        resetFixedFunctionState();
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glColor3d(video.level, video.level, video.level);
        drawHangingQuadAt(-1.2, 0.1, 0.0, 1.68, 1.4);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4d(0.7, 0.0, 0.0, 1.0);
        if (video.blood) {
            bindTableTexture(ctx, kBloodSplashTexture);
            drawHangingQuadAt(-1.2, video.splashY, 1.7, 2.56, 3.84);
            bindTableTexture(ctx, kBloodRunTexture);
            drawHangingQuadAt(-1.2, video.runY, 1.6, 1.12, 1.6);
        }
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_CULL_FACE);
    }
}
