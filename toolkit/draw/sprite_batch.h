#pragma once
// Camera-facing sprites gathered on the CPU and drawn with one call, in place of one
// drawBillboard (a matrix read, a load and a four-vertex batch) per sprite, which the software
// renderer pays for sprite by sprite. Each sprite lands where drawBillboard would put it at a
// translation of the frame the batch began in: at the modelview's translation, its rotation
// replaced by the identity, scaled by (|scaleX|, scaleY), turned about the view axis, mirrored
// for scaleX <= 0. The frame must be affine (its bottom row 0, 0, 0, 1), as modelviews are.
//
// Round sprites whose texture is black (and clear) outside a circle can be cut to an octagon
// around that circle: the pixels left out are those the sprite would not have changed, so the
// picture stays the same while the renderer fills a sixth to a third fewer pixels.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "math/tagged_vec4.h"
#include "toolkit/draw/vertex_batch.h"

class SpriteBatch {
  public:
    // Takes the current modelview as the frame of the sprites that follow and empties the batch.
    void begin();
    // Sets the frame directly (column-major, as GL keeps it) and empties the batch.
    void beginWithFrame(const double* columnMajor);
    // The sprites added from now on are cut to the octagon around the circle of this radius, in
    // units of the quad's half-extent (their textures are black and clear beyond it); 0 or
    // anything above 1 draws the whole quad.
    void setTextureReach(double reach) { reach_ = reach; }

    // A sprite at `position` of the frame, as drawBillboard(angle, scaleX, scaleY) draws it
    // after a translation there, in colour (r, g, b, a).
    void add(const TaggedVec4& position, double angleDegrees, double scaleX, double scaleY, float r,
             float g, float b, float a);
    // Draws the sprites gathered so far as triangles from client arrays with the current texture
    // and blending, the modelview the identity during the call, then empties the batch (the
    // frame and the reach stay). The client arrays and the modelview come back as they were; the
    // current colour comes back as it was before the call.
    void draw();

    // The gathered triangles' vertices in eye space, three per triangle.
    const std::vector<BatchVertex>& vertices() const { return triangles_.vertices(); }
    int size() const { return sprites_; }

  private:
    double frame_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double reach_ = 0.0;
    int sprites_ = 0;
    VertexBatch triangles_;
};

// The picture is 8 bits a channel and blends in steps of 1/255. A sprite blended by its alpha
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) whose alpha rounds to no step leaves every pixel as it
// was; an added sprite (GL_SRC_ALPHA, GL_ONE) whose colour times alpha rounds to no step adds
// nothing. Either holds whatever its texture (at most 1) makes of the values, so such sprites
// need not be drawn.
inline int eightBitLevel(float value) {
    return int(std::lround(std::clamp(double(value), 0.0, 1.0) * 255.0));
}
inline bool alphaBlendsToNothing(float alpha) { return eightBitLevel(alpha) == 0; }
inline bool additionAddsNothing(float brightestChannel, float alpha) {
    return eightBitLevel(brightestChannel) * eightBitLevel(alpha) < 127;  // rounds to 0 of 255
}
