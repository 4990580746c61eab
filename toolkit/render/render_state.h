#pragma once
// The small state switches that bracket the passes: back to the window's context, the
// fixed-function reset, and both shader profiles on or off.

class EngineContext;
struct RenderContexts;

// Makes the window's context current and gives it the scenes' compositing projection:
// perspective of 75 + fieldOfViewOffset degrees, aspect 1, nearPlane..farPlane, and an identity
// modelview. The viewport stays as the shell set it. Does nothing when the window's context
// cannot be made current (reported).
void restoreWindowContext(EngineContext* ctx, RenderContexts* rc);

// Blending, lighting, colour material, light 0, 2D texturing and fog off; colour white.
void resetFixedFunctionState();

// The fragment and then the vertex profile off (on), in the current GL context.
void disableCgProfiles(EngineContext* ctx);
void enableCgProfiles(EngineContext* ctx);

// Makes the pbuffer's (window's) surface and context current; false, after a bounded report
// naming `operation`, when the handles are missing or the switch fails.
bool makePbufferCurrent(const RenderContexts* rc, const char* operation);
bool makeWindowCurrent(const RenderContexts* rc, const char* operation);
