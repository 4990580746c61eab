/*
 * Simulates a 2D velocity field on a grid padded by one border cell per side, and renders its
 * speed as a greyscale image. FluidGrid owns the velocity (u, v), a second pair (uPrev, vPrev)
 * that brings sources into a step and serves as scratch inside it, and the RGB image. Init sizes
 * all of them, and when it fails the other members do nothing. A step adds sources, diffuses,
 * projects, advects along the projected field and projects again, relaxing each linear solve with
 * in-place sweeps.
 */
#include "toolkit/sim/fluid_grid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRelaxationSweeps = 20;

struct Index {
    int rowLength;
    int operator()(int i, int j) const { return i + rowLength * j; }
};

bool validSize(int w, int h) {
    return w >= 1 && h >= 1 && w <= FluidGrid::kMaxSide && h <= FluidGrid::kMaxSide;
}

// One relaxation sweep over the inner cells in the order i = 1..w outside, j = 1..h inside,
// `cell(i, j)` updating one cell in place from its four neighbours. The cells are visited as a
// wavefront over kLanes columns at a time (column i + k runs k rows behind column i), so every
// cell still reads its left and lower neighbours already updated and its right and upper ones
// not yet: the result is the same to the bit, but kLanes independent chains of arithmetic are in
// flight at once instead of one, each cell's division waiting on the cell before it.
template <typename Cell>
void relaxationSweep(int w, int h, Cell cell) {
    constexpr int kLanes = 4;
    for (int i0 = 1; i0 <= w; i0 += kLanes) {
        const int lanes = std::min(kLanes, w - i0 + 1);
        for (int s = 1; s < h + lanes; ++s) {
            // For h = 3 and four lanes: s = 1 visits (i0, 1), s = 2 visits (i0, 2) and (i0 + 1,
            // 1), and s = 6 visits only (i0 + 3, 3). With w = 6 the second block has only two
            // lanes.
            const int first = std::max(0, s - h), last = std::min(lanes - 1, s - 1);
            for (int k = first; k <= last; ++k) cell(i0 + k, s - k);
        }
    }
}

// Back-traced coordinate limited to [0.5, upper]; NaN goes to the lower bound.
double limitCoordinate(double c, double upper) {
    // The negated test sends NaN, which fails every comparison, to the lower bound. With upper w +
    // 0.5 the interpolation reads at most column w + 1, the far border.
    if (!(c >= 0.5)) return 0.5;
    return c > upper ? upper : c;
}

}  // namespace

bool FluidGrid::init(int width, int height) {
    if (!validSize(width, height)) {
        // A failed init leaves every vector empty, and the u.empty() checks elsewhere then turn
        // calls into no-ops.
        this->width = 0;
        this->height = 0;
        image.clear();
        u.clear();
        v.clear();
        uPrev.clear();
        vPrev.clear();
        return false;
    }
    this->width = width;
    this->height = height;
    const size_t cells = static_cast<size_t>(width + 2) * static_cast<size_t>(height + 2);
    // Velocities cover the padded (w + 2) x (h + 2) cells, while the image covers only the w x h
    // inner size at three bytes per pixel.
    image.assign(static_cast<size_t>(width) * height * 3, 0);
    u.assign(cells, 0.0);
    v.assign(cells, 0.0);
    uPrev.assign(cells, 0.0);
    vPrev.assign(cells, 0.0);
    return true;
}

int FluidGrid::clampedIndex(int x, int y) const {
    // Clamping to 0..width and 0..height never reaches the far border column or row. With width 4,
    // (10, -3) gives column 4, row 0 and index 4.
    return std::clamp(x, 0, width) + (width + 2) * std::clamp(y, 0, height);
}

void FluidGrid::setVelocity(int x, int y, const double* du, const double* dv) {
    if (u.empty()) return;
    const int k = clampedIndex(x, y);
    u[k] = *du;
    v[k] = *dv;
}

void FluidGrid::addVelocity(int x, int y, const double* du, const double* dv) {
    if (u.empty()) return;
    const int k = clampedIndex(x, y);
    u[k] += *du;
    v[k] += *dv;
}

double* FluidGrid::velocityU(int x, int y) {
    if (u.empty()) {
        // An empty grid hands out a shared zero that is reset on each call, so reads see 0 and
        // writes are lost by the next call.
        static double none;
        none = 0.0;
        return &none;
    }
    return &u[clampedIndex(x, y)];
}

double* FluidGrid::velocityV(int x, int y) {
    if (v.empty()) {
        static double none;
        none = 0.0;
        return &none;
    }
    return &v[clampedIndex(x, y)];
}

bool FluidGrid::step(const double* viscosity, const double* dt) {
    if (u.empty()) return false;
    return velocityStep(width, height, u.data(), v.data(), uPrev.data(), vPrev.data(), *viscosity,
                        *dt);
}

void FluidGrid::renderSpeedImage(const double* scale) {
    if (u.empty()) return;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel (x, y) reads padded cell (x, y), so the image's first row and column come from
            // border cells.
            const int k = x + (width + 2) * y;
            double s = std::sqrt(u[k] * u[k] + v[k] * v[k]) * *scale;
            if (!(s >= 0.0)) s = 0.0;  // NaN included
            if (s > 1.0) s = 1.0;
            // With u = 0.5, v = 0 and scale 1, s is 0.5, s × 255 is 127.5, and truncation gives
            // grey 127.
            const uint8_t grey = static_cast<uint8_t>(static_cast<int>(s * 255.0));
            uint8_t* pixel = &image[(static_cast<size_t>(y) * width + x) * 3];
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
}

void fluidAddSource(int w, int h, double* x, const double* s, double dt) {
    const size_t cells = static_cast<size_t>(w + 2) * static_cast<size_t>(h + 2);
    for (size_t k = 0; k < cells; ++k) x[k] += dt * s[k];
}

void FluidGrid::setBoundary(int w, int h, int b, double* x) {
    const Index ix{w + 2};
    for (int i = 1; i <= w; ++i) {
        // b = 2 negates the mirrored value on the bottom and top rows, and b = 1 on the left and
        // right columns, so the wall-normal component reverses; any other b copies the value
        // unchanged.
        x[ix(i, 0)] = b == 2 ? -x[ix(i, 1)] : x[ix(i, 1)];
        x[ix(i, h + 1)] = b == 2 ? -x[ix(i, h)] : x[ix(i, h)];
    }
    for (int j = 1; j <= h; ++j) {
        x[ix(0, j)] = b == 1 ? -x[ix(1, j)] : x[ix(1, j)];
        x[ix(w + 1, j)] = b == 1 ? -x[ix(w, j)] : x[ix(w, j)];
    }
    // Corners are set after the edges, as the mean of their two neighbouring border cells.
    x[ix(0, 0)] = 0.5 * (x[ix(1, 0)] + x[ix(0, 1)]);
    x[ix(0, h + 1)] = 0.5 * (x[ix(0, h)] + x[ix(1, h + 1)]);
    x[ix(w + 1, 0)] = 0.5 * (x[ix(w, 0)] + x[ix(w + 1, 1)]);
    x[ix(w + 1, h + 1)] = 0.5 * (x[ix(w, h + 1)] + x[ix(w + 1, h)]);
}

void FluidGrid::diffuse(int w, int h, int b, double* x, const double* x0, double diffusion,
                        double dt) {
    const Index ix{w + 2};
    // With a = 0 each sweep gives x = x0. A larger a pulls each cell toward its neighbours, and
    // the divisor 1 + 4a keeps the result a weighted average.
    const double a = w * h * diffusion * dt;
    const double divisor = 1.0 + 4.0 * a;
    for (int sweep = 0; sweep < kRelaxationSweeps; ++sweep) {
        relaxationSweep(w, h, [&](int i, int j) {
            x[ix(i, j)] = (x0[ix(i, j)] + a * (x[ix(i - 1, j)] + x[ix(i + 1, j)] + x[ix(i, j - 1)] +
                                               x[ix(i, j + 1)])) /
                          divisor;
        });
        setBoundary(w, h, b, x);
    }
}

void FluidGrid::advect(int w, int h, int b, double* d, const double* d0, const double* u,
                       const double* v, double dt) {
    const Index ix{w + 2};
    // The same scale on both axes, also on grids that are not square.
    const double dt0 = w * dt;
    const double upperX = w + 0.5;
    const double upperY = static_cast<float>(h + 0.5);
    for (int i = 1; i <= w; ++i) {
        for (int j = 1; j <= h; ++j) {
            const double x = limitCoordinate(i - dt0 * u[ix(i, j)], upperX);
            const double y = limitCoordinate(j - dt0 * v[ix(i, j)], upperY);
            // x and y are at least 0.5, so truncation acts as floor and s and t lie in 0..1. For w
            // = 64, dt = 0.125 and u = 0.3125 at i = 10, dt0 is 8 and x = 7.5, so columns 7 and 8
            // are blended half and half.
            const int i0 = static_cast<int>(x);
            const int j0 = static_cast<int>(y);
            const double s = x - i0;
            const double t = y - j0;
            d[ix(i, j)] = (1.0 - s) * ((1.0 - t) * d0[ix(i0, j0)] + t * d0[ix(i0, j0 + 1)]) +
                          s * ((1.0 - t) * d0[ix(i0 + 1, j0)] + t * d0[ix(i0 + 1, j0 + 1)]);
        }
    }
    setBoundary(w, h, b, d);
}

void FluidGrid::project(int w, int h, double* u, double* v, double* p, double* div) {
    const Index ix{w + 2};
    const double g = 1.0 / w;
    for (int i = 1; i <= w; ++i) {
        for (int j = 1; j <= h; ++j) {
            div[ix(i, j)] =
                -0.5 * g * (u[ix(i + 1, j)] - u[ix(i - 1, j)] + v[ix(i, j + 1)] - v[ix(i, j - 1)]);
            p[ix(i, j)] = 0.0;
        }
    }
    // The borders of div and p mirror the inner values without a sign change, and the relaxation
    // reads them at the walls.
    setBoundary(w, h, 0, div);
    setBoundary(w, h, 0, p);
    for (int sweep = 0; sweep < kRelaxationSweeps; ++sweep) {
        relaxationSweep(w, h, [&](int i, int j) {
            p[ix(i, j)] = (div[ix(i, j)] + p[ix(i - 1, j)] + p[ix(i + 1, j)] + p[ix(i, j - 1)] +
                           p[ix(i, j + 1)]) /
                          4.0;
        });
        setBoundary(w, h, 0, p);
    }
    for (int i = 1; i <= w; ++i) {
        for (int j = 1; j <= h; ++j) {
            // Dividing by g multiplies by w, so the gradient is taken at the same grid scale as
            // the divergence.
            u[ix(i, j)] -= 0.5 * (p[ix(i + 1, j)] - p[ix(i - 1, j)]) / g;
            v[ix(i, j)] -= 0.5 * (p[ix(i, j + 1)] - p[ix(i, j - 1)]) / g;
        }
    }
    setBoundary(w, h, 1, u);
    setBoundary(w, h, 2, v);
}

bool FluidGrid::velocityStep(int w, int h, double* u, double* v, double* uPrev, double* vPrev,
                             double viscosity, double dt) {
    // Rejected input returns false before anything is written.
    if (!validSize(w, h) || !std::isfinite(viscosity) || !std::isfinite(dt) || viscosity < 0.0 ||
        dt < 0.0) {
        return false;
    }
    fluidAddSource(w, h, u, uPrev, dt);
    fluidAddSource(w, h, v, vPrev, dt);
    // Diffusion writes into uPrev and vPrev, the source arrays just consumed, so the fields move
    // back and forth between the two pairs.
    diffuse(w, h, 1, uPrev, u, viscosity, dt);
    diffuse(w, h, 2, vPrev, v, viscosity, dt);
    // u and v are free at this point and act as the pressure and divergence scratch.
    project(w, h, uPrev, vPrev, u, v);
    advect(w, h, 1, u, uPrev, uPrev, vPrev, dt);
    advect(w, h, 2, v, vPrev, uPrev, vPrev, dt);
    // Here uPrev and vPrev are the scratch, so after a step they hold solver values rather than
    // sources, and the next step's sources must be written again.
    project(w, h, u, v, uPrev, vPrev);
    return true;
}

TaggedVec4 sampleFluidVelocity(int width, int height, FluidGrid* grid, TaggedVec4 position) {
    const TaggedVec4 shift = makeVec(2.0f, 1.0f, 0.0f);
    position = position + shift;
    // The shifted x runs 0..4 across the width and y runs 0..2 across the height: a shifted x of 2
    // with width 64 gives 2 × 0.25 × 64 = 32.
    double x = position.x * 0.25 * width;
    double y = position.y * 0.5 * height;
    // Far or non-finite positions read the nearest border cell, as the accessors clamp.
    constexpr double kLimit = 1e9;
    // The clamp also keeps the int conversions below in range.
    x = std::isnan(x) ? 0.0 : std::clamp(x, -kLimit, kLimit);
    y = std::isnan(y) ? 0.0 : std::clamp(y, -kLimit, kLimit);
    const int i = static_cast<int>(x);
    const int j = static_cast<int>(y);
    const double fx = x - i;
    const double fy = y - j;
    const double u00 = *grid->velocityU(i, j), v00 = *grid->velocityV(i, j);
    const double u10 = *grid->velocityU(i + 1, j), v10 = *grid->velocityV(i + 1, j);
    const double u01 = *grid->velocityU(i, j + 1), v01 = *grid->velocityV(i, j + 1);
    const double u11 = *grid->velocityU(i + 1, j + 1), v11 = *grid->velocityV(i + 1, j + 1);
    const double ua = u00 + (u10 - u00) * fx, ub = u01 + (u11 - u01) * fx;
    const double va = v00 + (v10 - v00) * fx, vb = v01 + (v11 - v01) * fx;
    return makeVec(static_cast<float>(ua + (ub - ua) * fy), static_cast<float>(va + (vb - va) * fy),
                   0.0f);
}
