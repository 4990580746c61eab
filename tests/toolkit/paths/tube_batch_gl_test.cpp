// The tube batch under Mesa: the same tubes drawn station by station in immediate mode and in
// one batch give the same picture, and the client array state comes back as it was.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/support/gl_test_context.h"
#include "toolkit/paths/tube_batch.h"
#include "toolkit/paths/tube_sweep.h"

namespace {

// Side of the square test surface and of the read-back, in pixels: 9216 pixels in all.
constexpr int kSize = 96;

// n points from x = −0.8 to 0.8 along a sine wave whose phase varies per tube, with a radius
// attribute growing from 0.04 to 0.07.
SplinePath wavyPath(int n, float phase) {
    SplinePath path;
    for (int i = 0; i < n; ++i) {
        const float s = float(i) / float(n - 1);
        path.points.push_back(makeVec(-0.8f + 1.6f * s, 0.5f * std::sin(5.0f * s + phase),
                                      0.3f * std::cos(3.0f * s)));
        path.attributes.push_back(makeVec(0.04f + 0.03f * s, 0.0f, 0.0f));
    }
    path.count = n;
    path.closed = false;
    return path;
}

// Both runs clear and enable the same state, so only the way the tubes reach GL differs.
// GL_COLOR_MATERIAL lets glColor3fv colour the lit immediate-mode tubes.
std::vector<unsigned char> render(bool batched) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    const TaggedVec4 axis = makeVec(0.0f, 0.0f, 1.0f);
    struct Tube {
        float phase, from, to;
        int segments, sides;
        float colour[3];
    };
    // The third tube is a single segment with 17 sides over parameters 29 to 30; it shares the
    // first tube's colour.
    const Tube tubes[] = {{0.0f, 2.0f, 30.0f, 28, 5, {0.9f, 0.9f, 0.9f}},
                          {1.5f, 4.0f, 36.0f, 40, 4, {0.9f, 0.3f, 0.2f}},
                          {3.0f, 29.0f, 30.0f, 1, 17, {0.9f, 0.9f, 0.9f}}};
    TubeBatch batch;
    for (const Tube& t : tubes) {
        SplinePath path = wavyPath(40, t.phase);
        // Copied to locals because sweepTubeAlongPath takes the range by pointer.
        const double from = t.from, to = t.to;
        if (batched) {
            batch.sweep(&path, axis, from, to, t.segments, t.sides, t.colour[0], t.colour[1],
                        t.colour[2]);
        } else {
            glColor3fv(t.colour);
            sweepTubeAlongPath(&path, &axis, &from, &to, t.segments, t.sides);
        }
    }
    // The batch draws everything once, after all the sweeps have been collected.
    if (batched) batch.draw();
    std::vector<unsigned char> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST(TubeBatchGl, DrawsTheSamePictureAsTheStationsOneByOne) {
    EglTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.ok()) << gl.error();
    ASSERT_TRUE(gl.makeCurrent());
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(25.0, 1.0, 0.0, 0.0);

    const std::vector<unsigned char> single = render(false);
    glEnableClientState(GL_COLOR_ARRAY);  // left on by someone else: the batch must not use it
    const std::vector<unsigned char> batched = render(true);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    glDisableClientState(GL_COLOR_ARRAY);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    int lit = 0, differing = 0;
    // Counts pixels whose red exceeds 20 in the immediate picture, and pixels where any colour
    // channel of the two pictures differs by more than 8.
    for (size_t i = 0; i < single.size(); i += 4) {
        lit += single[i] > 20;
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(single[i + c] - batched[i + c]));
        differing += d > 8;
    }
    // Requiring more than 400 lit pixels keeps the comparison from passing on an empty picture.
    EXPECT_GT(lit, 400);
    // Shared rings may move an edge pixel, nothing more.
    EXPECT_LT(differing, lit / 50);
}

}  // namespace
