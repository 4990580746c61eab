#pragma once
// The darkening quad of the fade-out, drawn over the frame already in the window.

// Draws a camera-facing quad centred at the current translation, scaled by (scaleX, scaleY),
// rotated by angleDegrees (the toolkit's billboard).
using BillboardFunction = void (*)(const double* angleDegrees, const double* scaleX,
                                   const double* scaleY);

// Multiplies every pixel of the current colour buffer by 1 − amount (amount 0 to 1): a
// screen-filling billboard in colour (amount, amount, amount) blended with
// (GL_ZERO, GL_ONE_MINUS_SRC_COLOR). GL attributes and the modelview matrix are restored.
void drawDarkeningQuad(double amount, BillboardFunction billboard);
