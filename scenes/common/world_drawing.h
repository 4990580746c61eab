#pragma once
// Fixed-function drawing in world space inside a scene pass, after its shader-drawn meshes.

class EngineContext;

// Both shader stages off, the texture matrix the identity, the modelview the context camera's
// view (loaded, not multiplied) and the fixed-function state reset (resetFixedFunctionState).
void beginWorldDrawing(EngineContext* ctx);
