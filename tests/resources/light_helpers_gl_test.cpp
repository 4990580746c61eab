// The fixed-function light helpers of the engine context under Mesa: a quad lit by light 0 and
// the material colours the context holds reads back as ambient × light-model ambient plus
// diffuse × the cosine toward the light.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "resources/engine_context.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/test_quad.h"

namespace {

// A unit quad at z = 0 facing +z, its normal given, over the whole test view.
void drawLitQuad() {
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glEnd();
}

TEST(LightHelpers, MaterialColoursReachTheLitSurface) {
    GlTestContext gl(16, 16);
    ASSERT_TRUE(gl.ready()) << gl.error();
    auto ctx = std::make_unique<EngineContext>();
    struct Case {
        float lightX, lightZ;  // direction toward the light
        double ambient[3];
        double diffuse[3];
    };
    const Case cases[] = {
        {0.0f, 1.0f, {0.1, 0.05, 0.0}, {0.5, 0.25, 0.125}},  // straight on
        {0.6f, 0.8f, {0.03, 0.02, 0.02}, {0.7, 0.4, 0.4}},   // at a slant: cosine 0.8
        {1.0f, 0.0f, {0.2, 0.1, 0.3}, {7.0, 4.0, 4.0}},      // grazing: ambient only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lightX);
        gl.beginFrame(-1.0, 1.0, -1.0, 1.0);
        ctx->lightVector = makeVec(c.lightX, 0.0f, c.lightZ);
        for (double& a : ctx->lightAmbient) a = 1.0;
        ctx->applyDirectionalLight();
        ctx->setMaterialColors(&c.ambient[0], &c.ambient[1], &c.ambient[2], &c.diffuse[0],
                               &c.diffuse[1], &c.diffuse[2]);
        ctx->applyMaterialColors();
        drawLitQuad();
        const Rgba pixel = readRgba(8, 8);
        for (int k = 0; k < 3; ++k) {
            const double expected = std::min(1.0, c.ambient[k] + c.diffuse[k] * c.lightZ);
            EXPECT_NEAR(pixel[k], expected * 255.0, 2.0) << "component " << k;
        }
        glDisable(GL_LIGHTING);
    }
}

}  // namespace
