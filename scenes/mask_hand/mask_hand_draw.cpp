// The mask and hand scene's pass: every layer in its fixed order, each switched by windows of
// the local clock.
#include <GL/gl.h>

#include <cmath>

#include "math/easing.h"
#include "resources/engine_context.h"
#include "scenes/common/world_drawing.h"
#include "scenes/mask_hand/mask_hand_layers.h"
#include "scenes/mask_hand/mask_hand_scene.h"
#include "toolkit/draw/draw_geometry.h"
#include "toolkit/draw/draw_helpers.h"

namespace mask_hand_layers {

double c01(double x) {
    return clamp01(x);
}

double ease(double x, double p) {
    return easeCurve(&x, &p);
}

// The view direction is taken from the eye to the point, so each quad faces the eye itself rather
// than the view axis.
void facingQuadAxes(const TaggedVec4& eye, const TaggedVec4& up, const TaggedVec4& at,
                    TaggedVec4* right, TaggedVec4* upAxis) {
    facingAxes(at - eye, up, right, upAxis);
}

}  // namespace mask_hand_layers

void MaskHandScene::draw(EngineContext* ctx) {
    using namespace mask_hand_layers;
    MaskHandFrame f;
    f.ctx = ctx;
    f.scene = this;
    f.t = localTime;
    f.b = idBase;
    // Without frame state, demoTime is 0, and that is what beatPulse then receives.
    f.demoTime = ctx->frameState != nullptr ? ctx->frameState->demoTime : 0.0;
    f.pulse = beatPulse(f.t, f.demoTime);
    const double t = f.t;

    // A warm dusk that darkens into the night, pulsing with the beat in the middle.
    const double k = duskLevel(t);
    // Red falls to 40% of its dusk level between 19 s and about 21.8 s as the backdrop's glow
    // rises; green and blue carry the beat pulse.
    glClearColor(float(0.25620933 * k * (1.0 - 0.6 * c01((t - 19.0) * 0.36))),
                 float(0.111242686 * k + f.pulse), float(f.pulse), 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    // The scale is reset to 1 so that every layer draws at unit object scale.
    ctx->objectTransform.scale = TaggedVec4{1, 1.0f, 1.0f, 1.0f};
    beginWorldDrawing(ctx);

    // The order matters: the scribbles reuse the city's blend and texture, the outlines use the
    // photographs' blend, and the stars continue from the seed that drawEndRibbons sets.
    bendPathEnd(f);
    drawBackdrop(f);
    drawDust(f);
    drawCity(f);
    drawScribbles(f);
    drawMotes(f);
    drawEndRibbons(f);
    drawNightSky(f);
    drawStars(f);
    drawPathRibbons(f);
    drawGuideLines(f);
    drawGreyRibbons(f);
    drawSpirals(f);
    drawRibbonCars(f);
    drawWaveCars(f);
    drawFacade(f);
    drawFirstTree(f);
    drawStrandsAndFish(f);
    drawSecondTree(f);
    drawTipLines(f);
    drawPhotographs(f);
    drawOutlines(f);
    drawKnife(f);
    drawGlass(f);
    drawHand(f);

    endWorldDrawing();
}
