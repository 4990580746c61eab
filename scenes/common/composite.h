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
// The same picture turned by angleDegrees and enlarged by `scale` (1: as drawCompositePicture),
// for the scenes that spread several copies of it; blending is left as the caller set it.
void drawCompositeCopy(EngineContext* ctx, int passTarget, double level, double angleDegrees,
                       double scale);
// Six copies of the picture summed in one pass of the spread program (cgeffects
// "fragment_spread.cpp", loaded as a fragment program at id `spreadProgram`), each at a sixth of
// the level: copy i enlarged by 1 + i spread, or with `turned` turned by 36 i spread degrees.
// The same picture as six drawCompositeCopy quads blended additively, at a sixth of the fill.
// Both shader stages are left off.
void drawSpreadPicture(EngineContext* ctx, int passTarget, int spreadProgram, double spread,
                       bool turned);
// A glow texture (table id `glowTarget`) added over the window at grey `level`: additive
// blending, left on. The modelview stays as it was.
void addCompositeGlow(EngineContext* ctx, int glowTarget, double level);
// The same, tinted: each channel at its own level.
void addCompositeGlow(EngineContext* ctx, int glowTarget, double red, double green, double blue);
