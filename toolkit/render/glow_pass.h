#pragma once
// The glow pass: a scene's picture fed through a trail-and-blur loop in the pbuffer.

class EngineContext;
struct RenderContexts;

// In the pbuffer at size x size: the previous glow picture, the fresh picture of sourceTexture
// blended over it with weight alpha (1 leaves no trail), copied into glowTexture; then
// `iterations` rounds of the fragment program blurProgram over glowTexture, each copied back
// into it. With the context's letterbox set only the middle band is drawn. Leaves the pbuffer
// current, blending off, the depth test on and both profiles off.
void renderGlowPass(EngineContext* ctx, RenderContexts* rc, int sourceTexture, int glowTexture,
                    int size, double alpha, int iterations, int blurProgram);
