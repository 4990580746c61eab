#pragma once
// An off-screen GL compatibility context for tests: an EGL pbuffer surface with its own context
// (on Mesa's surfaceless platform where present, so no X server is needed),
// optionally sharing objects with another test context (as the window's and the pbuffer's do).

#include <string>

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
