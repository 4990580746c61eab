#pragma once
// Fixed-function drawing in world space inside a scene pass, the way the scenes' layers draw.

class EngineContext;

// Both shader stages off, the texture matrix the identity, the modelview pushed, loaded with
// the identity and looking from the context's camera, and the fixed-function state reset.
void beginWorldLayers(EngineContext* ctx);
// Pops the modelview that beginWorldLayers pushed.
void endWorldLayers();
