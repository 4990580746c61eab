/*
 * Draws draw_geometry's quads with immediate-mode GL, issuing each vertex as a texture-coordinate
 * then position pair. Each quad goes either inside its own glBegin/glEnd or into a GL_QUADS block
 * the caller already opened. Billboards first clear the modelview rotation so the quad faces the
 * screen, then scale and rotate it. The screen-copy billboard takes its texture extent from the
 * shared displaySize, which is defined here. Frame-buffer copies are clamped to the target
 * texture's size, and RGB uploads set byte row alignment for the call only.
 */
#include "toolkit/draw/draw_helpers.h"

#include <GL/glext.h>

#include <cmath>

#include "resources/engine_context.h"
#include "toolkit/draw/display_size.h"
#include "toolkit/draw/draw_geometry.h"

// This is the one definition of the displaySize declared extern in display_size.h.
DisplaySize displaySize;

namespace {

// emit issues vertices only, so the caller must already be inside glBegin(GL_QUADS).
void emit(const Quad& quad) {
    for (const QuadVertex& v : quad) {
        glTexCoord2f(v.texCoord[0], v.texCoord[1]);
        glVertex3f(v.position[0], v.position[1], v.position[2]);
    }
}

void drawQuad(const Quad& quad) {
    glBegin(GL_QUADS);
    emit(quad);
    glEnd();
}

// Keeps the modelview's translation and bottom row, replaces its rotation by the identity.
void faceViewer() {
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // Column-major: the upper-left 3x3 is elements 0-2, 4-6, 8-10.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[4 * c + r] = (r == c) ? 1.0 : 0.0;
    // The identity also replaces any scale held in the upper-left 3x3. A billboard's size
    // therefore comes only from the scale arguments applied afterwards.
    glLoadMatrixd(m);
}

}  // namespace

// Face i gets texture firstTextureId + i, for six consecutive ids. Texturing is left enabled
// afterwards.
void drawSkyCube(EngineContext* ctx, int firstTextureId, const double* size) {
    glEnable(GL_TEXTURE_2D);
    for (int face = 0; face < 6; ++face) {
        glBindTexture(GL_TEXTURE_2D, ctx->textureName(firstTextureId + face, "drawSkyCube"));
        drawQuad(skyCubeFace(face, *size));
    }
}

void drawBillboard(const double* angleDegrees, const double* scaleX, const double* scaleY) {
    faceViewer();
    // The absolute value is used because billboardQuad mirrors through texture coordinates when
    // scaleX is not positive. A z scale of 0 flattens the quad. For example, scaleX -2 gives a
    // quad 4 wide with a mirrored picture.
    glScaled(std::fabs(*scaleX), *scaleY, 0.0);
    glRotated(*angleDegrees, 0.0, 0.0, 1.0);
    drawQuad(billboardQuad(*scaleX));
}

void drawBillboardAt(double x, double y, double z, double angleDegrees, double scaleX,
                     double scaleY) {
    // faceViewer keeps the translation, so the billboard sits at (x, y, z) in the current frame.
    // The push and pop keep the rotation it clears from reaching later drawing.
    glPushMatrix();
    glTranslated(x, y, z);
    drawBillboard(&angleDegrees, &scaleX, &scaleY);
    glPopMatrix();
}

void drawBillboardAt(const TaggedVec4& at, double angleDegrees, double scaleX, double scaleY) {
    drawBillboardAt(at.x, at.y, at.z, angleDegrees, scaleX, scaleY);
}

void drawScreenCopyBillboard(int sourceWidth, const double* angleDegrees, const double* scaleX,
                             const double* scaleY) {
    const TextureExtent extent =
        screenCopyExtent(sourceWidth, displaySize.renderWidth, displaySize.renderHeight);
    faceViewer();
    // Unlike drawBillboard, scaleX is used as given, so a negative value flips the geometry rather
    // than the texture coordinates.
    glScaled(*scaleX, *scaleY, 0.0);
    glRotated(*angleDegrees, 0.0, 0.0, 1.0);
    drawQuad(billboardQuadExtent(extent.s, extent.t));
}

void drawBillboardUnrotated(const double* scaleX, const double* scaleY) {
    faceViewer();
    glScaled(*scaleX, *scaleY, 0.0);
    drawQuad(billboardQuad(1.0));
}

// Emits into a GL_QUADS block the caller has opened.
void emitQuadXY(const TaggedVec4* centre, const double* halfWidth, const double* halfHeight) {
    emit(quadXY(*centre, *halfWidth, *halfHeight));
}

void emitQuadAxes(const double* scaleU, const double* scaleV, const TaggedVec4* centre,
                  TaggedVec4* u, TaggedVec4* v) {
    // The axes variant uses the full texture, 1 × 1.
    const double one = 1.0;
    emitQuadAxesExtent(scaleU, scaleV, &one, &one, centre, u, v);
}

// *u and *v are scaled in place, so the caller's axes come back scaled by scaleU and scaleV.
void emitQuadAxesExtent(const double* scaleU, const double* scaleV, const double* sMax,
                        const double* tMax, const TaggedVec4* centre, TaggedVec4* u,
                        TaggedVec4* v) {
    *u = *u * static_cast<float>(*scaleU);
    *v = *v * static_cast<float>(*scaleV);
    emit(quadAxes(*centre, *u, *v, *sMax, *tMax));
}

void drawSegmentRibbon(bool beginEnd, TaggedVec4 viewPoint, TaggedVec4 from, TaggedVec4 to,
                       double halfWidth) {
    const Quad quad = segmentRibbonQuad(viewPoint, from, to, halfWidth);
    // beginEnd chooses between a self-contained glBegin/glEnd and emission into the caller's open
    // block.
    if (beginEnd) {
        drawQuad(quad);
    } else {
        emit(quad);
    }
}

void copyFramebufferToTexture(GLuint texture, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint textureWidth = 0, textureHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    const CopyBlock block = framebufferCopyBlock(width, height, textureWidth, textureHeight);
    // An empty block, such as a texture whose level 0 reports size 0, skips the copy.
    if (block.width <= 0 || block.height <= 0) return;
    // Copies from the framebuffer's lower-left origin to the texture's origin.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, block.width, block.height);
}

void uploadRgbTexture(GLuint texture, int width, int height, const void* pixels) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of 3-byte pixels are tightly packed: with the default 4-byte alignment GL would read
    // past the end of the buffer whenever width * 3 is not a multiple of 4.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // Restores the caller's unpack alignment, so later uploads see the setting they had.
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void disablePointSprites() {
    glDisable(GL_POINT_SPRITE_ARB);
}
