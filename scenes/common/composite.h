#pragma once
// Compositing a scene's pass textures onto the window, the last step of every scene frame.

class EngineContext;
struct RenderContexts;

// The composite camera's height for the scenes whose quads sit a hair above the centre line.
inline constexpr double kRaisedCompositeEye = 0.0134155;

// Back on the window after the passes: makes the window's GL context current, turns the shader
// stages off and looks at the origin from (1.675, eyeHeight, 0) with y up, where the billboard
// quads of drawBillboard and drawScreenCopyBillboard fill the window at a scale of 1.3.
void beginWindowComposite(EngineContext* ctx, RenderContexts* rc, double eyeHeight = 0.0);

// The scene pass's picture (table id `passTarget`, a screen copy at the render size) over the
// window at grey `level`, as large as the composite's billboards fill it (scale 1.3, its height
// corrected by windowAspectCorrection()). Leaves 2D texturing on and the modelview as it was.
void drawCompositePicture(EngineContext* ctx, int passTarget, double level);
// The same, tinted: each channel at its own level.
void drawCompositePicture(EngineContext* ctx, int passTarget, double red, double green,
                          double blue);
// A glow texture (table id `glowTarget`) added over the window at grey `level`: additive
// blending, left on. The modelview stays as it was.
void addCompositeGlow(EngineContext* ctx, int glowTarget, double level);
// The same, tinted: each channel at its own level.
void addCompositeGlow(EngineContext* ctx, int glowTarget, double red, double green, double blue);

// The picture and the glow for a scene whose composite gives the billboards' height a factor of
// its own in place of windowAspectCorrection(): scale 1.3 across and 1.3 × heightFactor up.
void drawCompositePictureScaled(EngineContext* ctx, int passTarget, double level,
                                double heightFactor);
void addCompositeGlowScaled(EngineContext* ctx, int glowTarget, double level, double heightFactor);
