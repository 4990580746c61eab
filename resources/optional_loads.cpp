/*
 * Wraps the image and contour loaders so a failed load is noted and the scene carries on instead
 * of the program ending. Each entry point first turns a null file name into an empty string and
 * then calls the underlying loader. On success it passes the loader's counts out through the
 * optional pointers. On failure it leaves those counts alone and calls noteLoadFailure. The
 * caption depends on whether resolveAssetPath finds the file, and that presence check runs only
 * after a load has failed.
 */
#include "resources/optional_loads.h"

#include <opencv2/core.hpp>
#include <string>

#include "platform/asset_files.h"
#include "resources/contours/contour_tessellator.h"
#include "resources/load_failure.h"
#include "resources/texture_loaders.h"

namespace {

// Only whether a path comes back matters here; the resolver's error text is dropped because the
// caller picks its own caption.
bool assetPresent(const char* file) {
    std::string ignored;
    return !resolveAssetPath(file, &ignored).empty();
}

// The box for a contour file that could not be loaded: the missing-file one, or the reader's
// message (which names the file) under the contour caption.
void noteContourFailure(const char* name, const std::string& error) {
    if (!assetPresent(name)) {
        noteLoadFailure(name, name, kMissingFileCaption);
    } else {
        // A reader that failed without a message falls back to the bare file name as the box text.
        noteLoadFailure(name, error.empty() ? name : error.c_str(), kContourRefusedCaption);
    }
}

}  // namespace

cv::Mat loadOptionalImage(const char* file, int colourMode) {
    const char* name = file != nullptr ? file : "";
    cv::Mat image = loadImageFile(name, colourMode);
    if (image.empty())
        noteLoadFailure(name, name, assetPresent(name) ? kJpgFailedCaption : kJpgMissingCaption);
    return image;
}

bool loadOptionalContourLists(ContourTessellator* tessellator, const char* file, int firstList,
                              double zScale, int32_t* listCount) {
    const char* name = file != nullptr ? file : "";
    std::string error;
    int32_t count = 0;
    // A null tessellator goes down the same failure path as a refused file. The counts land in
    // locals first, so the caller's values are written only after a successful load.
    if (tessellator != nullptr &&
        tessellator->loadContourLists(name, &count, firstList, zScale, &error)) {
        if (listCount != nullptr) *listCount = count;
        return true;
    }
    noteContourFailure(name, error);
    return false;
}

bool loadOptionalContourFrames(ContourTessellator* tessellator, const char* file, int firstList,
                               double zScale, int32_t* frameCount, int32_t* listsPerFrame,
                               int64_t endList) {
    const char* name = file != nullptr ? file : "";
    std::string error;
    int32_t frames = 0, lists = 0;
    // As above: frames and lists reach the caller only together and only on success.
    if (tessellator != nullptr && tessellator->loadContourFrames(name, &frames, &lists, firstList,
                                                                 zScale, &error, endList)) {
        if (frameCount != nullptr) *frameCount = frames;
        if (listsPerFrame != nullptr) *listsPerFrame = lists;
        return true;
    }
    noteContourFailure(name, error);
    return false;
}
