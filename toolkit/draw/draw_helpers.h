#pragma once
// Immediate-mode drawing helpers shared by the scenes and the passes: billboards, quads and
// ribbons, frame-buffer copies and texture upload.

#include <GL/gl.h>

#include "math/tagged_vec4.h"

class EngineContext;

// A textured sky cube of half-size *size around the origin. Face i uses the texture of table id
// firstTextureId + i (looked up through the context, not assumed to be consecutive GL names).
void drawSkyCube(EngineContext* ctx, int firstTextureId, const double* size);

// Camera-facing quad at the current translation: the modelview's rotation is replaced by the
// identity, then scaled by (|scaleX|, scaleY, 0) and turned by angleDegrees about z.
// scaleX <= 0 mirrors the picture.
void drawBillboard(const double* angleDegrees, const double* scaleX, const double* scaleY);

// drawBillboard at (x, y, z) of the current modelview, in its own push and pop, so the next
// draw inherits neither the translation nor the billboard's scale.
void drawBillboardAt(double x, double y, double z, double angleDegrees, double scaleX,
                     double scaleY);
// The same at a point.
void drawBillboardAt(const TaggedVec4& at, double angleDegrees, double scaleX, double scaleY);
// As drawBillboard, never mirrored, scaled (scaleX, scaleY, 0) as given, with the texture extent
// of a screen copy made at sourceWidth (see screenCopyExtent) and the current render size.
void drawScreenCopyBillboard(int sourceWidth, const double* angleDegrees, const double* scaleX,
                             const double* scaleY);
// As drawBillboard without rotation or mirroring.
void drawBillboardUnrotated(const double* scaleX, const double* scaleY);

// The emitters add four vertices to the caller's open glBegin(GL_QUADS) batch.
void emitQuadXY(const TaggedVec4* centre, const double* halfWidth, const double* halfHeight);
// Scales u by scaleU and v by scaleV in place (the caller's vectors change), then emits.
void emitQuadAxes(const double* scaleU, const double* scaleV, const TaggedVec4* centre,
                  TaggedVec4* u, TaggedVec4* v);
void emitQuadAxesExtent(const double* scaleU, const double* scaleV, const double* sMax,
                        const double* tMax, const TaggedVec4* centre, TaggedVec4* u, TaggedVec4* v);
// A segment widened across the view; wrapped in its own glBegin/glEnd only when beginEnd.
void drawSegmentRibbon(bool beginEnd, TaggedVec4 viewPoint, TaggedVec4 from, TaggedVec4 to,
                       double halfWidth);

// Copies the frame buffer's lower-left width x height block into level 0 of texture at (0, 0).
// A width of 800 always copies height 600; the block is clipped to the texture's size.
void copyFramebufferToTexture(GLuint texture, int width, int height);
// Uploads tightly packed RGB bytes as level 0 of texture (GL_RGB, border 0).
void uploadRgbTexture(GLuint texture, int width, int height, const void* pixels);
void disablePointSprites();
