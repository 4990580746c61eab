// The photographs scene's files: the nine photographs of one zoom out over a coast, each painted
// inside the next where the scene lays them out, and its three outline drawings.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "resources/contours/contour_file.h"
#include "scenes/photographs/photograph_chain.h"
#include "scenes/photographs/photographs_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/photographs/coast_world.h"
#include "tools/assetgen/content/photographs/outline_drawings.h"
#include "tools/assetgen/file_output.h"
#include "tools/assetgen/png_writer.h"

namespace {

namespace chain = photograph_chain;

// The files' sizes: the scene resizes them into 1280 x 720 (the last into 1650 x 1000).
struct PictureSize {
    int width;
    int height;
};
constexpr PictureSize pictureSize(int i) {
    return i == chain::kCount - 1 ? PictureSize{1155, 700} : PictureSize{960, 540};
}

// The part of the world photograph i shows.
WorldWindow windowOf(int i) {
    const chain::Rect r = chain::apparentRect(i);
    return WorldWindow{r.centreX - r.halfWidth, r.centreY - r.halfHeight, 2.0 * r.halfWidth,
                       2.0 * r.halfHeight};
}

// The mean of `source` over the box [x0, x1) x [y0, y1) in its pixels (clipped to it).
Rgb boxMean(const Canvas& source, double x0, double x1, double y0, double y1) {
    x0 = std::max(x0, 0.0);
    y0 = std::max(y0, 0.0);
    x1 = std::min(x1, double(source.width));
    y1 = std::min(y1, double(source.height));
    Rgb sum;
    double total = 0.0;
    for (int j = int(std::floor(y0)); j < int(std::ceil(y1)); ++j) {
        const double wy = std::min(y1, j + 1.0) - std::max(y0, double(j));
        if (wy <= 0.0) continue;
        for (int i = int(std::floor(x0)); i < int(std::ceil(x1)); ++i) {
            const double wx = std::min(x1, i + 1.0) - std::max(x0, double(i));
            if (wx <= 0.0) continue;
            sum = sum + source.at(i, j) * float(wx * wy);
            total += wx * wy;
        }
    }
    return total > 0.0 ? sum * float(1.0 / total) : sum;
}

// Paints `inner` into `outer` over `area` (fractions of outer, v from the bottom), each pixel
// the mean of the inner picture over the pixel's footprint. Along the edge the two are blended
// over two pixels, so that what little the two renderings differ by leaves no seam.
void paintNested(Canvas* outer, const Canvas& inner, const chain::Area& area) {
    const double x0 = area.left * outer->width;
    const double x1 = (area.left + area.width) * outer->width;
    const double y0 = (1.0 - area.bottom - area.height) * outer->height;
    const double y1 = (1.0 - area.bottom) * outer->height;
    const double sx = inner.width / (x1 - x0), sy = inner.height / (y1 - y0);
    constexpr double kFeather = 2.0;  // pixels
    for (int j = std::max(0, int(std::floor(y0))); j < std::min(outer->height, int(std::ceil(y1)));
         ++j) {
        for (int i = std::max(0, int(std::floor(x0)));
             i < std::min(outer->width, int(std::ceil(x1))); ++i) {
            const double cx0 = std::max(double(i), x0), cx1 = std::min(i + 1.0, x1);
            const double cy0 = std::max(double(j), y0), cy1 = std::min(j + 1.0, y1);
            if (cx1 <= cx0 || cy1 <= cy0) continue;
            const double cover = (cx1 - cx0) * (cy1 - cy0);
            const double inside =
                std::min({i + 0.5 - x0, x1 - i - 0.5, j + 0.5 - y0, y1 - j - 0.5});
            const double weight = cover * std::clamp(inside / kFeather + 0.25, 0.0, 1.0);
            const Rgb mean =
                boxMean(inner, (cx0 - x0) * sx, (cx1 - x0) * sx, (cy0 - y0) * sy, (cy1 - y0) * sy);
            outer->at(i, j) = mix(outer->at(i, j), mean, float(weight));
        }
    }
}

AssetProducer photographsProducer() {
    AssetProducer p;
    p.group = "photographs";
    for (const char* path : photographs_assets::kPhotographs) p.outputs.push_back(path);
    p.cost = 8;
    p.make = [outputs = p.outputs](const std::filesystem::path& root, std::string* error) {
        // Outward from the innermost: each picture is the coast over its own window, with the
        // picture before it painted in where it lies.
        Canvas inner;
        for (int i = 0; i < chain::kCount; ++i) {
            const PictureSize size = pictureSize(i);
            Canvas picture = renderCoast(windowOf(i), size.width, size.height);
            if (i > 0) paintNested(&picture, inner, chain::nestedArea(i - 1));
            if (!writeOpenCvJpeg(root / outputs[size_t(i)], toImage(picture), 92, error))
                return false;
            inner = std::move(picture);
        }
        return true;
    };
    return p;
}

AssetProducer contourProducer(const char* path, std::vector<ContourShape> (*make)()) {
    AssetProducer p;
    p.group = "photographs";
    std::string output = path;
    output.erase(std::unique(output.begin(), output.end(),
                             [](char a, char b) { return a == '/' && b == '/'; }),
                 output.end());
    p.outputs = {output};
    p.make = [output, make](const std::filesystem::path& root, std::string* error) {
        return writeFileBytes(root / output, writeContourLists(make()), error);
    };
    return p;
}

}  // namespace

void addPhotographsAssets(ProducerList* list) {
    using namespace photographs_assets;
    list->push_back(photographsProducer());
    list->push_back(contourProducer(kFigure, makeFigureShapes));
    list->push_back(contourProducer(kSecondFigure, makeSecondFigureShapes));
    list->push_back(contourProducer(kEarlyDrawing, makeEarlyDrawingShapes));
}
