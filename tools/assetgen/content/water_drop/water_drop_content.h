#pragma once
// The water drop scene's content: its line drawings, meshes and images.

#include <vector>

#include "resources/model3ds/model3ds_writer.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/line_art.h"

// The strokes of line drawing j of the scene (j = 0..7, the order the scene takes them in).
std::vector<LineStroke> outlineDrawingStrokes(int drawing);
inline constexpr int kOutlineDrawingSize = 360;  // pixels, square
// Drawing j as written: white lines on black.
Image drawOutlineDrawing(int drawing);

// "meshes/xerimono2.3ds": a hand reaching up (object 0), the cuff of its sleeve (1) and the
// drop it holds over its palm (2). About 4.6 units from the cuff's bottom (z = -1.2) to the
// finger tips, the palm toward -y.
ModelSource3ds handModel();
// "meshes/cart.3ds": a small hand cart, its tray (0), wheels and axle (1) and shafts (2),
// about 3.4 units long along x.
ModelSource3ds cartModel();
