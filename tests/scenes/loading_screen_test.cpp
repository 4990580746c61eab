// The loading screen's picture as functions of its clock: how far the clock moves per load,
// how many segments the ring and circles have, which are highlighted, how bright the picture
// is, and where the vertices lie.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/loading_screen.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(LoadingScreenClock, OneLoadAdvancesTheClockByItsShareOfTheStep) {
    struct Case {
        const char* load;
        double reported;  // the loader's progress step
        double clockStep;
    };
    // The progress display hands 0.567 × the step; the clock takes 0.3 of that.
    const Case cases[] = {
        {"JPEG texture", 0.1, 0.01701},
        {"mesh, before parsing", 0.2, 0.03402},
        {"mesh, after parsing", 0.03, 0.005103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        EXPECT_NEAR(LoadingScreen::advancedClock(1.25, c.reported * 0.567) - 1.25, c.clockStep,
                    1e-12);
    }
    EXPECT_EQ(LoadingScreen::advancedClock(0.5, 0.0), 0.5);
}

TEST(LoadingScreenClock, TheRingClosesAfterAbout196TextureLoads) {
    double t = 0.0;
    int loads = 0;
    while (LoadingScreen::segmentCount(t) < LoadingScreen::kMaxSegments && loads < 1000) {
        t = LoadingScreen::advancedClock(t, 0.1 * 0.567);
        ++loads;
    }
    EXPECT_EQ(loads, 196);
    EXPECT_GT(150.0 * t, 500.0);
}

TEST(LoadingScreenRing, SegmentCountFollowsTheClock) {
    struct Case {
        double t;
        int segments;
    };
    const Case cases[] = {
        {-1.0, 0},   {0.0, 0},     {0.001, 1}, {1.0 / 150.0, 1}, {0.01701, 3},
        {1.0, 150},  {1.001, 151}, {2.0, 300}, {3.33, 500},      {3.3334, 501},
        {3.34, 501}, {10.0, 501},  {1e9, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(LoadingScreen::segmentCount(c.t), c.segments);
        EXPECT_EQ(LoadingScreen::ringSegments(c.t).size(), size_t(c.segments));
        EXPECT_EQ(LoadingScreen::circleVertices(0, c.t).size(), size_t(c.segments));
        EXPECT_EQ(LoadingScreen::circleVertices(1, c.t).size(), size_t(c.segments));
    }
    EXPECT_EQ(LoadingScreen::segmentCount(std::nan("")), 0);
}

TEST(LoadingScreenRing, TheNewestSegmentsAreHighlighted) {
    struct Case {
        double t;
        int firstHighlighted;  // every segment from here on is highlighted
    };
    const Case cases[] = {
        {1.0, 147},   // the last three of 150
        {0.02, 0},    // 150t − 4 < 0: all three segments
        {2.0, 297},   // 297, 298, 299
        {10.0, 501},  // the closed ring has none: 150t − 4 is past its last segment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const std::vector<LoadingScreen::RingSegment> ring = LoadingScreen::ringSegments(c.t);
        for (int i = 0; i < int(ring.size()); ++i) {
            EXPECT_EQ(ring[i].highlighted, i >= c.firstHighlighted) << i;
            EXPECT_EQ(LoadingScreen::segmentHighlighted(i, c.t), i >= c.firstHighlighted) << i;
        }
    }
}

TEST(LoadingScreenRing, VerticesLieOnTheRingAndCirclesClockwiseFromTheTop) {
    const float inner = LoadingScreen::ringInnerRadius();
    const float outer = LoadingScreen::ringOuterRadius();
    // 0.75 × 1.52 × 1.05 = 1.197, and the outer edge 1.08 times that: 1.29276 (in float, so
    // within a few units of the last place).
    EXPECT_NEAR(inner, 1.197, 1e-6);
    EXPECT_NEAR(outer, 1.29276, 1e-6);

    const std::vector<LoadingScreen::RingSegment> ring = LoadingScreen::ringSegments(10.0);
    ASSERT_EQ(ring.size(), 501u);
    // Segment 0 at the top, 125 a quarter turn on to the right, 500 back at the top.
    EXPECT_FLOAT_EQ(ring[0].inner.x, 0.0f);
    EXPECT_FLOAT_EQ(ring[0].inner.y, inner);
    EXPECT_NEAR(ring[125].outer.x, outer, 1e-6);
    EXPECT_NEAR(ring[125].outer.y, 0.0f, 1e-6);
    EXPECT_NEAR(ring[500].inner.x, ring[0].inner.x, 1e-6);
    EXPECT_NEAR(ring[500].inner.y, ring[0].inner.y, 1e-6);
    for (int i = 0; i < 501; ++i) {
        const LoadingScreen::RingSegment& s = ring[i];
        const double a = i * 2.0 * kPi / 500.0;
        EXPECT_NEAR(std::hypot(s.inner.x, s.inner.y), inner, 1e-5) << i;
        EXPECT_NEAR(std::hypot(s.outer.x, s.outer.y), outer, 1e-5) << i;
        EXPECT_NEAR(std::atan2(s.outer.x, s.outer.y), std::remainder(a, 2.0 * kPi), 1e-5) << i;
        EXPECT_EQ(s.inner.z, 0.0f);
        EXPECT_EQ(s.inner.tag, 1);
    }

    // The circles lie just outside the ring's inner edge: 1.13 × 0.75 × 1.52 × 0.9 × 1.05 and
    // 0.985 of that.
    const double radii[2] = {1.217349, 1.199088765};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const std::vector<TaggedVec4> circle = LoadingScreen::circleVertices(k, 1.0);
        ASSERT_EQ(circle.size(), 150u);
        for (int j = 0; j < 150; ++j) {
            EXPECT_NEAR(std::hypot(circle[j].x, circle[j].y), radii[k], 1e-5) << j;
            EXPECT_NEAR(circle[j].x, ring[j].inner.x * radii[k] / inner, 1e-5) << j;
        }
    }
}

TEST(LoadingScreenFade, BrightnessRisesHoldsAndFalls) {
    struct Case {
        double t;
        double level;
    };
    const Case cases[] = {
        {0.0, 0.0},  // no load yet: black
        {-0.5, 0.0},
        {0.1, 0.782},      // rising: 1.7 × 0.46
        {1.0 / 4.6, 1.7},  // full at t = 0.217
        {1.0, 1.7},
        {2.7, 1.7},                  // the fall begins
        {2.7 + 0.25 / 1.98, 1.275},  // a quarter of the way down
        {2.7 + 1.0 / 1.98, 0.0},     // black again at t = 3.205
        {3.34, 0.0},                 // the ring closes unseen
        {50.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(LoadingScreen::brightness(c.t), c.level, 1e-12);
    }
}

// The ring grows clockwise from the top as loads come in: its newest segment, the last of
// 150 t, stands at 149 · 360° / 500 = 107.28° at t = 1 (right, a little below the centre) and
// at 449 · 360° / 500 = 323.28° at t = 3, late in the fade-out (up and to the left), at the
// outer radius 1.08 · 0.75 · 1.52 · 1.05 = 1.29276. The fades and the ring's closing have their
// rows above.
TEST(LoadingScreenTable, TheRingsNewestSegmentRunsClockwiseFromTheTop) {
    const auto head = [](double t) { return LoadingScreen::ringSegments(t).back().outer; };
    struct Row {
        const char* what;
        double t;
        double got;
        double expected;
    };
    const Row rows[] = {
        {"x of the newest segment", 1.0, head(1.0).x, 1.29276 * 0.954864544746643},
        {"y of the newest segment", 1.0, head(1.0).y, 1.29276 * -0.297041581577035},
        {"x of the newest segment", 3.0, head(3.0).x, 1.29276 * -0.5979049830575184},
        {"y of the newest segment", 3.0, head(3.0).y, 1.29276 * 0.8015669848708769},
    };
    for (const Row& r : rows) EXPECT_NEAR(r.got, r.expected, 1e-5) << r.what << " at " << r.t;
}

TEST(LoadingScreenState, AFreshScreensFirstFrameShowsTheFirstLoadsSegments) {
    // The first frame of a fresh screen comes with the first texture load's step: 0.1 × 0.567.
    LoadingScreen screen;
    FrameState fs;
    double dt = 0.0567;
    EXPECT_EQ(screen.advanceFrame(&dt, &fs), FrameStep::Draw);
    EXPECT_EQ(dt, 0.0567);  // the step is the progress display's, never changed
    EXPECT_EQ(screen.frameCounter, 1);
    // The clock from 0 by 0.3 × 0.0567 = 0.01701: 150 × 0.01701 = 2.55, so 3 segments, all of
    // them among the newest (2.55 − 4 < 0), at 1.7 × 4.6 × 0.01701 = 0.1330182 of full brightness.
    EXPECT_NEAR(screen.localTime, 0.01701, 1e-15);
    const std::vector<LoadingScreen::RingSegment> ring =
        LoadingScreen::ringSegments(screen.localTime);
    ASSERT_EQ(ring.size(), 3u);
    for (const LoadingScreen::RingSegment& s : ring) EXPECT_TRUE(s.highlighted);
    EXPECT_EQ(LoadingScreen::circleVertices(0, screen.localTime).size(), 3u);
    EXPECT_EQ(LoadingScreen::circleVertices(1, screen.localTime).size(), 3u);
    EXPECT_NEAR(LoadingScreen::brightness(screen.localTime), 0.1330182, 1e-12);
    // A second load's frame carries the clock on from there.
    dt = 0.0567;
    screen.advanceFrame(&dt, &fs);
    EXPECT_EQ(screen.frameCounter, 2);
    EXPECT_NEAR(screen.localTime, 0.03402, 1e-15);
}

}  // namespace
