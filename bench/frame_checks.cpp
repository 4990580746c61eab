/*
 * Performs the between-frame checks. check visits the window's and the pbuffer's contexts; in
 * each, checkCurrent drains the pending GL errors and compares stack depths with that context's
 * Known record from the previous check, then restores whichever context was current on entry.
 * readWindowPicture copies the back buffer into memory and downscalePicture averages it into block
 * brightness. thumbnailBlank then judges whether the picture shows anything, and writePicturePng
 * saves it with the top row first.
 */
#include "bench/frame_checks.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/gl_context.h"
#include "toolkit/render/render_contexts.h"

// The caller must have made this context current. Each error is printed in hex, for example 1282
// as "0x0502".
void ContextChecker::checkCurrent(const char* name, Known* known, ContextFindings* findings) {
    for (GLenum e : drainErrors()) {
        ++findings->errors;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", e);
        findings->details.push_back(std::string("GL error ") + code + " in the " + name +
                                    "'s context");
    }
    const StackDepths now = stackDepths();
    // The first check of a context only records its depths, since there is nothing yet to compare
    // with.
    if (known->taken) {
        for (const std::string& change : stackChanges(known->depths, now)) {
            ++findings->stackFaults;
            findings->details.push_back(std::string("the ") + name + "'s " + change);
        }
    }
    known->depths = now;
    known->taken = true;
}

ContextFindings ContextChecker::check(bool bothContexts) {
    ContextFindings findings;
    void* surface = nullptr;
    void* context = nullptr;
    currentContext(&surface, &context);
    const RenderContexts& rc = *contexts_;
    // This is true only when some context is current and it is the window's.
    const bool windowCurrent = context != nullptr && context == rc.windowContext;
    // The context that is current first, so that a check between frames switches twice.
    if (rc.windowContext != nullptr && windowCurrent) checkCurrent("window", &window_, &findings);
    // This is the no-switch path: the current window context has been checked and nothing else is
    // touched.
    if (!bothContexts && windowCurrent) return findings;
    // The pbuffer is checked only when it exists and can be made current.
    if (rc.pbufferContext != nullptr && makeContextCurrent(rc.pbufferSurface, rc.pbufferContext)) {
        checkCurrent("pbuffer", &pbuffer_, &findings);
    }
    // The window is checked here only when it was not current on entry; otherwise it was checked
    // first, above.
    if (rc.windowContext != nullptr && !windowCurrent &&
        makeContextCurrent(rc.windowSurface, rc.windowContext)) {
        checkCurrent("window", &window_, &findings);
    }
    // The entry surface and context are restored even when both are null.
    makeContextCurrent(surface, context);
    return findings;
}

WindowPicture readWindowPicture(int width, int height) {
    WindowPicture picture;
    // Negative sizes become 0, which gives an empty buffer, and the function returns without
    // touching GL.
    picture.width = std::max(0, width);
    picture.height = std::max(0, height);
    picture.rgba.assign(size_t(picture.width) * picture.height * 4, 0);
    if (picture.rgba.empty()) return picture;
    // Pushing these attributes lets the pack settings below hold only for this read. With
    // alignment 1 and no row length or skips, each row lands as exactly width * 4 bytes.
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.rgba.data());
    glPopClientAttrib();
    glPopAttrib();
    return picture;
}

Thumbnail downscalePicture(const WindowPicture& picture, int block) {
    Thumbnail t;
    if (block < 1 || picture.width < 1 || picture.height < 1 ||
        picture.rgba.size() < size_t(picture.width) * picture.height * 4) {
        return t;
    }
    // This is a ceiling division. For example, 896 x 503 with block 8 gives 112 x 63 blocks, and
    // the top row of blocks covers only 7 rows.
    t.width = (picture.width + block - 1) / block;
    t.height = (picture.height + block - 1) / block;
    t.brightness.resize(size_t(t.width) * t.height);
    for (int by = 0; by < t.height; ++by) {
        for (int bx = 0; bx < t.width; ++bx) {
            const int x1 = std::min(picture.width, (bx + 1) * block);
            const int y1 = std::min(picture.height, (by + 1) * block);
            uint64_t sum = 0, count = 0;
            for (int y = by * block; y < y1; ++y) {
                const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + bx * block) * 4];
                for (int x = bx * block; x < x1; ++x, p += 4) {
                    // Alpha is ignored; each pixel adds its three colour channels to the sum.
                    sum += uint64_t(p[0]) + p[1] + p[2];
                    count += 3;
                }
            }
            // The average is rounded to nearest. count is never zero, because every block holds at
            // least one pixel.
            t.brightness[size_t(by) * t.width + bx] = uint8_t((sum + count / 2) / count);
        }
    }
    return t;
}

bool thumbnailBlank(const Thumbnail& thumbnail) {
    if (thumbnail.brightness.empty()) return true;
    const auto [low, high] =
        std::minmax_element(thumbnail.brightness.begin(), thumbnail.brightness.end());
    // For example, blocks between 40 and 42 are blank, while 40 and 43 are not.
    return int(*high) - int(*low) <= kBlankBrightnessRange;
}

bool writePicturePng(const WindowPicture& picture, const std::string& path, std::string* error) {
    if (picture.rgba.size() != size_t(picture.width) * picture.height * 4 || picture.width < 1 ||
        picture.height < 1) {
        *error = path + ": no picture to write";
        return false;
    }
    // The Mat wraps the vector's bytes without copying them, and nothing writes through it.
    const cv::Mat rgba(picture.height, picture.width, CV_8UC4,
                       const_cast<uint8_t*>(picture.rgba.data()));
    cv::Mat bgr;
    // OpenCV writes BGR, and flip code 0 reverses the rows, turning GL's bottom-up order into
    // top-first.
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    cv::flip(bgr, bgr, 0);
    // imwrite can either throw or return false; both cases are reported in *error.
    try {
        if (cv::imwrite(path, bgr)) return true;
    } catch (const cv::Exception& e) {
        *error = path + ": " + e.what();
        return false;
    }
    *error = path + ": cannot be written";
    return false;
}
