// Feeds any bytes to both contour-file readers and tessellates what they accept, into a sink
// that only counts: no GL context is needed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resources/contours/contour_file.h"
#include "resources/contours/contour_tessellator.h"

namespace {

// Counts the lists and vertices the tessellator hands over and draws nothing, so its output is
// used up without a GL context.
struct CountingSink : ContourSink {
    void beginList(std::size_t) override { ++lists; }
    void beginPrimitive(GLenum) override {}
    void vertex(const double*) override { ++vertices; }
    void endPrimitive() override {}
    void endList() override {}
    std::size_t lists = 0;
    std::size_t vertices = 0;
};

void tessellate(std::span<const ContourShape> shapes) {
    // Built and initialised once for the whole run; if init fails, every later input skips
    // tessellation.
    static ContourTessellator tessellator;
    static const bool ready = tessellator.init();
    if (!ready) return;
    CountingSink sink;
    std::string error;
    tessellator.tessellate(shapes, 1.0, &sink, "fuzz.txt", &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    std::string error;
    std::vector<ContourShape> shapes;
    // A failed read must name the file as "fuzz.txt" in quotes in its message; any other failure
    // message stops the run as a crash.
    if (readContourLists(bytes, "fuzz.txt", &shapes, &error))
        tessellate(shapes);
    else if (error.find("\"fuzz.txt\"") == std::string::npos)
        __builtin_trap();
    // The same bytes go to the frames reader as well, whatever the lists reader made of them.
    ContourAnimation animation;
    if (readContourFrames(bytes, "fuzz.txt", &animation, &error)) tessellate(animation.shapes);
    return 0;
}
