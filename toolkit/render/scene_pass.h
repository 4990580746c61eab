#pragma once
// The scene pass: a scene's geometry drawn into the pbuffer through its draw callback, and the
// picture copied into the scene's target texture.

class EngineContext;
struct CameraPose;
struct RenderContexts;

// Draws one pass of a scene's geometry. Scenes hand over a static trampoline that forwards to
// their current instance.
using SceneDrawCallback = void (*)(EngineContext* ctx);

// One scene pass. With toPbuffer the pbuffer's context is made current, the viewport set to the
// render size, and the frame copied afterwards into targetTexture (and into the context's
// secondCopyTexture when secondCopyEnabled); without it the window's context is made current
// and the pass draws into its viewport as it stands, copying nothing. Nothing is drawn when the
// context cannot be made current (reported).
//
// Around draw(ctx) the colour and depth buffers are cleared, the projection is the scenes'
// perspective (75 + fieldOfViewOffset degrees, render aspect x aspectFactor), the modelview looks
// from `camera`, and the shader pair program / program + 1 is bound with its "ModelViewProj" and
// "ModelViewLightProj" (the projection from `light`) set. A stage of the pair whose program is
// not loaded stays off, so the callback then starts in fixed function. draw may be null.
//
// Afterwards: the texture matrix is the identity, 2D texturing on, both profiles off, polygon
// offset fill, face culling and lighting off; the context it drew into stays current.
// `resolution` picks the second copy's size; the three unnamed arguments are not used. A null
// camera or light stands for the context's own camera or light pose.
void renderScenePass(EngineContext* ctx, RenderContexts* rc, int, SceneDrawCallback draw, int, int,
                     int program, CameraPose* camera, CameraPose* light, bool toPbuffer,
                     int resolution, int targetTexture);
