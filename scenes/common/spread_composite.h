#pragma once
// A scene's picture composited as several copies, each scaled, turned or shifted a little
// differently and added together: the smeared, pulsing or shaking look of a picture in motion.

#include <array>
#include <span>

inline constexpr int kSpreadLayerCount = 6;

// One copy's placement: the arguments of its screen-copy billboard and a shift applied before it
// (window composite units).
struct SpreadLayer {
    double angleDegrees = 0.0;
    double scaleX = 1.3;
    double scaleY = 1.3;
    double shiftY = 0.0;
    double shiftZ = 0.0;
};

// The copies of a zoom spread: copy i scaled by (1 + i × spread) on both axes.
std::array<SpreadLayer, kSpreadLayerCount> zoomSpreadLayers(double spread, double scaleX,
                                                            double scaleY);

// The copies of a turn spread: copy i turned by 36 × i × spread degrees, all at one scale.
std::array<SpreadLayer, kSpreadLayerCount> turnSpreadLayers(double spread, double scaleX,
                                                            double scaleY);

// Draws the bound screen-copy texture (made at sourceWidth) once per layer, each in the grey
// level / (number of layers), so that copies that coincide add up to `level`. The first copy is
// drawn without blending; additive blending (ONE, ONE) is on for the others and stays on. Each
// copy keeps its shift and billboard to itself (the modelview comes back as it was).
void drawSpreadLayers(std::span<const SpreadLayer> layers, int sourceWidth, double level);
