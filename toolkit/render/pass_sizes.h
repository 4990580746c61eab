#pragma once
// The sizes the scene and glow passes work with, as plain functions: the blocks they copy out of
// the pbuffer, the letterbox scissor box, and the pbuffer and render-target sizes that hold every
// copy for a given render size.

struct PixelSize {
    int width = 0;  // pixels
    int height = 0;
};

struct ScissorBox {
    int x = 0;  // pixels from the lower-left corner
    int y = 0;
    int width = 0;
    int height = 0;
};

// The resolution every scene passes to the scene pass.
inline constexpr int kSceneResolution = 800;
// The largest glow-pass size any scene uses (the others use 128).
inline constexpr int kLargestGlowSize = 256;
// Side of the square scene-pass targets; the screen-copy quads take their texture extent as the
// render size over this. Every render size the start-up dialog offers is below it.
inline constexpr int kSceneTargetSide = 2048;

// The block a frame-buffer copy of width x height really copies: a width of 800 always copies
// 600 rows, whatever the height asked for.
PixelSize framebufferCopySize(int width, int height);

// The block the scene pass copies into its target: the render size, under the rule above.
PixelSize sceneCopySize(int renderWidth, int renderHeight);

// The size of the optional second copy of the scene pass by the pass's resolution and the
// context's video mode (-1, 1, 2 or 3; anything else is "other"), before the 800-wide rule.
PixelSize secondCopySize(int resolution, int videoMode);

// The scissor box of a letterboxed glow pass of size x size: the middle band.
ScissorBox letterboxScissorBox(int size);

// The smallest pbuffer that holds every copy the passes make for a render of renderWidth x
// renderHeight: the scene copy, the second copy at the scenes' resolution in every video mode,
// and the largest glow pass. The passes draw into its lower-left renderWidth x renderHeight.
PixelSize pbufferSizeFor(int renderWidth, int renderHeight);

// True when a scene-pass target of targetWidth x targetHeight holds the scene copy of that
// render size.
bool targetHoldsSceneCopy(int targetWidth, int targetHeight, int renderWidth, int renderHeight);
