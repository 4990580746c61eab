#pragma once
// The window's and the pbuffer's drawing surfaces and GL contexts, as opaque platform handles.

struct RenderContexts {
    void* pbufferSurface = nullptr;  // the pbuffer's drawing surface
    void* pbufferContext = nullptr;  // the pbuffer's GL context (shares objects with the window's)
    void* windowSurface = nullptr;
    void* windowContext = nullptr;
    void* pbuffer = nullptr;         // the pbuffer object itself
};
