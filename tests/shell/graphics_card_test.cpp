/*
 * Checks checkGraphicsCard on a table of GL vendor and renderer strings. Each row fixes the
 * expected ATI flag, speed factor and slow-model number. The rows cover renderer substrings
 * matching in turn, vendor-only factors, unknown and empty strings, and case-sensitive substring
 * matching of the vendor.
 */
#include <gtest/gtest.h>

#include "shell/graphics_card.h"

namespace {

// "RATIONAL" contains "ATI" and so counts as ATI with the vendor factor 1.5. "Corporati on" does
// not contain "Corporation" and gets the default 1.0.
TEST(GraphicsCardCheck, FromVendorAndRenderer) {
    const struct {
        const char* vendor;
        const char* renderer;
        uint8_t ati;
        double factor;
        int32_t slow;
    } cases[] = {
        {"ATI Technologies Inc.", "RADEON 9800 XT", 1, 2.75, 0},
        {"ATI Technologies Inc.", "RADEON X800 XT", 1, 2.95, 0},
        {"ATI Technologies Inc.", "RADEON 9600 PRO", 1, 1.5, 0},
        {"ATI Technologies Inc.", "RADEON 9200", 1, 1.5, 0},  // vendor factor, no model match
        {"NVIDIA Corporation", "GeForce 6800 GT/AGP/SSE2", 0, 2.95, 0},
        {"NVIDIA Corporation", "GeForce FX 5900/AGP/SSE2", 0, 1.4, 0},
        {"NVIDIA Corporation", "GeForce FX 5800", 0, 1.2, 0},
        {"NVIDIA Corporation", "GeForce FX 5200/AGP/SSE2", 0, 1.0, 5200},
        {"NVIDIA Corporation", "GeForce 6200", 0, 1.0, 5200},
        // A later substring wins: "59" then "9700".
        {"ATI Technologies Inc.", "RADEON 9700 (R300 5900)", 1, 2.0, 0},
        {"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", 0, 1.0, 0},
        {"", "", 0, 1.0, 0},
        // The vendor test is case-sensitive and a substring test.
        {"Corporati on", "x", 0, 1.0, 0},
        {"RATIONAL", "x", 1, 1.5, 0},
    };
    // Each row is checked on its own, and the messages print the strings so a failing row can be
    // found.
    for (const auto& c : cases) {
        const GraphicsCardCheck card = checkGraphicsCard(c.vendor, c.renderer);
        EXPECT_EQ(card.vendorIsAti, c.ati) << c.vendor << " / " << c.renderer;
        EXPECT_DOUBLE_EQ(card.speedFactor, c.factor) << c.renderer;
        EXPECT_EQ(card.slowCardModel, c.slow) << c.renderer;
    }
}

}  // namespace
