#pragma once
// The off-screen pbuffer with its own GL context, sharing textures and display lists with the
// window's context, and switching between the two. Stands in for the pbuffer extension of the
// system's GL binding, its context sharing and its make-current call.

#include <string>

// Handles are opaque to the rest of the program: surfaces and contexts of the platform's GL
// binding, as kept in the shell's render contexts.
struct PbufferHandles {
    void* surface = nullptr;  // the pbuffer's drawing surface (also the pbuffer object)
    void* context = nullptr;  // the pbuffer's GL context
    int width = 0;            // pixels
    int height = 0;
    int samples = 0;  // samples per pixel; 0 without multisampling
};

enum class PbufferFormat {
    Multisample4,  // RGBA 8888, depth 24, one sample buffer with 4 samples
    StencilNoAA,   // RGBA 8888, depth 24, stencil 8, no multisampling
};

enum class PbufferError {
    None,
    NoCurrentContext,  // no window context is current on this thread
    NoFormat,          // no configuration offers the format
    SurfaceCreation,
    ContextCreation,
};

// The surface and context current on this thread (the window's while it is current).
void currentContext(void** surface, void** context);

// Creates a width x height pbuffer of `format` and a context for it that shares objects with the
// context current now. *detail gets the platform's error on failure; nothing stays allocated then.
PbufferError createPbuffer(PbufferFormat format, int width, int height, PbufferHandles* out,
                           std::string* detail);
// Releases a pbuffer made by createPbuffer; safe with empty handles. The pbuffer's context must
// not be current.
void destroyPbuffer(PbufferHandles* handles);

// Makes (surface, context) current on this thread; both null releases the current context.
bool makeContextCurrent(void* surface, void* context);
