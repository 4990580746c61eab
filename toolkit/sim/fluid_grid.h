#pragma once
// A two-dimensional stable-fluids velocity solver: implicit diffusion, semi-Lagrangian
// advection and pressure projection by Gauss-Seidel relaxation, on a grid with a border.

#include <cstdint>
#include <vector>

#include "math/tagged_vec4.h"

// Every plane holds (w + 2) x (h + 2) doubles, row by row: cell (x, y) is at x + (w + 2)·y;
// x = 0 and x = w + 1 are the border columns, y = 0 and y = h + 1 the border rows. Loops over
// inner cells run x = 1..w outside and y = 1..h inside.
class FluidGrid {
  public:
    static constexpr int kMaxSide = 4096;  // cells across or down

    // Stores the size and allocates zeroed planes and image. Sizes below 1 or above kMaxSide
    // are refused (false): the grid is left empty and every operation on it does nothing.
    bool init(int width, int height);

    // Write or read the cell at x clamped to [0, w] and y to [0, h] (x = 0 is the border).
    void setVelocity(int x, int y, const double* u, const double* v);
    void addVelocity(int x, int y, const double* du, const double* dv);
    double* velocityU(int x, int y);
    double* velocityV(int x, int y);

    // velocityStep on the grid's own planes. False (nothing changed) when refused.
    bool step(const double* viscosity, const double* dt);
    // Grey image of the speed sqrt(u² + v²)·scale clamped to [0, 1], read at x + (w + 2)·y with
    // no border offset, into pixel y·w + x (three equal bytes).
    void renderSpeedImage(const double* scale);

    // Solver stages on any planes of the grid's shape. b: 1 mirrors u at the side walls, 2
    // mirrors v at the top and bottom walls, 0 copies.
    static void setBoundary(int w, int h, int b, double* x);
    static void diffuse(int w, int h, int b, double* x, const double* x0, double diffusion,
                        double dt);
    static void advect(int w, int h, int b, double* d, const double* d0, const double* u,
                       const double* v, double dt);
    static void project(int w, int h, double* u, double* v, double* p, double* div);
    // Adds the sources (uPrev, vPrev, scaled by dt), diffuses, projects, advects and projects;
    // the source planes end up as scratch. Refused (false) for a size below 1, a negative or
    // non-finite viscosity or a negative or non-finite dt.
    static bool velocityStep(int w, int h, double* u, double* v, double* uPrev, double* vPrev,
                             double viscosity, double dt);

    int32_t width = 0;           // inner cells across
    int32_t height = 0;          // inner cells down
    std::vector<uint8_t> image;  // w x h x 3 bytes, the speed image
    std::vector<double> u;       // horizontal velocity, cells per unit time scaled by w
    std::vector<double> v;       // vertical velocity
    std::vector<double> uPrev;   // sources in, scratch out
    std::vector<double> vPrev;

  private:
    int clampedIndex(int x, int y) const;
};

// x[k] += dt·s[k] over all (w + 2)(h + 2) entries.
void fluidAddSource(int w, int h, double* x, const double* s, double dt);

// Bilinear velocity at a position in [-2, 2] x [-1, 1] (mapped onto the grid's cells), read
// through the clamped accessors; returned as {1, u, v, 0}.
TaggedVec4 sampleFluidVelocity(int width, int height, FluidGrid* grid, TaggedVec4 position);
