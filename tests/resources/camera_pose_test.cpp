#include <GL/gl.h>

#include <gtest/gtest.h>

#include "resources/camera_pose.h"
#include "resources/engine_context.h"
#include "tests/support/gl_test_context.h"

namespace {

void expectVec(const TaggedVec4& v, int tag, float x, float y, float z) {
    EXPECT_EQ(v.tag, tag);
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(CameraPose, SetAndBlend) {
    CameraPose from, to, out;
    from.set(0, 0, 0, 1, 1, 1, 0, 0, 1);
    to.set(10, 20, 30, 1, 1, 1, 0, 1, 0);
    struct Case {
        double t;
        float eyeX, upY, upZ;
    };
    const Case cases[] = {{0.0, 0, 0, 1},
                          {1.0, 10, 1, 0},
                          {0.5, 5, 0.5f, 0.5f},
                          {1.5, 15, 1.5f, -0.5f},
                          {-1.0, -10, -1, 2}};
    for (const Case& c : cases) {
        out.blend(c.t, from, to);
        expectVec(out.eye, 1, c.eyeX, c.eyeX * 2, c.eyeX * 3);
        expectVec(out.centre, 1, 1, 1, 1);
        expectVec(out.up, 1, 0, c.upY, c.upZ);
    }
    // A key vector without a value gives {1, 0, 0, 0} for that vector only.
    to.centre.tag = 0;
    out.blend(0.5, from, to);
    expectVec(out.centre, 1, 0, 0, 0);
    expectVec(out.eye, 1, 5, 10, 15);
    // setVectors keeps the tags.
    out.setVectors(TaggedVec4{2, 0, 0, 1}, TaggedVec4{0, 1, 2, 3}, TaggedVec4{1, 0, 1, 0});
    expectVec(out.eye, 2, 0, 0, 1);
    expectVec(out.centre, 0, 1, 2, 3);
}

TEST(CameraPose, ApplyCameraLooksDownNegativeYWithZUp) {
    EglTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    ASSERT_TRUE(gl.makeCurrent());
    EngineContext& ctx = engineContext;
    ctx.setCamera(0, 2, 0, 0, 0, 0, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ctx.applyCamera();
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // Eye-space rows (column-major storage): right = world −x, up = world z, back = world y.
    EXPECT_NEAR(m[0], -1, 1e-6);  // world x -> eye −x
    EXPECT_NEAR(m[9], 1, 1e-6);   // world z -> eye y (up)
    EXPECT_NEAR(m[6], 1, 1e-6);   // world y -> eye z: looking toward −y
    EXPECT_NEAR(m[14], -2, 1e-6);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ctx.setCamera(0, 2, 0, 0, 0, 0, 0, 0, 1);
}

}  // namespace
