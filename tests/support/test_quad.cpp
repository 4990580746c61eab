// The shader-program tests' quad, projection, textures and pixel reads.
#include "tests/support/test_quad.h"

void drawTestQuad() {
    glBegin(GL_QUADS);
    // Given once before the first vertex, so all four corners share this coordinate and the whole
    // quad samples one texture position.
    glTexCoord2f(0.25f, 0.5f);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(4.0f, 0.0f);
    glVertex2f(4.0f, 4.0f);
    glVertex2f(0.0f, 4.0f);
    glEnd();
}

void loadTestQuadProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps the quad's 0..4 extent onto the viewport; on a 4-pixel viewport each unit is one pixel.
    glOrtho(0.0, 4.0, 0.0, 4.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

GLuint makeRowTexture(GLenum target, int width, const unsigned char* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Both branches store a single row: 1D takes only a width, and 2D uses height 1.
    if (target == GL_TEXTURE_1D)
        glTexImage1D(target, 0, GL_RGBA, width, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    else
        glTexImage2D(target, 0, GL_RGBA, width, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(target, 0);
    return name;
}

Rgba readRgba(int x, int y) {
    // Zeroed so a read that fails leaves zeros rather than garbage.
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}
