#pragma once
// The start of fixed-function drawing in world space inside a scene pass.

class EngineContext;

// Both shader stages off, the texture matrix and the modelview reset, the context camera's view
// applied and the fixed-function state reset (resetFixedFunctionState). Pushes nothing: a caller
// that must give the pass its modelview back pushes it first.
void beginWorldDrawing(EngineContext* ctx);
