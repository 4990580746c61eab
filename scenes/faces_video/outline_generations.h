#pragma once
// The outlines the faces scene traces from line art: a picture read in grey, its outlines taken,
// then smoothed and thresholded again and again, so each round outlines a shape a little rounder
// and thinner than the one before.

#include <opencv2/core.hpp>
#include <vector>

#include "toolkit/paths/spline_path.h"

class EngineContext;

// The asset read as one grey channel. A file that is missing or cannot be read gives the
// loaders' notice naming it and an empty image (the scene then has no outlines from it).
cv::Mat loadOutlineImage(const char* file);

// `passes` rounds of: the image's top-level outlines appended to *out (two-level components with
// linked runs), then the image smoothed with an 11 x 11 Gaussian and thresholded at 120 to 0 or
// 255, in place. Returns the number of outlines appended; an empty image appends none.
int traceOutlineGenerations(cv::Mat* image, int passes, std::vector<SplinePath>* out);

// The image (flipped in place) as the RGB texture `id`; nothing for an empty image.
void createOutlineTexture(EngineContext* ctx, cv::Mat* image, int id);
