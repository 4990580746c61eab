#pragma once
// Pixel buffers of the generator: a floating-point canvas to draw into, and the 8-bit image the
// writers take.

#include <cstddef>
#include <cstdint>
#include <vector>

// 8-bit pixels, rows top first, `channels` interleaved bytes a pixel (1 grey, 3 RGB, 4 RGBA).
struct Image {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c, 0) {}
    uint8_t* at(int x, int y) { return pixels.data() + (size_t(y) * width + x) * channels; }
    const uint8_t* at(int x, int y) const {
        return pixels.data() + (size_t(y) * width + x) * channels;
    }
};

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(Rgb a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}
inline Rgb operator*(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
Rgb mix(Rgb a, Rgb b, float t);

// Linear RGB values in 0..1 (values outside are clamped when converted), rows top first.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Canvas() = default;
    Canvas(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    Rgb& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Rounds and clamps to bytes: RGB, or grey (the mean of the three channels) when channels is 1.
Image toImage(const Canvas& canvas, int channels = 3);
// An RGBA image from a colour canvas and a grey canvas's red channel as alpha (same size).
Image toImageWithAlpha(const Canvas& colour, const Canvas& alpha);
