/*
 * Darkens the frame already drawn with one large billboard seen through a fixed camera, using a
 * blend that scales each destination pixel.
 */
#include "shell/fade_quad.h"

#include <GL/gl.h>
#include <GL/glu.h>

void drawDarkeningQuad(double amount, BillboardFunction billboard) {
    if (billboard == nullptr) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The camera sits at (0, 3, 0) looking at the origin with +z up, so the quad at the origin
    // faces it.
    gluLookAt(0.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    glScalef(1.0f, 1.0f, 0.7f);
    glEnable(GL_BLEND);
    // The result is dst × (1 − src): an amount of 0.3 keeps 70 % of each channel.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    const float f = static_cast<float>(amount);
    glColor3f(f, f, f);
    const double angle = 0.0, scale = 50.0;
    billboard(&angle, &scale, &scale);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
