#pragma once
// Loads a scene can go on without: an image read through OpenCV and the contour files. A file
// that is missing or refused gets the loaders' box naming it and the report line, and the load
// returns empty-handed instead of ending the program; the scene leaves out the layer it feeds.

#include <cstdint>

namespace cv {
class Mat;
}
class ContourTessellator;

// The box caption for a contour file that is there but refused by its reader (its text is the
// reader's message, which names the file). A missing one gets the "File is missing" box.
inline constexpr const char* kContourRefusedCaption = "Contours !";

// loadImageFile, and when it gives nothing, the JPEG loaders' box with the file as its text:
// "Jpg" when the file is missing, "Jpg !" when it is there but cannot be read.
cv::Mat loadOptionalImage(const char* file, int colourMode);

// ContourTessellator::loadContourLists; on failure the box and the report line, false, and
// *listCount left as it was. Needs a current GL context.
bool loadOptionalContourLists(ContourTessellator* tessellator, const char* file, int firstList,
                              double zScale, int32_t* listCount);

// ContourTessellator::loadContourFrames likewise, with its endList (numbers from there on belong
// to another load): on failure the box and the report line, false, and both counts left as they
// were. Needs a current GL context.
bool loadOptionalContourFrames(ContourTessellator* tessellator, const char* file, int firstList,
                               double zScale, int32_t* frameCount, int32_t* listsPerFrame,
                               int64_t endList = -1);  // -1: no end
