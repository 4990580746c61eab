#pragma once
// An off-screen GL compatibility context for tests: an EGL pbuffer surface with its own context
// (on Mesa's surfaceless platform where present, so no X server is needed),
// optionally sharing objects with another test context (as the window's and the pbuffer's do).

#include <cstdint>
#include <string>
#include <vector>

class EglTestContext {
  public:
    // A width x height RGBA8 surface with a 24-bit depth buffer. ok() tells whether it worked;
    // error() says why not.
    EglTestContext(int width, int height, const EglTestContext* shareWith = nullptr);
    ~EglTestContext();
    EglTestContext(const EglTestContext&) = delete;
    EglTestContext& operator=(const EglTestContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    bool makeCurrent() const;
    void* nativeContext() const { return context_; }
    // Leaves no context current on this thread.
    static void releaseCurrent();

  private:
    void* surface_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
};

// A current off-screen context of width x height with small helpers for tests that draw and
// read the pixels back.
class GlTestContext {
  public:
    GlTestContext(int width, int height);

    bool ready() const { return egl_.ok(); }
    const std::string& error() const { return egl_.error(); }

    // Viewport over the whole surface, an orthographic view of [x0,x1] x [y0,y1], depth test,
    // culling and lighting off, cleared to opaque black.
    void beginFrame(double x0, double x1, double y0, double y1) const;
    // The RGBA pixels, rows bottom-up.
    std::vector<uint8_t> readPixels() const;

  private:
    EglTestContext egl_;

  public:
    const int width;
    const int height;
};
