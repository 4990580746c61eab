#pragma once
// Fixed-function drawing in world space inside a scene pass, as the context camera sees it.

class EngineContext;

// Turns both shader stages off, sets the texture matrix to the identity, makes the modelview
// look from ctx->camera and resets the fixed-function state (blending, lighting and 2D
// texturing off, colour white). Pushes nothing: the modelview is replaced.
void loadWorldDrawing(EngineContext* ctx);

// loadWorldDrawing onto a pushed modelview; endWorldDrawing pops it again.
void beginWorldDrawing(EngineContext* ctx);
void endWorldDrawing();

// The texture matrix and the modelview to the identity, then the context camera's view
// (EngineContext::applyCamera) onto the modelview, which is left current; nothing pushed, no
// other state changed.
void reloadCamera(EngineContext* ctx);
