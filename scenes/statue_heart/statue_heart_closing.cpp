// The first scene pass: the closing picture. An orange sky with a flickering sun over a city and
// clouds, a flock of doves, five black trees, light rays, the mosque growing and swinging, and
// at the end a black cloth blown across the view.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/easing.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/world_drawing.h"
#include "scenes/statue_heart/heart_tree.h"
#include "scenes/statue_heart/statue_heart_assets.h"
#include "scenes/statue_heart/statue_heart_scene.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/shadow_mesh.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr uint32_t kDoveSeed = 23423;
constexpr uint32_t kTreeSeed = 33428;
constexpr uint32_t kWindSeed = 21343;
constexpr double kMosqueTop = 46.3;  // the pivot the mosque's spire and crescent swing about

double ease(double x) {
    const double p = 1.0;
    return easeCurve(&x, &p);
}

}  // namespace

StatueHeartScene::DoveFlight StatueHeartScene::nextDove(int dove, double T) {
    DoveFlight flight;
    const double s = 2.0 - ease(ramp(T, 7.0, 0.4));
    const double y0 = std::max(-10.0, T - 4.4);
    double& phase = dovePhases[std::clamp(dove, 0, kDovePhaseCount - 1)];
    const double r0 = randomUnit();
    phase += (0.4 * r0 + 1.0) * shapedDelta * s;
    randomUnit();
    randomUnit();
    // Z's two draws in their written order, each in its own statement: the operands of one
    // expression are evaluated in no fixed order.
    const double rise = randomUnit();
    const double scatter = randomUnit();
    const double z = (rise + 1.0) * 6.0 * y0 - 32.0 + 10.0 * std::pow(scatter, 7.0);
    const double x = (randomUnit() - 0.5) * y0 * 2.4;
    const double w = x + 6.0 * std::pow(randomUnit(), 7.0) + 0.2 * s * std::sin(0.8 * kPi * phase);
    const double v = 7.0 * y0 - 30.0;
    flight.angle = 10.0 * randomUnit() - 5.0;
    const double frame = std::isfinite(phase) ? std::fmod(std::fabs(35.0 * phase), 18.0) : 0.0;
    flight.frame = std::clamp(static_cast<int>(frame), 0, 17);
    if (T <= 9.0) {
        flight.at = makeVec(float(z), float(-0.5 * z), float(w + v + 40.0));
    } else {
        flight.at =
            makeVec(float(z - 20.0), -15.0f, float(w + frameStateCopy.wheel - 28.0 + v + 40.0));
    }
    return flight;
}

int StatueHeartScene::flyDoves(double T, DoveFlight doves[kDoveCount]) {
    seedRandom(kDoveSeed);
    if (!(T > 5.0)) return 0;
    for (int d = 0; d < kDoveCount; ++d) doves[d] = nextDove(d, T);
    return kDoveCount;
}

void StatueHeartScene::growClosingTree(int tree, double T, TreeMesh* mesh) {
    mesh->clear();
    seedRandom(kTreeSeed + tree);
    buildTree(mesh, 1.0, makeVec(0.0f, 0.0f, 0.0f), treeHeading(tree, T), 0, 1.2);
}

void StatueHeartScene::blowCloth(double t) {
    const int n = kClothSide;
    if (cloth.particles.size() < size_t(n) * n || cloth.springs.size() < size_t(kClothSprings))
        return;
    const double mass = 0.1;
    const double v = clothSweep(t);
    for (int i = 0; i < n; ++i) {
        const TaggedVec4 pin = makeVec(-1.7f, float(0.1 * (i - 17) + 2.0 * v), 0.0f);
        cloth.placeParticle(n * i, &mass, &pin);
    }
    seedRandom(kWindSeed);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const int node = n * i + j;
            const double r1 = randomUnit(), r2 = randomUnit(), r3 = randomUnit();
            randomUnit();
            randomUnit();
            const double s1 = (5.3 * std::sin((0.1 * r1 + 1.0) * 3.45 * t + 0.1 * i) + 1.0) *
                              (5.3 * std::sin(2.2 * r2 * t + 0.12 * j) + 1.0);
            const double p = std::pow(1.2 * std::sin(2.2 * r3 * t + 0.12 * j), 14.0);
            const double fall = 1.0 - double(j) / n;
            const double a = 0.8 * (p + 1.0) * s1 * fall * fall;
            const TaggedVec4 wind = makeVec(float(3.0 * (a + 1.0)), float(a), 0.0f);
            cloth.springs[2 * node].gravity = wind;
            cloth.springs[2 * node + 1].gravity = wind;
        }
    }
}

void StatueHeartScene::drawFirstPass(EngineContext* ctx) {
    const double t = localTime;
    const double T = t - kFirstPassDrawsFrom;
    if (!closingPictureDraws(t)) return;

    // The scene pass has just cleared colour and depth to this colour.
    glEnable(GL_CULL_FACE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_BLEND);
    // The camera only: the mosque is lit by the light pose the frame already holds.
    ctx->camera = closingCamera(T);

    beginWorldDrawing(ctx);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);

    // The sky: a cylinder, dark red below, orange above.
    const double sun = sunBrightness(T, t);
    {
        const double radius = T > 9.0 ? 15.0 : 16.8;
        const double c = skyLevel(T);
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= 100; ++i) {
            const double a = 0.01 * i * 2.0 * kPi;
            const double x = radius * std::sin(a), y = radius * std::cos(a);
            glColor3d(c, 0.6 * c, 0.3 * c);
            glVertex3d(x, y, 140.0);
            glColor3d(0.1 * c, 0.0, 0.0);
            glVertex3d(x, y, 10.0);
        }
        glEnd();
    }

    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    // The sun, then the city and the clouds darkening what lies behind them. The depth test goes
    // off here and stays off through the doves, the trees, the cloth and the rays: none of them
    // writes depth, and the mosque, drawn last with the test back on, covers them.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    bindTableTexture(ctx, kSunTexture);
    glColor3d(sun, 0.6 * sun, 0.3 * sun);
    drawBillboardAt(0.0, -60.0, 60.0, 0.0, 100.0, 100.0);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    bindTableTexture(ctx, kCityTexture);
    glColor3d(0.9, 0.9, 0.9);
    drawBillboardAt(0.0, -60.0, 24.8, 0.0, 150.0, 75.0);
    bindTableTexture(ctx, kCloudTexture);
    glColor3d(0.5, 0.5, 0.5);
    drawBillboardAt(0.0, -60.0, 27.6, 0.0, 90.0, 80.0);

    // Doves, dark against the sky (the darkening blend stays).
    DoveFlight doves[kDoveCount];
    const int flying = flyDoves(T, doves);
    for (int d = 0; d < flying; ++d) {
        const DoveFlight& dove = doves[d];
        glPushMatrix();
        glColor3f(1.0f, 1.0f, 1.0f);
        bindTableTexture(ctx, kFirstDoveTexture + dove.frame);
        glTranslatef(dove.at.x, dove.at.y, dove.at.z);
        const double sx = 1.3, sy = 0.99;
        drawBillboard(&dove.angle, &sx, &sy);
        glPopMatrix();
    }

    // Five black trees.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor3f(0.0f, 0.0f, 0.0f);
    for (int tree = -2; tree <= 2; ++tree) {
        glPushMatrix();
        glTranslated(tree, 4.0 + 14.0 * randomUnit(), 0.0);
        if (T > 9.0) glTranslated(0.0, 0.0, 9.0);
        glScaled(2.5, 1.1, 2.2);
        if (T > 9.0) glScaled(1.0, 2.0, 1.0);
        if (tree % 4 == 0) glScaled(-1.0, 1.0, 1.0);
        glDisable(GL_CULL_FACE);
        growClosingTree(tree, T, &closingTree);
        drawTreeMesh(closingTree);
        glPopMatrix();
    }

    // The cloth, blown across the view from 99.43 s.
    if (clothActive && !cloth.particles.empty()) {
        glPushMatrix();
        glLoadIdentity();
        const double v = clothSweep(t);
        gluLookAt(0.0, 0.0, v - 3.8, 0.0, 0.0, 0.0, -1.0, 0.0, 0.0);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        blowCloth(t);
        const int n = kClothSide;
        glDisable(GL_CULL_FACE);
        glColor3f(0.0f, 0.0f, 0.0f);
        for (int i = 0; i + 1 < n; ++i) {
            glBegin(GL_QUAD_STRIP);
            for (int j = 0; j + 1 < n; ++j) {
                for (int row : {i, i + 1}) {
                    const TaggedVec4& p = cloth.particles[n * row + j].position;
                    glVertex3d(2.9 * p.x + 0.4, 3.0 * p.y + 10.0 - v, p.z);
                }
            }
            glEnd();
        }
        glPopMatrix();
    }

    // Light rays fanning out from the sun.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    glTranslated(0.0, -60.0, 60.0);
    glRotated(90.0, 1.0, 0.0, 0.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const double rays = rayLevel(T);
    if (raysShow(T)) {
        const double reach = rayReach(T);
        glBegin(GL_QUADS);
        for (int ray = 0; ray < 8; ++ray) {
            const double a = rayAngle(ray, T);
            const double b = a + 0.4;
            glColor3d(0.04 * rays, 0.025 * rays, 0.01 * rays);
            glVertex3d(0.3 * std::sin(a), 0.3 * std::cos(a), 0.0);
            glVertex3d(0.3 * std::sin(b), 0.3 * std::cos(b), 0.0);
            glColor3d(0.0, 0.0, 0.0);
            glVertex3d(reach * std::sin(b), reach * std::cos(b), 0.0);
            glVertex3d(reach * std::sin(a), reach * std::cos(a), 0.0);
        }
        glEnd();
    }
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    endWorldDrawing();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

    // The mosque: the building, then its spire and crescent swinging on top.
    enableCgProfiles(ctx);
    const double built = buildUp(T);
    setProgramFloat(ctx, kStatueProgram + 1, "alpha2", &built);
    ObjectTransform& object = ctx->objectTransform;
    const float growth = static_cast<float>(mosqueGrowth(T));
    // The building would take the object transform as the frame before left it. While the main
    // pass still runs (to 93.43 s) that is the clock's, in the old hand's palm and turned by the
    // clock's axes: the building would leave the picture and only its spire and crescent would
    // stay. So it is put back where the building stands before it is drawn.
    object.position = makeVec(0.0f, 0.0f, 0.0f);
    object.angle = 0.0;
    object.scale = makeVec(1.0f, 1.0f, 1.0f);
    object.flag = 0;
    ctx->onlyObject = 1;
    ctx->faceFraction = growth;
    drawShadowMappedMesh(ctx, kMosqueSlot, kStoneTexture, kFluidTexture, kClockProgram,
                         &ctx->camera, &ctx->lightPose, T);
    object.position = makeVec(0.0f, 0.0f, float(kMosqueTop));
    object.axis = makeVec(1.0f, 1.0f, 0.0f);
    object.angle = spireSwing(T);
    ctx->onlyObject = 0;
    drawShadowMappedMesh(ctx, kMosqueSlot, kStoneTexture, kFluidTexture, kClockProgram,
                         &ctx->camera, &ctx->lightPose, T);
    object.angle = crescentSwing(T);
    ctx->onlyObject = 2;
    ctx->faceFraction = 1.0f;
    drawShadowMappedMesh(ctx, kMosqueSlot, kStoneTexture, kFluidTexture, kClockProgram,
                         &ctx->camera, &ctx->lightPose, T);
    object.angle = 0.0;
    object.position = makeVec(0.0f, 0.0f, 0.0f);
    ctx->onlyObject = -1;
}
