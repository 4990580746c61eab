/*
 * Converts floating-point canvases to 8-bit images. Each channel is clamped to 0..1, scaled by 255
 * and rounded, so 0.5 becomes 128 and 1.3 becomes 255.
 */
#include "tools/assetgen/image.h"

#include <algorithm>
#include <cmath>

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

static uint8_t toByte(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}

Image toImage(const Canvas& canvas, int channels) {
    // Any channel count other than 1 gives RGB.
    Image out(canvas.width, canvas.height, channels == 1 ? 1 : 3);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const Rgb& p = canvas.at(x, y);
            uint8_t* o = out.at(x, y);
            if (out.channels == 1) {
                o[0] = toByte((p.r + p.g + p.b) / 3.0f);
            } else {
                o[0] = toByte(p.r);
                o[1] = toByte(p.g);
                o[2] = toByte(p.b);
            }
        }
    }
    return out;
}

Image toImageWithAlpha(const Canvas& colour, const Canvas& alpha) {
    Image out(colour.width, colour.height, 4);
    for (int y = 0; y < colour.height; ++y) {
        for (int x = 0; x < colour.width; ++x) {
            const Rgb& p = colour.at(x, y);
            uint8_t* o = out.at(x, y);
            o[0] = toByte(p.r);
            o[1] = toByte(p.g);
            o[2] = toByte(p.b);
            // Pixels outside a smaller alpha canvas are opaque; only the alpha canvas's red
            // channel is read.
            o[3] = (x < alpha.width && y < alpha.height) ? toByte(alpha.at(x, y).r) : 255;
        }
    }
    return out;
}
