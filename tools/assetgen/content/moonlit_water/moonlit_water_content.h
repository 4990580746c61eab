#pragma once
// The moonlit water scene's content beyond its images.

#include <vector>

#include "resources/contours/contour_file.h"
#include "tools/assetgen/asset_table.h"

// The shapes of "textures//output3.txt" and the frames of "textures//handd.txt".
std::vector<ContourShape> moonlitWaterShapes();
ContourAnimation moonlitWaterHand();
// Adds the producers of both files.
void addMoonlitWaterContours(ProducerList* list);
