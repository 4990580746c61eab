#pragma once
// A small GL context on an X window (the display of Xvfb under the test script), for tests that
// compile display lists, draw and read the pixels back.

#include <cstdint>
#include <vector>

class GlTestContext {
  public:
    GlTestContext(int width, int height);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    // False when no display or no GL visual was to be had.
    bool ready() const { return context != nullptr; }

    // Sets the viewport to the window and an orthographic view of [x0,x1] x [y0,y1], clears to
    // black.
    void beginFrame(double x0, double x1, double y0, double y1) const;

    // The RGBA pixels of the back buffer, rows bottom-up.
    std::vector<uint8_t> readPixels() const;

    int width = 0;
    int height = 0;

  private:
    void* display = nullptr;  // Display*
    unsigned long window = 0;
    void* context = nullptr;  // GLXContext
};
