/*
 * Draws the gathered quads with one glDrawArrays over the interleaved QuadVertex records, saving
 * and restoring the client array state around it.
 */
#include "toolkit/draw/quad_batch.h"

#include <GL/gl.h>

void QuadBatch::draw() const {
    if (vertices_.empty()) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = sizeof(QuadVertex);
    // Both pointers read the same interleaved records, so the stride is one whole QuadVertex.
    glVertexPointer(3, GL_FLOAT, stride, vertices_.front().position);
    glTexCoordPointer(2, GL_FLOAT, stride, vertices_.front().texCoord);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices_.size()));
    glPopClientAttrib();
}
