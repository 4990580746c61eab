#pragma once
// The graphics-card check: a speed factor and a slow-card flag from the GL vendor and renderer.

#include <cstdint>
#include <string_view>

struct GraphicsCardCheck {
    uint8_t vendorIsAti = 0;    // 1 when the vendor string contains "ATI"
    double speedFactor = 1.0;   // how much faster than the baseline card the scenes may run
    int32_t slowCardModel = 0;  // 5200 for the cards that cannot play the demo properly, else 0
};

// Pure: the card's results from its vendor and renderer strings. Renderer substrings are tested
// in a fixed order and a later match wins.
GraphicsCardCheck checkGraphicsCard(std::string_view vendor, std::string_view renderer);

// The notice shown when slowCardModel is set (loading then goes on).
inline constexpr const char* kSlowCardText =
    "Slow graphics card present. \n \n The demo will NOT play properly \n Proceed at your own "
    "risk.";
inline constexpr const char* kSlowCardCaption = "  = Brask. KVT 2006 = ";
