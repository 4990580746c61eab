/*
 * Maps the GL vendor and renderer strings to card results by substring tests; the whole table is
 * walked, so the last matching entry sets speedFactor.
 */
#include "shell/graphics_card.h"

namespace {

struct RendererFactor {
    std::string_view substring;
    double factor;
};

// Tested in this order; a later match overrides an earlier one.
constexpr RendererFactor kRendererFactors[] = {
    {"59", 1.4},    {"58", 1.2},   {"9600", 1.5}, {"9700", 2.0},  {"9800", 2.75},
    {"X800", 2.95}, {"X600", 1.8}, {"X300", 1.6}, {"6800", 2.95},
};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

GraphicsCardCheck checkGraphicsCard(std::string_view vendor, std::string_view renderer) {
    GraphicsCardCheck card;
    if (contains(vendor, "ATI")) {
        card.vendorIsAti = 1;
        // The table runs afterwards, so any renderer match replaces this: an ATI vendor with an
        // X800 renderer gives 2.95.
        card.speedFactor = 1.5;
    }
    // A "6200" renderer is also recorded as 5200.
    if (contains(renderer, "5200") || contains(renderer, "6200")) card.slowCardModel = 5200;
    for (const RendererFactor& entry : kRendererFactors) {
        if (contains(renderer, entry.substring)) card.speedFactor = entry.factor;
    }
    return card;
}
