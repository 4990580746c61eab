/*
 * Tests the grid fluid solver against a plain reference written on nested [i][j] arrays, and also
 * checks its input guards, cell access, sampling and speed image. Every plane holds (w+2)·(h+2)
 * cells in rows of w+2, so cell (i, j) sits at i + (w+2)·j, with a one-cell border around the w×h
 * inner cells. The reference copies planes into Fields and runs the same add, diffuse, project,
 * advect and project sequence; the step test then demands bit-for-bit equality on every cell,
 * border and scratch planes included. Other tests drive the static advect and project on
 * hand-built planes whose answers are known.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include <string>

#include "math/random.h"
#include "toolkit/sim/fluid_grid.h"

namespace {

// ---- A straightforward reference solver on [i][j] arrays, written from the method itself ----
using Field = std::vector<std::vector<double>>;  // [i][j], i = 0..w+1, j = 0..h+1

// A zero-filled field with its border: w+2 columns of h+2 values each, so f[i][j] covers i =
// 0..w+1 and j = 0..h+1.
Field makeField(int w, int h) {
    return Field(w + 2, std::vector<double>(h + 2, 0.0));
}

// Copies a flat plane into [i][j] form; for w = 13, cell (1, 1) comes from plane index 1 + 15·1 =
// 16.
Field toField(const std::vector<double>& plane, int w, int h) {
    Field f = makeField(w, h);
    for (int i = 0; i <= w + 1; ++i)
        for (int j = 0; j <= h + 1; ++j) f[i][j] = plane[i + (w + 2) * j];
    return f;
}

// Sets the border from the inner cells. b == 1 negates across the left and right walls, b == 2
// across the top and bottom, and any other b copies. Edges go first because each corner then
// averages its two edge neighbours.
void referenceBoundary(int w, int h, int b, Field& x) {
    for (int i = 1; i <= w; ++i) {
        x[i][0] = b == 2 ? -x[i][1] : x[i][1];
        x[i][h + 1] = b == 2 ? -x[i][h] : x[i][h];
    }
    for (int j = 1; j <= h; ++j) {
        x[0][j] = b == 1 ? -x[1][j] : x[1][j];
        x[w + 1][j] = b == 1 ? -x[w][j] : x[w][j];
    }
    x[0][0] = 0.5 * (x[1][0] + x[0][1]);
    x[0][h + 1] = 0.5 * (x[0][h] + x[1][h + 1]);
    x[w + 1][0] = 0.5 * (x[w][0] + x[w + 1][1]);
    x[w + 1][h + 1] = 0.5 * (x[w][h + 1] + x[w + 1][h]);
}

void referenceDiffuse(int w, int h, int b, Field& x, const Field& x0, double k, double dt) {
    // Implicit diffusion coefficient; for 13×7 with k = 0.01 and dt = 0.03 it is 91·0.0003 =
    // 0.0273.
    const double a = w * h * k * dt;
    for (int sweep = 0; sweep < 20; ++sweep) {
        // Gauss-Seidel in place: cells updated earlier in the same sweep, with i outer and j
        // inner, feed the later ones. The solver must visit cells in exactly this order to match
        // bit for bit.
        for (int i = 1; i <= w; ++i)
            for (int j = 1; j <= h; ++j)
                x[i][j] = (x0[i][j] + a * (x[i - 1][j] + x[i + 1][j] + x[i][j - 1] + x[i][j + 1])) /
                          (1 + 4 * a);
        referenceBoundary(w, h, b, x);
    }
}

void referenceAdvect(int w, int h, int b, Field& d, const Field& d0, const Field& u, const Field& v,
                     double dt) {
    // Both velocity components are scaled by the width alone, also on non-square grids.
    const double dt0 = w * dt;
    for (int i = 1; i <= w; ++i) {
        for (int j = 1; j <= h; ++j) {
            double x = i - dt0 * u[i][j], y = j - dt0 * v[i][j];
            // Clamping to [0.5, w + 0.5] keeps i0 within 0..w, so i0 + 1 never passes the border
            // column w + 1; y is held within 0.5..h + 0.5 the same way.
            x = std::min(std::max(x, 0.5), w + 0.5);
            y = std::min(std::max(y, 0.5), double(float(h + 0.5)));
            // Truncation acts as floor here because x and y are at least 0.5. s and t are the
            // fractional weights, e.g. x = 3.25 gives i0 = 3 and s = 0.25.
            const int i0 = int(x), j0 = int(y);
            const double s = x - i0, t = y - j0;
            d[i][j] = (1 - s) * ((1 - t) * d0[i0][j0] + t * d0[i0][j0 + 1]) +
                      s * ((1 - t) * d0[i0 + 1][j0] + t * d0[i0 + 1][j0 + 1]);
        }
    }
    referenceBoundary(w, h, b, d);
}

void referenceProject(int w, int h, Field& u, Field& v, Field& p, Field& div) {
    const double g = 1.0 / w;
    for (int i = 1; i <= w; ++i) {
        for (int j = 1; j <= h; ++j) {
            // Negative central-difference divergence, scaled by the spacing g; the pressure starts
            // from 0 for the relaxation below.
            div[i][j] = -0.5 * g * (u[i + 1][j] - u[i - 1][j] + v[i][j + 1] - v[i][j - 1]);
            p[i][j] = 0;
        }
    }
    referenceBoundary(w, h, 0, div);
    referenceBoundary(w, h, 0, p);
    for (int sweep = 0; sweep < 20; ++sweep) {
        for (int i = 1; i <= w; ++i)
            for (int j = 1; j <= h; ++j)
                p[i][j] = (div[i][j] + p[i - 1][j] + p[i + 1][j] + p[i][j - 1] + p[i][j + 1]) / 4;
        referenceBoundary(w, h, 0, p);
    }
    for (int i = 1; i <= w; ++i) {
        for (int j = 1; j <= h; ++j) {
            // Subtracting the pressure gradient, divided by g, removes the divergent part. The
            // walls then reflect u horizontally and v vertically.
            u[i][j] -= 0.5 * (p[i + 1][j] - p[i - 1][j]) / g;
            v[i][j] -= 0.5 * (p[i][j + 1] - p[i][j - 1]) / g;
        }
    }
    referenceBoundary(w, h, 1, u);
    referenceBoundary(w, h, 2, v);
}

// u0 and v0 enter as sources and leave holding scratch. Sources are added over every cell, border
// included. Diffusion writes into u0/v0 from u/v, and projection uses u and v as pressure and
// divergence scratch. Advection then writes back into u and v along u0/v0, and the last projection
// uses u0/v0 as scratch. The step test compares those scratch values too.
void referenceStep(int w, int h, Field& u, Field& v, Field& u0, Field& v0, double k, double dt) {
    for (int i = 0; i <= w + 1; ++i) {
        for (int j = 0; j <= h + 1; ++j) {
            u[i][j] += dt * u0[i][j];
            v[i][j] += dt * v0[i][j];
        }
    }
    referenceDiffuse(w, h, 1, u0, u, k, dt);
    referenceDiffuse(w, h, 2, v0, v, k, dt);
    referenceProject(w, h, u0, v0, u, v);
    referenceAdvect(w, h, 1, u, u0, u0, v0, dt);
    // u0 is not changed by the line above, so both components are advected along the same velocity
    // field.
    referenceAdvect(w, h, 2, v, v0, u0, v0, dt);
    referenceProject(w, h, u, v, u0, v0);
}

void fillRandom(std::vector<double>* plane, double scale) {
    // Each value becomes (2r − 1)·scale for r = randomUnit().
    for (double& x : *plane) x = (randomUnit() * 2.0 - 1.0) * scale;
}

// Root mean square of the central-difference divergence over the inner cells.
double rmsDivergence(const FluidGrid& grid) {
    // There is no 0.5 or 1/w factor as in the solver's divergence; the tests only compare this
    // value with itself.
    const int w = grid.width, h = grid.height, row = w + 2;
    double sum = 0.0;
    for (int i = 1; i <= w; ++i) {
        for (int j = 1; j <= h; ++j) {
            const int k = i + row * j;
            const double d = grid.u[k + 1] - grid.u[k - 1] + grid.v[k + row] - grid.v[k - row];
            sum += d * d;
        }
    }
    return std::sqrt(sum / (w * h));
}

// ---- Tests ----

TEST(FluidGridTest, InitAllocatesZeroedPlanesAndRefusesBadSizes) {
    FluidGrid grid;
    // Planes hold (7+2)·(4+2) = 54 cells, while the image has only the 7×4 inner pixels at three
    // bytes each.
    ASSERT_TRUE(grid.init(7, 4));
    EXPECT_EQ(grid.u.size(), 9u * 6u);
    EXPECT_EQ(grid.image.size(), 7u * 4u * 3u);
    for (double x : grid.vPrev) EXPECT_EQ(x, 0.0);
    // Zero, negative and over-limit sides must each fail and leave width at 0. Every later call on
    // such a grid must then do nothing and report zero.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 3},
                        std::pair{FluidGrid::kMaxSide + 1, 2}}) {
        FluidGrid bad;
        EXPECT_FALSE(bad.init(w, h));
        EXPECT_EQ(bad.width, 0);
        const double visc = 0.01, dt = 0.1, one = 1.0;
        EXPECT_FALSE(bad.step(&visc, &dt));
        bad.setVelocity(1, 1, &one, &one);
        bad.addVelocity(1, 1, &one, &one);
        EXPECT_EQ(*bad.velocityU(3, 3), 0.0);
        bad.renderSpeedImage(&one);
        EXPECT_EQ(sampleFluidVelocity(w, h, &bad, makeVec(0, 0, 0)).x, 0.0f);
    }
    // The static entry point rejects a zero width before reading any of its null planes.
    EXPECT_FALSE(FluidGrid::velocityStep(0, 4, nullptr, nullptr, nullptr, nullptr, 0.1, 0.1));
}

TEST(FluidGridTest, CellAccessClampsWithoutBorderOffset) {
    FluidGrid grid;
    grid.init(50, 50);
    const double u = 3.0, v = -4.0;
    // Coordinates clamp to 0..w and 0..h and index i + (w+2)·j with no border shift: (-5, 500)
    // lands on cell (0, 50), index 2600.
    grid.setVelocity(-5, 500, &u, &v);
    EXPECT_EQ(grid.u[0 + 52 * 50], 3.0);
    EXPECT_EQ(grid.v[0 + 52 * 50], -4.0);
    grid.addVelocity(-1, 50, &u, &v);
    EXPECT_EQ(grid.u[52 * 50], 6.0);
    EXPECT_EQ(grid.velocityU(0, 50), &grid.u[52 * 50]);
    // (99, -9) clamps to (50, 0), which is index 50.
    EXPECT_EQ(grid.velocityV(99, -9), &grid.v[50]);
}

TEST(FluidGridTest, ZeroFieldStaysZero) {
    FluidGrid grid;
    grid.init(20, 12);
    const double visc = 0.01, dt = 0.05;
    // Exact zeros in every plane, scratch included, after ten steps from rest.
    for (int k = 0; k < 10; ++k) ASSERT_TRUE(grid.step(&visc, &dt));
    for (const auto* plane : {&grid.u, &grid.v, &grid.uPrev, &grid.vPrev})
        for (double x : *plane) EXPECT_EQ(x, 0.0);
}

TEST(FluidGridTest, StepMatchesTheReferenceToTheBit) {
    // Non-square grids, wider and taller, of widths that leave partial column bands for the
    // solver's relaxation order: it must visit cells exactly as the plain loops do.
    struct Size {
        int w, h;
    };
    // 13×7 and 6×11 are wider and taller; 1×5 and 9×1 have a single inner column or row.
    for (const Size size : {Size{13, 7}, Size{6, 11}, Size{1, 5}, Size{9, 1}}) {
        const int w = size.w, h = size.h;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        seedRandom(4242);
        FluidGrid grid;
        grid.init(w, h);
        fillRandom(&grid.u, 2.0);
        fillRandom(&grid.v, 2.0);
        fillRandom(&grid.uPrev, 5.0);
        fillRandom(&grid.vPrev, 5.0);
        Field u = toField(grid.u, w, h), v = toField(grid.v, w, h);
        Field u0 = toField(grid.uPrev, w, h), v0 = toField(grid.vPrev, w, h);
        const double visc = 0.01, dt = 0.03;
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(grid.step(&visc, &dt));
            referenceStep(w, h, u, v, u0, v0, visc, dt);
        }
        const Field pairs[4][2] = {{toField(grid.u, w, h), u},
                                   {toField(grid.v, w, h), v},
                                   {toField(grid.uPrev, w, h), u0},
                                   {toField(grid.vPrev, w, h), v0}};
        for (const auto& pair : pairs) {
            // Exact equality on all (w+2)·(h+2) cells of all four planes after three steps, so
            // scratch carried from step to step is checked too.
            for (int i = 0; i <= w + 1; ++i)
                for (int j = 0; j <= h + 1; ++j)
                    ASSERT_EQ(pair[0][i][j], pair[1][i][j]) << i << "," << j;
        }
    }
}

TEST(FluidGridTest, AdvectionByOneCellPerStepIsAnExactShift) {
    const int w = 16, h = 9;
    const double dt = 1.0 / w;  // dt0 = 1: a velocity of 1 moves one cell
    const size_t cells = size_t(w + 2) * (h + 2);
    // With dt0 = 1, u = 1 traces every cell back exactly one column. That gives s = 0, and the
    // interpolation returns the left neighbour's d0 unchanged.
    std::vector<double> u(cells, 1.0), v(cells, 0.0), d0(cells), d(cells, 0.0);
    seedRandom(77);
    fillRandom(&d0, 1.0);
    FluidGrid::advect(w, h, 0, d.data(), d0.data(), u.data(), v.data(), dt);
    // Starts at column 2, since column 1 traces back to 0, which clamps to 0.5 and blends two
    // columns.
    for (int i = 2; i <= w; ++i)
        for (int j = 1; j <= h; ++j) EXPECT_EQ(d[i + (w + 2) * j], d0[(i - 1) + (w + 2) * j]);
    // Downward by one cell as well.
    std::fill(u.begin(), u.end(), 0.0);
    std::fill(v.begin(), v.end(), 1.0);
    // v is scaled by the same dt0 = w·dt = 1, so v = 1 moves exactly one row even on this
    // non-square grid.
    FluidGrid::advect(w, h, 0, d.data(), d0.data(), u.data(), v.data(), dt);
    for (int i = 1; i <= w; ++i)
        for (int j = 2; j <= h; ++j) EXPECT_EQ(d[i + (w + 2) * j], d0[i + (w + 2) * (j - 1)]);
}

TEST(FluidGridTest, AdvectionClampsFarAndNonFiniteBackTraces) {
    const int w = 8, h = 5;
    const size_t cells = size_t(w + 2) * (h + 2);
    // Back-traces of 1e12·w·0.1 cells land far outside the grid. With rows of w + 2 = 10, cell (3,
    // 2) gets a NaN and cell (4, 3) an infinite velocity. With d0 constant at 2, every inner cell
    // must still come out as 2.
    std::vector<double> u(cells, 1e12), v(cells, -1e12), d0(cells, 2.0), d(cells, 0.0);
    u[3 + 10 * 2] = NAN;
    v[4 + 10 * 3] = INFINITY;
    FluidGrid::advect(w, h, 0, d.data(), d0.data(), u.data(), v.data(), 0.1);
    for (int i = 1; i <= w; ++i)
        for (int j = 1; j <= h; ++j) EXPECT_EQ(d[i + (w + 2) * j], 2.0);
}

TEST(FluidGridTest, ProjectionCutsTheDivergence) {
    // Relaxation is a fixed 20 sweeps with mirrored walls, so the cut is a few times, not to
    // round-off: a divergent field of cell-scale waves loses at least 3/4 of it.
    const int w = 32, h = 24;
    FluidGrid grid;
    grid.init(w, h);
    for (int i = 0; i <= w + 1; ++i) {
        for (int j = 0; j <= h + 1; ++j) {
            const double a = 2.0 * std::numbers::pi / 10.0;
            grid.u[i + (w + 2) * j] = std::sin(a * i) * std::cos(a * j / 1.3);
            grid.v[i + (w + 2) * j] = std::cos(a * i / 0.9) * std::sin(a * j);
        }
    }
    // Borders are set to the wall conditions before the first measurement, since rmsDivergence
    // reads the border cells next to the edges.
    FluidGrid::setBoundary(w, h, 1, grid.u.data());
    FluidGrid::setBoundary(w, h, 2, grid.v.data());
    const double before = rmsDivergence(grid);
    // uPrev and vPrev serve as the pressure and divergence scratch planes.
    FluidGrid::project(w, h, grid.u.data(), grid.v.data(), grid.uPrev.data(), grid.vPrev.data());
    const double after = rmsDivergence(grid);
    EXPECT_LT(after, before / 4) << before << " -> " << after;
}

TEST(FluidGridTest, ProjectionKeepsADivergenceFreeFieldAsItIs) {
    // Velocities from a stream function by the same central differences have no divergence:
    // the pressure stays 0 (to round-off) and the inner cells keep their values.
    const int w = 12, h = 9, row = w + 2;
    FluidGrid grid;
    grid.init(w, h);
    auto psi = [](int i, int j) {
        return std::sin(0.7 * i + 0.3) * std::cos(0.5 * j) + 0.01 * i * j;
    };
    for (int i = 0; i <= w + 1; ++i) {
        for (int j = 0; j <= h + 1; ++j) {
            // In u[i+1] − u[i−1] + v[j+1] − v[j−1], the eight psi terms cancel in pairs, so the
            // discrete divergence is zero up to round-off.
            grid.u[i + row * j] = psi(i, j + 1) - psi(i, j - 1);
            grid.v[i + row * j] = -(psi(i + 1, j) - psi(i - 1, j));
        }
    }
    const std::vector<double> u = grid.u, v = grid.v;
    FluidGrid::project(w, h, grid.u.data(), grid.v.data(), grid.uPrev.data(), grid.vPrev.data());
    // Only inner cells are compared, because projection rewrites the border from the wall
    // conditions.
    for (int i = 1; i <= w; ++i) {
        for (int j = 1; j <= h; ++j) {
            EXPECT_NEAR(grid.u[i + row * j], u[i + row * j], 1e-12);
            EXPECT_NEAR(grid.v[i + row * j], v[i + row * j], 1e-12);
        }
    }
}

TEST(FluidGridTest, SourcesAddScaledByTheStep) {
    const int w = 4, h = 3;
    const size_t cells = size_t(w + 2) * (h + 2);
    std::vector<double> x(cells, 1.0), s(cells);
    for (size_t k = 0; k < cells; ++k) s[k] = double(k);
    // Added over every cell including the border: cell k becomes 1 + 0.5·k, e.g. k = 10 gives 6.
    fluidAddSource(w, h, x.data(), s.data(), 0.5);
    for (size_t k = 0; k < cells; ++k) EXPECT_EQ(x[k], 1.0 + 0.5 * k);
    // A source pushes the fluid along it for the step that follows.
    FluidGrid grid;
    grid.init(16, 16);
    // Cell (8, 8) in rows of 18; a viscosity of zero is accepted for the step.
    grid.uPrev[8 + 18 * 8] = 100.0;
    const double visc = 0.0, dt = 0.1;
    ASSERT_TRUE(grid.step(&visc, &dt));
    EXPECT_GT(grid.u[8 + 18 * 8], 0.0);
}

TEST(FluidGridTest, RefusesViscosityAndStepsThatCannotBeSolved) {
    FluidGrid grid;
    grid.init(10, 10);
    const double one = 1.0;
    grid.setVelocity(5, 5, &one, &one);
    const std::vector<double> before = grid.u;
    using Pair = std::pair<double, double>;
    // Negative or non-finite viscosity and non-finite or negative time steps are each refused, and
    // the velocity must stay exactly as it was.
    for (auto [visc, dt] :
         {Pair{-0.25, 1.0}, Pair{NAN, 0.1}, Pair{0.1, NAN}, Pair{INFINITY, 0.1}, Pair{0.1, -0.5}}) {
        EXPECT_FALSE(grid.step(&visc, &dt));
    }
    EXPECT_EQ(grid.u, before);
}

TEST(FluidGridTest, BilinearSamplingOfALinearFieldIsExact) {
    const int w = 40, h = 20;
    FluidGrid grid;
    grid.init(w, h);
    for (int i = 0; i <= w + 1; ++i) {
        for (int j = 0; j <= h + 1; ++j) {
            grid.u[i + (w + 2) * j] = 0.5 + 0.25 * i - 0.125 * j;
            grid.v[i + (w + 2) * j] = -1.0 + 0.0625 * j + 0.5 * i;
        }
    }
    for (auto [px, py] : {std::pair{-1.5f, -0.25f}, std::pair{0.3f, 0.7f}, std::pair{1.9f, 0.9f},
                          std::pair{-2.0f, -1.0f}, std::pair{0.0f, 0.0f}}) {
        const TaggedVec4 sample = sampleFluidVelocity(w, h, &grid, makeVec(px, py, 5.0f));
        // Positions map x from [-2, 2] onto 0..w and y from [-1, 1] onto 0..h, read with no border
        // shift: px = 0.3 gives x = 2.3·0.25·40 = 23. Bilinear interpolation reproduces a linear
        // field, so only float rounding separates sample and formula.
        const double x = double(px + 2.0f) * 0.25 * w;
        const double y = double(py + 1.0f) * 0.5 * h;
        EXPECT_NEAR(sample.x, 0.5 + 0.25 * x - 0.125 * y, 1e-5);
        EXPECT_NEAR(sample.y, -1.0 + 0.0625 * y + 0.5 * x, 1e-5);
        // The input z of 5 is ignored: in each case the sample has tag 1 and z 0.
        EXPECT_EQ(sample.tag, 1);
        EXPECT_EQ(sample.z, 0.0f);
    }
}

TEST(FluidGridTest, SamplingAtTheFarCornerReadsTheLastCell) {
    FluidGrid grid;
    grid.init(160, 80);
    const double u = 2.5, v = -1.5;
    // Cell (160, 80) is the last inner cell. Position (2, 1) maps exactly onto it, so the sample
    // must return the written values with nothing blended from beyond.
    grid.setVelocity(160, 80, &u, &v);
    const TaggedVec4 corner = sampleFluidVelocity(160, 80, &grid, makeVec(2, 1, 0));
    EXPECT_EQ(corner.x, 2.5f);
    EXPECT_EQ(corner.y, -1.5f);
    const TaggedVec4 far = sampleFluidVelocity(160, 80, &grid, makeVec(NAN, 1e30f, 0));
    EXPECT_TRUE(std::isfinite(far.x) && std::isfinite(far.y));
}

TEST(FluidGridTest, SpeedImage) {
    const int w = 6, h = 4;
    FluidGrid grid;
    grid.init(w, h);
    for (int k = 0; k < int(grid.u.size()); ++k) {
        grid.u[k] = 0.03 * k;
        grid.v[k] = -0.04 * k;
    }
    // Plane index 3 is pixel (3, 0); its NaN speed must render black.
    grid.u[3] = NAN;
    const double zero = 0.0;
    grid.renderSpeedImage(&zero);
    for (uint8_t b : grid.image) EXPECT_EQ(b, 0);
    const double scale = 2.0;
    grid.renderSpeedImage(&scale);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixels read the plane with no border shift, like the sampler. Intensity is
            // min(speed·scale, 1)·255 truncated and is written to all three channels.
            const int k = x + (w + 2) * y;
            const double s = std::hypot(grid.u[k], grid.v[k]) * scale;
            const int expected = k == 3 ? 0 : int(std::min(s, 1.0) * 255);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(grid.image[(y * w + x) * 3 + c], expected) << x << "," << y;
        }
    }
    // Pixel (5, 3) reads k = 29: u = 0.87 and v = -1.16 give a speed of 1.45, which times 2 is 2.9
    // and clamps to 255.
    EXPECT_EQ(grid.image[(3 * w + 5) * 3], 255);  // speed above 1/scale saturates
}

}  // namespace
