#pragma once
// The checks the playthrough makes between frames: GL errors and matrix and attribute stack
// depths in the window's and the pbuffer's contexts, and the window's picture read back.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/gl_state_checks.h"

struct RenderContexts;

// What one check of both contexts found.
struct ContextFindings {
    int errors = 0;       // GL errors taken, both contexts
    int stackFaults = 0;  // stacks whose depth changed since the last check
    // "GL error 0x0502 in the pbuffer's context", "the window's attribute stack 0 -> 1", ...
    std::vector<std::string> details;
};

// Checks the window's and the pbuffer's contexts of `contexts` (either may not exist yet): the
// errors pending in each and the stacks whose depth changed since the previous check (the first
// check of a context only takes its depths). Makes each context current in turn and leaves the
// one that was current current again. With bothContexts false and the window's context current,
// only that one is checked (no switch: for frames in which nothing drew).
class ContextChecker {
  public:
    explicit ContextChecker(const RenderContexts* contexts) : contexts_(contexts) {}
    ContextFindings check(bool bothContexts = true);

  private:
    struct Known {
        StackDepths depths;
        bool taken = false;
    };
    void checkCurrent(const char* name, Known* known, ContextFindings* findings);

    const RenderContexts* contexts_;
    Known window_;
    Known pbuffer_;
};

// A picture read back from the window, rows bottom-up, RGBA.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Reads the back buffer of the window's context (current) before it is swapped. Leaves the
// context's pixel-store and read-buffer state as it was.
WindowPicture readWindowPicture(int width, int height);

// The picture averaged over blocks of `block` x `block` pixels (the last row and column of
// blocks may be smaller), as brightness 0..255 per block, rows bottom-up.
struct Thumbnail {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> brightness;
};
Thumbnail downscalePicture(const WindowPicture& picture, int block);

// Brightness differences up to this are no picture: a blank window shows one level throughout.
inline constexpr int kBlankBrightnessRange = 2;
// The block size the blank check averages over, pixels.
inline constexpr int kThumbnailBlock = 8;

// True when the thumbnail shows nothing: every block within kBlankBrightnessRange of every
// other (an empty thumbnail is blank).
bool thumbnailBlank(const Thumbnail& thumbnail);

// Writes the picture as a PNG file (top row first); false with *error set on failure.
bool writePicturePng(const WindowPicture& picture, const std::string& path, std::string* error);
