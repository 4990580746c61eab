#pragma once
// The tunnel and lamp scene's content: its images, the tunnel, the lamp and the dish, the hand
// drawing it traces and its two outline animations.

#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/image.h"

// "meshes/tunnel2.3ds", "meshes/lamp.3ds", "meshes/sat.3ds" and their maps.
void addTunnelLampMeshes(ProducerList* list);
// "meshes/output5.txt" (the hand) and "meshes/outputh.txt" (two hands opening into wings).
void addTunnelLampAnimations(ProducerList* list);

// Frames of the two animations: enough for every frame the scene shows.
inline constexpr int kHandAnimationFrames = 150;
inline constexpr int kFigureAnimationFrames = 545;

// The hand drawing the scene traces: white lines on black, one pixel at full white along the
// middle of each stroke with a dimmer edge on both sides, fingers pointing left.
Image drawHandLineArt();
inline constexpr int kHandDrawingSize = 256;
