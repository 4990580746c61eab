/*
 * Builds and draws several copies of a screen-copy picture. zoomSpreadLayers and turnSpreadLayers
 * fill the six layers. drawSpreadLayers draws each layer at an equal share of the level: the first
 * copy replaces what is there, and the later copies add onto it.
 */
#include "scenes/common/spread_composite.h"

#include <GL/gl.h>

#include "toolkit/draw/draw_helpers.h"

std::array<SpreadLayer, kSpreadLayerCount> zoomSpreadLayers(double spread, double scaleX,
                                                            double scaleY) {
    std::array<SpreadLayer, kSpreadLayerCount> layers;
    for (int i = 0; i < kSpreadLayerCount; ++i) {
        // With spread 0.1, copy 0 is at the base scale and copy 5 is at 1.5 times it.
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
        // With spread 1, the copies turn by 0, 36, … up to 180 degrees.
        layers[i].angleDegrees = 36.0 * i * spread;
        layers[i].scaleX = scaleX;
        layers[i].scaleY = scaleY;
    }
    return layers;
}

void drawSpreadLayers(std::span<const SpreadLayer> layers, int sourceWidth, double level) {
    if (layers.empty()) return;
    // For example, six layers at level 1 are each drawn at 1/6.
    const double grey = level / static_cast<double>(layers.size());
    glColor3d(grey, grey, grey);
    glDisable(GL_BLEND);
    for (const SpreadLayer& layer : layers) {
        glPushMatrix();
        glTranslated(0.0, layer.shiftY, layer.shiftZ);
        drawScreenCopyBillboard(sourceWidth, &layer.angleDegrees, &layer.scaleX, &layer.scaleY);
        glPopMatrix();
        // Additive blending is only enabled after the first draw, so the first copy is drawn
        // without blending.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    }
}
