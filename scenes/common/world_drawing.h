#pragma once
// Fixed-function drawing in a scene pass's world: the camera's view reloaded, and sprites that
// face the viewer at a point.

#include "toolkit/math/tagged_vec4.h"

class EngineContext;

// The texture matrix and the modelview to the identity, then the context camera's view
// (EngineContext::applyCamera) onto the modelview, which is left current.
void reloadCamera(EngineContext* ctx);

// A camera-facing sprite (drawBillboard) of scale (scaleX, scaleY) turned by angleDegrees at
// `at`, in its own push and pop, so the next draw inherits nothing of it. A texture that is
// black or clear in a border `textureMargin` wide is drawn on the smaller quad inside it
// (drawBillboardTrimmed): the same picture at less fill.
void billboardAt(const TaggedVec4& at, double angleDegrees, double scaleX, double scaleY,
                 double textureMargin = 0.0);
