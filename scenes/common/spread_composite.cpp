#include "scenes/common/spread_composite.h"

#include <GL/gl.h>

#include "math/tagged_vec4.h"
#include "scenes/common/composite.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_helpers.h"
#include "toolkit/render/program_helpers.h"
#include "toolkit/render/render_state.h"

std::array<SpreadLayer, kSpreadLayerCount> zoomSpreadLayers(double spread, double scaleX,
                                                            double scaleY) {
    std::array<SpreadLayer, kSpreadLayerCount> layers;
    for (int i = 0; i < kSpreadLayerCount; ++i) {
        const double grow = 1.0 + i * spread;
        layers[i].scaleX = scaleX * grow;
        layers[i].scaleY = scaleY * grow;
    }
    return layers;
}

std::array<SpreadLayer, kSpreadLayerCount> turnSpreadLayers(double spread, double scaleX,
                                                            double scaleY) {
    std::array<SpreadLayer, kSpreadLayerCount> layers;
    for (int i = 0; i < kSpreadLayerCount; ++i) {
        layers[i].angleDegrees = 36.0 * i * spread;
        layers[i].scaleX = scaleX;
        layers[i].scaleY = scaleY;
    }
    return layers;
}

void drawSpreadLayers(std::span<const SpreadLayer> layers, int sourceWidth, double level) {
    if (layers.empty()) return;
    const double grey = level / static_cast<double>(layers.size());
    glColor3d(grey, grey, grey);
    glDisable(GL_BLEND);
    for (const SpreadLayer& layer : layers) {
        glPushMatrix();
        glTranslated(0.0, layer.shiftY, layer.shiftZ);
        drawScreenCopyBillboard(sourceWidth, &layer.angleDegrees, &layer.scaleX, &layer.scaleY);
        glPopMatrix();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    }
}

void drawSpreadInOnePass(EngineContext* ctx, int passTarget, int spreadProgram, double spread,
                         bool turned) {
    bindDecalSampler(ctx, spreadProgram, passTarget);
    const TaggedVec4 mode = makeVec(static_cast<float>(spread), turned ? 1.0f : 0.0f, 0.0f);
    const TaggedVec4 extent = makeVec(static_cast<float>(displaySize.renderWidth / 2048.0),
                                      static_cast<float>(displaySize.renderHeight / 2048.0), 0.0f);
    setProgramVec3(ctx, spreadProgram, "spread", &mode);
    setProgramVec3(ctx, spreadProgram, "extent", &extent);
    drawCompositePicture(ctx, passTarget, 1.0);
    disableCgProfiles(ctx);
}
