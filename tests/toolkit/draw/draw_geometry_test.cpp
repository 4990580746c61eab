#include <cmath>

#include <gtest/gtest.h>

#include "toolkit/draw/draw_geometry.h"

namespace {

void expectCorner(const QuadVertex& v, float x, float y, float z, float s, float t) {
    EXPECT_FLOAT_EQ(v.position[0], x);
    EXPECT_FLOAT_EQ(v.position[1], y);
    EXPECT_FLOAT_EQ(v.position[2], z);
    EXPECT_FLOAT_EQ(v.texCoord[0], s);
    EXPECT_FLOAT_EQ(v.texCoord[1], t);
}

TEST(DrawGeometry, BillboardMirrorsAtZeroAndBelow) {
    const Quad plain = billboardQuad(0.5);
    expectCorner(plain[0], -1, -1, 0, 0, 0);
    expectCorner(plain[2], 1, 1, 0, 1, 1);
    for (double scaleX : {0.0, -2.0}) {
        const Quad mirrored = billboardQuad(scaleX);
        expectCorner(mirrored[0], -1, -1, 0, 1, 0);
        expectCorner(mirrored[1], 1, -1, 0, 0, 0);
        expectCorner(mirrored[2], 1, 1, 0, 0, 1);
        expectCorner(mirrored[3], -1, 1, 0, 1, 1);
    }
}

TEST(DrawGeometry, ScreenCopyExtent) {
    struct Case {
        int source, width, height;
        double s, t;
    };
    const Case cases[] = {
        {639, 1024, 576, 1.0, 1.0},
        {640, 1024, 576, 0.5, 0.28125},
        {2048, 2048, 1152, 1.0, 0.5625},
        {512, 2048, 1152, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        const TextureExtent e = screenCopyExtent(c.source, c.width, c.height);
        EXPECT_DOUBLE_EQ(e.s, c.s) << c.source;
        EXPECT_DOUBLE_EQ(e.t, c.t) << c.source;
    }
}

TEST(DrawGeometry, SkyCubeFacesCoverTheCubeWithOverlap) {
    for (int face = 0; face < 6; ++face) {
        const Quad q = skyCubeFace(face, 10.0);
        // Every corner lies on the face plane at distance 10 and reaches 10.01 on the other axes.
        for (const QuadVertex& v : q) {
            int onPlane = 0, overlapping = 0;
            for (float p : v.position) {
                if (std::fabs(std::fabs(p) - 10.0f) < 1e-5f) ++onPlane;
                if (std::fabs(std::fabs(p) - 10.01f) < 1e-4f) ++overlapping;
            }
            EXPECT_EQ(onPlane, 1) << face;
            EXPECT_EQ(overlapping, 2) << face;
        }
        expectCorner(q[0], q[0].position[0], q[0].position[1], q[0].position[2], 0, 0);
        expectCorner(q[2], q[2].position[0], q[2].position[1], q[2].position[2], 1, 1);
    }
    // Face 0 (+x): first corner N − A − C with A = −z, C = +y.
    expectCorner(skyCubeFace(0, 1.0)[0], 1.0f, -1.001f, 1.001f, 0, 0);
    // Face 5 (−z): A = −x.
    expectCorner(skyCubeFace(5, 2.0)[1], -2.002f, -2.002f, -2.0f, 1, 0);
}

TEST(DrawGeometry, QuadsAroundCentre) {
    const Quad xy = quadXY(TaggedVec4{1, 1, 2, 3}, 0.5, 0.25);
    expectCorner(xy[0], 0.5f, 1.75f, 3, 0, 0);
    expectCorner(xy[2], 1.5f, 2.25f, 3, 1, 1);
    const Quad axes =
        quadAxes(TaggedVec4{1, 0, 0, 0}, TaggedVec4{1, 1, 0, 0}, TaggedVec4{1, 0, 0, 2}, 0.5, 0.75);
    expectCorner(axes[0], -1, 0, -2, 0, 0);
    expectCorner(axes[1], 1, 0, -2, 0.5f, 0);
    expectCorner(axes[2], 1, 0, 2, 0.5f, 0.75f);
    expectCorner(axes[3], -1, 0, 2, 0, 0.75f);
}

TEST(DrawGeometry, SegmentRibbonSidesAndDegenerateView) {
    // Seen from +z, a segment along x widens along y.
    const Quad q = segmentRibbonQuad(TaggedVec4{1, 0, 0, 5}, TaggedVec4{1, -1, 0, 0},
                                     TaggedVec4{1, 1, 0, 0}, 0.5);
    EXPECT_NEAR(std::fabs(q[0].position[1]), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(q[0].position[1], -q[1].position[1]);  // from + w and from − w
    EXPECT_FLOAT_EQ(q[0].position[0], -1.0f);
    EXPECT_FLOAT_EQ(q[2].position[0], 1.0f);
    EXPECT_FLOAT_EQ(q[3].position[1], q[0].position[1]);  // to + w is on the side of from + w
    // A view point on the segment's line: zero normal, all four corners on the segment.
    const Quad flat = segmentRibbonQuad(TaggedVec4{1, 3, 0, 0}, TaggedVec4{1, -1, 0, 0},
                                        TaggedVec4{1, 1, 0, 0}, 0.5);
    for (const QuadVertex& v : flat) EXPECT_EQ(v.position[1], 0.0f);
}

TEST(DrawGeometry, FramebufferCopyBlock) {
    struct Case {
        int w, h, texW, texH, outW, outH;
    };
    const Case cases[] = {
        {800, 450, 2048, 2048, 800, 600},  // 800 wide always copies 600 high
        {640, 360, 1024, 1024, 640, 360},
        {2048, 1152, 1024, 1024, 1024, 1024},  // never past the texture
        {800, 450, 512, 512, 512, 512},
        {128, 128, 0, 0, 0, 0},  // no storage: nothing
    };
    for (const Case& c : cases) {
        const CopyBlock b = framebufferCopyBlock(c.w, c.h, c.texW, c.texH);
        EXPECT_EQ(b.width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(b.height, c.outH) << c.w << "x" << c.h;
    }
}

}  // namespace
