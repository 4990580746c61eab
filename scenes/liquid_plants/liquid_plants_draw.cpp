// The liquid plants scene's pass: the liquid's particles drawn as soft sprites and grabbed, the
// surface, sky, glows, ground, clouds and city and the black plants drawn over a clear frame,
// and the grab laid over everything through the liquid program, which darkens the picture
// wherever the sprites add up to liquid.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "math/easing.h"
#include "math/matrix4d.h"
#include "math/random.h"
#include "resources/engine_context.h"
#include "scenes/common/world_drawing.h"
#include "scenes/liquid_plants/liquid_plants_scene.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_geometry.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/draw/vertex_batch.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"

namespace {

constexpr uint32_t kEmitterSpriteSeed = 20000;
constexpr uint32_t kLeafySeed = 34232;
constexpr double kLiquidBottom = -0.86;  // the lower edge of the surface strip
constexpr double kSkyTop = 15.0;
constexpr double kParticleWidening = 1.01;  // the liquid is drawn a hair wider than it lies

TaggedVec4 vec(double x, double y, double z) {
    return makeVec(float(x), float(y), float(z));
}

// A drop or lattice sprite: the whole texture on a square of the liquid's plane.
Quad particleQuad(const TaggedVec4& centre, double half) {
    return quadXY(centre, half, half);
}

// One layer of clouds or city: a quad through emitQuadAxes with fresh axes, y flipped on request.
struct Layer {
    int texture;    // relative to the scene's base
    bool darkens;   // (ZERO, ONE_MINUS_SRC_COLOR); otherwise added
    double level;   // grey of the colour
    float tint[3];  // colour = level × tint
    TaggedVec4 centre;
    double halfU, halfV;
    bool flipped;
};

void drawLayer(EngineContext* ctx, int base, const Layer& layer) {
    if (layer.level <= 0.0) return;
    glBlendFunc(layer.darkens ? GL_ZERO : GL_ONE, layer.darkens ? GL_ONE_MINUS_SRC_COLOR : GL_ONE);
    bindTableTexture(ctx, base + layer.texture);
    glColor3d(layer.level * layer.tint[0], layer.level * layer.tint[1],
              layer.level * layer.tint[2]);
    TaggedVec4 u = vec(1, 0, 0);
    TaggedVec4 v = vec(0, layer.flipped ? -1 : 1, 0);
    glBegin(GL_QUADS);
    emitQuadAxes(&layer.halfU, &layer.halfV, &layer.centre, &u, &v);
    glEnd();
}

void drawPlantTriangles(const PlantDrawing& plants) {
    if (plants.triangles.empty()) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const GLsizei stride = sizeof(PlantVertex);
    glVertexPointer(3, GL_FLOAT, stride, plants.triangles.front().position);
    glColorPointer(3, GL_FLOAT, stride, plants.triangles.front().colour);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(plants.triangles.size()));
    glPopClientAttrib();
}

}  // namespace

void LiquidPlantsScene::draw(EngineContext* ctx) {
    const double t = localTime;
    const int b = textureBase;

    // A clear of its own to transparent black: the pass clears with whatever colour the pbuffer's
    // context was last given, and the sprite field below is grabbed over this clear.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    ctx->onedTexture = b + kOnedTexture;
    ctx->objectTransform.scale = vec(1, 1, 1);
    beginWorldDrawing(ctx);

    // The emitters write their swirl into the grid cells they pass through.
    stirByEmitters(t);

    // ---- The liquid's sprites, added up into a field that is grabbed ----
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, b + kBlobTexture);

    // Emitters: rising blobs facing the viewer upright whatever the camera's roll, shrinking
    // inside the liquid once the fade has run. Each in its own push and pop: the billboard
    // replaces the modelview's rotation and scales it.
    seedRandom(kEmitterSpriteSeed);
    const LayerLevels levels = layerLevelsAt(t);
    glColor3d(levels.emitters, levels.emitters, levels.emitters);
    const double small = 0.2 * fade;
    for (const LiquidParticle& e : emitters) {
        TaggedVec4 p =
            vec(4.0 * e.position.x / gridWidth - 2.0, 2.0 * e.position.y / gridHeight - 1.0, 0.0);
        p.x *= float(kParticleWidening);
        const double size = small + clamp01(14.0 * (p.y - 0.8)) * (0.2 - small);
        glPushMatrix();
        glTranslated(p.x, p.y, p.z);
        drawBillboardUnrotated(&size, &size);
        glPopMatrix();
    }

    // Drops and the lattice: quads of the liquid's own plane, in one batch.
    VertexBatch batch;
    // Drops, until they freeze.
    if (t < kParticlesStopAt) {
        for (int i = 0; i < kDrawnRainCount; ++i) {
            const double size = dropSize(i, t);
            if (size <= 0.0) continue;
            TaggedVec4 centre = rainParticles[size_t(i)].position;
            centre.x *= float(kParticleWidening);
            batch.add(particleQuad(centre, size));
        }
    }
    // The lattice, rows 4 to 93, its outer rows thicker, growing in from the bottom.
    if (t < 27.0) {
        const int skipped = skippedColumns(t);
        for (int row = 4; row <= 93; ++row) {
            const double s = latticeRowScale(row, t);
            if (!(s > 0.00001)) continue;
            for (int column = skipped; column < kLatticeColumns; ++column) {
                const TaggedVec4& p =
                    surfaceParticles[size_t(row * kLatticeColumns + column)].position;
                const double length = std::sqrt(p.dot(p));
                TaggedVec4 centre = p;
                centre.x *= float(kParticleWidening);
                batch.add(particleQuad(centre, s * (1.4 - 0.3 * length) * 0.025));
            }
        }
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    batch.draw(GL_QUADS, VertexBatch::kTexCoords);

    // Grabbed at the full render size, as the pass's own copy is.
    copyFramebufferToTexture(ctx->textureName(ids.passTarget, "LiquidPlantsScene::draw"),
                             displaySize.renderWidth, displaySize.renderHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // ---- The picture under the liquid ----
    disableCgProfiles(ctx);
    glLoadIdentity();
    ctx->applyCamera();
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);

    // The surface: warm light under the smoothed line, the pale sky above it.
    smoothSurfaceLine();
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < kLatticeColumns; ++i) {
        const double x = kLatticeSpacing * (i - 100);
        const double glow = surfaceGlowAt(i, t);
        glColor3d(0.95 * glow, 0.75 * glow, 0.5 * glow);
        glVertex3d(x, surfaceLine[i].y, 0.0);
        glColor3d(0.3, 0.04, 0.0);
        glVertex3d(x, kLiquidBottom, 0.0);
    }
    glEnd();
    glColor3d(1.0, 1.0, 0.8);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < kLatticeColumns; ++i) {
        const double x = kLatticeSpacing * (i - 100);
        glVertex3d(x, surfaceLine[i].y, 0.0);
        glVertex3d(x, kSkyTop, 0.0);
    }
    glEnd();

    // Glows facing the viewer: a warm one over the surface and a scatter of faint ones drifting
    // upward.
    glEnable(GL_TEXTURE_2D);
    bindTableTexture(ctx, b + kBlobTexture);
    const double f = levels.warmGlow;
    glColor3d(f, 0.5 * f, 0.4 * f);
    drawBillboardAt(0.0, 0.8, 0.0, 0.0, 3.0, 3.0);
    const double g = levels.faintGlows;
    glColor3d(0.15 * g, 0.13 * g, 0.12 * g);
    for (const GlowSpot& spot : glowSpotsAt(t)) drawBillboardAt(spot.x, spot.y, 0.0, 0.0, 0.6, 0.6);

    // The ground under the liquid.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3d(-10.0, -10.88, 0.0);
    glVertex3d(10.0, -10.88, 0.0);
    glVertex3d(10.0, -0.88, 0.0);
    glVertex3d(-10.0, -0.88, 0.0);
    glEnd();

    // Clouds in the sky and in the liquid, and the city's reflection under the surface.
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    const double h = levels.clouds;
    const Layer layers[] = {
        {kCloudTexture, true, levels.highCloud, {1, 1, 1}, vec(0.1, 2.8, 0), 2.5, 2.5, false},
        {kCloudTexture, true, h, {1, 1, 1}, vec(-0.863, 0.2, 0), 4.1, 4.1, false},
        {kCloudTexture, false, 0.2 * h, {1, 1, 1}, vec(0.357, -0.4, 0), 2.6, 2.1, false},
        {kCloudTexture, true, 0.6 * h, {1, 1, 1}, vec(-1.8, 9.4, 0), 5.0, 6.0, true},
        {kCloudTexture, true, 0.45 * h, {1, 1, 1}, vec(2.2, 11.0, 0), 5.0, 6.0, false},
        {kCityTexture, true, 0.8, {1, 1, 1}, vec(0.0, 0.88 - 1.3866, 0), 2.89, 1.3866, true},
    };
    for (const Layer& layer : layers) drawLayer(ctx, b, layer);

    // ---- Plants, black against the sky, hanging from 1.65 in a space turned upside down ----
    growPlants(t);
    glPushMatrix();
    glTranslated(0.0, 1.65, 0.0);
    glScaled(0.4, -0.4, 0.1);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    drawPlantTriangles(plants);
    glPopMatrix();

    // The leaf tips that hang in the liquid push it down.
    stirByLeafTips(plants.leafTips, t);

    // ---- The liquid over everything: dark wherever the grabbed sprites add up ----
    bindDecalSampler(ctx, b + kLiquidProgram, ids.passTarget);
    bindTableTexture(ctx, ids.passTarget);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glColor3f(1.0f, 1.0f, 1.0f);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 2.6, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    const double angle = 0.0, scaleX = 2.0 * renderAspect(), scaleY = 2.0;
    drawScreenCopyBillboard(800, &angle, &scaleX, &scaleY);
    disableCgProfiles(ctx);
    ctx->onedTexture = -1;
    endWorldDrawing();
}

void LiquidPlantsScene::growPlants(double t) {
    plants.clear();
    seedRandom(kLeafySeed);
    TaggedVec4 leafy = leafyStart;
    const double none = 0.0, turn = leafyTurnAt(t);
    rotateByEulerAngles(&leafy, &none, &none, &turn);
    plants.plantSway = plantSwayAt(t);
    if (t > 11.0 && t < 27.0) growLeafyBranch(&plants, 0.2 * t + 18.0, vec(0, 0, 0), leafy, 0, 1.0);
    plants.plantSway = 0.0;
    struct FlowerPlant {
        uint32_t seed;
        double appears;  // seconds
        double rate, delay, start;
        TaggedVec4 position, direction;
    };
    const FlowerPlant flowers[] = {
        {23423, 20.0, 0.54, 22.2, 0.21, vec(0, -0.2, 0), vec(0, -0.5, 0)},
        {23421, 20.3, 0.5, 22.1, 0.21, vec(0, 0, 0), vec(-0.2, -0.5, 0)},
        {23420, 20.1, 0.39, 22.2, 0.21, vec(0, 0, 0), vec(0.2, -0.5, 0)},
        {23427, 20.2, 0.49, 22.1, 0.21, vec(0, 0, 0), vec(-0.4, -0.5, 0)},
        {23428, 20.15, 0.52, 22.2, 0.21, vec(0, 0, 0), vec(0.4, -0.5, 0)},
        {2909, -1e30, 0.29, 22.0, 0.31, vec(0, 0, 0), vec(-0.6, -0.4, 0)},
        {9095, -1e30, 0.22, 22.0, 0.31, vec(0, 0, 0), vec(0.6, -0.4, 0)},
    };
    for (const FlowerPlant& plant : flowers) {
        seedRandom(plant.seed);
        if (!(t > plant.appears)) continue;
        const double growth = plant.rate * std::max(t - plant.delay, 0.0) + plant.start;
        growFlowerBranch(&plants, growth, plant.position, plant.direction, 0, 1.0);
    }
}
