/*
 * Builds the dune field once, on the first call, and every later caller shares that same field.
 */
#include "tools/assetgen/content/desert/desert_terrain.h"

const HeightField& desertField() {
    static const HeightField field = makeDuneField(kDesertGrid, kDesertGrid, kDesertSeed);
    return field;
}
