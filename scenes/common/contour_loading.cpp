/*
 * Loads contour layers so that a failure skips the layer instead of ending the program. Each
 * wrapper calls the tessellator's loader with zScale 1. On failure it zeroes the counts the caller
 * draws from and shows one of two boxes.
 */
#include "scenes/common/contour_loading.h"

#include <string>

#include "platform/asset_files.h"
#include "platform/message_box.h"
#include "resources/contours/contour_tessellator.h"
#include "resources/load_failure.h"

namespace {

void showContourFailure(const char* file, const std::string& error) {
    std::string missing;
    // An empty resolved path means the file was not found, so the box names the file. Otherwise
    // the file exists and the box shows the loader's error under the refused caption.
    if (resolveAssetPath(file, &missing).empty()) {
        showMessageBox(file, kMissingFileCaption, BoxKind::Information);
    } else {
        showMessageBox(error.c_str(), kContourRefusedCaption, BoxKind::Information);
    }
}

}  // namespace

bool loadContourListsOrSkip(ContourTessellator* tessellator, const char* file, int32_t* count,
                            int firstList) {
    std::string error;
    // Zeroing the count on failure leaves the scene with nothing to draw from this layer.
    if (tessellator->loadContourLists(file, count, firstList, 1.0, &error)) return true;
    *count = 0;
    showContourFailure(file, error);
    return false;
}

bool loadContourFramesOrSkip(ContourTessellator* tessellator, const char* file, int32_t* frameCount,
                             int32_t* listsPerFrame, int firstList, int64_t endList) {
    std::string error;
    if (tessellator->loadContourFrames(file, frameCount, listsPerFrame, firstList, 1.0, &error,
                                       endList)) {
        return true;
    }
    *frameCount = 0;
    *listsPerFrame = 0;
    showContourFailure(file, error);
    return false;
}
