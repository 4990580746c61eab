#pragma once
// Fixed-function drawing in world space inside a scene pass, as the context camera sees it.

#include "toolkit/math/tagged_vec4.h"

class EngineContext;

// Turns both shader stages off, sets the texture matrix to the identity, pushes the modelview
// and makes it look from ctx->camera, and resets the fixed-function state (blending, lighting
// and 2D texturing off, colour white). endWorldDrawing pops the modelview again.
void beginWorldDrawing(EngineContext* ctx);
void endWorldDrawing();

// The texture matrix and the modelview to the identity, then the context camera's view
// (EngineContext::applyCamera) onto the modelview, which is left current; nothing pushed, no
// other state changed.
void reloadCamera(EngineContext* ctx);

// A camera-facing sprite (drawBillboard) of scale (scaleX, scaleY) turned by angleDegrees at
// `at`, in its own push and pop, so the next draw inherits nothing of it. A texture that is
// black or clear in a border `textureMargin` wide is drawn on the smaller quad inside it
// (drawBillboardTrimmed): the same picture at less fill.
void billboardAt(const TaggedVec4& at, double angleDegrees, double scaleX, double scaleY,
                 double textureMargin = 0.0);
