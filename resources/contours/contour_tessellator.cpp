/*
 * Checks parsed contour shapes against fixed limits and then feeds each polygon through one GLU
 * tessellator whose callbacks forward the emitted primitives to a sink, one display list per
 * shape. A load runs init, reads the asset bytes, parses them, checks every polygon (point count,
 * depth range, a file-wide self-crossing budget), reserves GL names with glGenLists and
 * tessellates into a DisplayListSink. The file's list numbers are then mapped onto those names
 * through the recorded ranges. The static callbacks reach the tessellator through the polygon data
 * pointer and use the sink, vertex pool and combine vertices that runTessellation sets up for each
 * polygon.
 */
#include "resources/contours/contour_tessellator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/asset_files.h"

namespace {

// File units to world units: x = 30000 maps to 1.0, and -15000 maps to -0.5.
constexpr double kPointScale = 1.0 / 30000.0;
constexpr double kDepthScale = 0.014;

// Every message starts with the quoted file name, e.g. contour file "a.txt": shape 2 polygon 0:
// depth out of range.
std::string fileFault(std::string_view fileName, const std::string& what) {
    return "contour file \"" + std::string(fileName) + "\": " + what;
}

// Sign of the turn a -> b -> c, exact on 16-bit coordinates.
int orientation(ContourPoint a, ContourPoint b, ContourPoint c) {
    // Differences of 16-bit values fit in 17 bits and their products in 34, so int64 gives the
    // exact cross product. Example: a=(0,0), b=(1,0), c=(0,1) gives v = 1*1 - 0*0 = 1, a left
    // turn.
    const int64_t v =
        (int64_t{b.x} - a.x) * (int64_t{c.y} - a.y) - (int64_t{b.y} - a.y) * (int64_t{c.x} - a.x);
    return (v > 0) - (v < 0);
}

// Only a bounding-box test; it means "on the segment" because callers use it just when the three
// points are collinear (orientation 0).
bool onSegment(ContourPoint a, ContourPoint b, ContourPoint p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Segments meet when each one's endpoints lie on opposite sides of the other; the collinear cases
// below make touching at an endpoint or overlapping also count as meeting.
bool segmentsMeet(ContourPoint a, ContourPoint b, ContourPoint c, ContourPoint d) {
    const int o1 = orientation(a, b, c), o2 = orientation(a, b, d);
    const int o3 = orientation(c, d, a), o4 = orientation(c, d, b);
    if (o1 != o2 && o3 != o4) return true;
    return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d)) ||
           (o3 == 0 && onSegment(c, d, a)) || (o4 == 0 && onSegment(c, d, b));
}

// Work left for checking the outlines of one file: crossings found and edge pairs tested.
struct CrossingBudget {
    // checkShapes makes one budget per call, so both limits cover all polygons of the file
    // together.
    int64_t crossings = kMaxContourCrossings;
    int64_t pairTests = kMaxContourPairTests;
};

// Counts the pairs of non-adjacent edges of the closed outline that meet against the budget;
// false once either part of it is spent.
bool spendCrossings(const std::vector<ContourPoint>& points, CrossingBudget* budget) {
    const std::size_t n = points.size();
    // With three or fewer edges every pair of edges is adjacent, so nothing can be tested.
    if (n < 4) return true;
    struct Edge {
        int32_t minX, maxX, minY, maxY;
        std::size_t index;
    };
    // Each edge runs from point i to point i+1, the last wrapping to point 0; index keeps the edge
    // number that the sort would otherwise lose.
    std::vector<Edge> edges(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ContourPoint a = points[i], b = points[(i + 1) % n];
        edges[i] = {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y),
                    i};
    }
    // Sweep by minX: the inner loop stops at the first edge starting right of e.maxX, since every
    // later edge starts further right still.
    std::sort(edges.begin(), edges.end(),
              [](const Edge& l, const Edge& r) { return l.minX < r.minX; });
    for (std::size_t i = 0; i < n; ++i) {
        const Edge& e = edges[i];
        for (std::size_t j = i + 1; j < n && edges[j].minX <= e.maxX; ++j) {
            // Each examined pair costs a test, even one then skipped by the y check or adjacency,
            // so this loop's work is bounded by kMaxContourPairTests.
            if (--budget->pairTests < 0) return false;
            const Edge& f = edges[j];
            if (f.maxY < e.minY || f.minY > e.maxY) continue;
            const std::size_t gap = e.index > f.index ? e.index - f.index : f.index - e.index;
            // A gap of n - 1 is the last edge and the first, which share point 0; with n = 5,
            // edges 0 and 4 give gap 4.
            if (gap == 1 || gap == n - 1) continue;  // neighbours share a corner
            if (segmentsMeet(points[e.index], points[(e.index + 1) % n], points[f.index],
                             points[(f.index + 1) % n])) {
                // Each meeting pair counts once, whether the edges cross properly or only touch or
                // overlap.
                if (--budget->crossings < 0) return false;
            }
        }
    }
    return true;
}

}  // namespace

void DisplayListSink::beginList(std::size_t shapeIndex) {
    // Shape i goes to name firstName + i; GL_COMPILE records the list without drawing it.
    glNewList(firstName + static_cast<GLuint>(shapeIndex), GL_COMPILE);
}
void DisplayListSink::beginPrimitive(GLenum mode) {
    glBegin(mode);
}
void DisplayListSink::vertex(const double* xyz) {
    glVertex3f(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2]));
}
void DisplayListSink::endPrimitive() {
    glEnd();
}
void DisplayListSink::endList() {
    glEndList();
}

std::array<double, 3> mapContourPoint(ContourPoint point, double depth, double zScale) {
    // checkShapes has already refused any z beyond float range, so this cast stays finite; depth 2
    // with zScale 1 gives z = 0.028.
    const float z = static_cast<float>(depth * zScale * kDepthScale);
    return {double(point.x) * kPointScale, double(point.y) * kPointScale, double(z)};
}

ContourTessellator::~ContourTessellator() = default;

bool ContourTessellator::init() {
    // reset deletes any earlier tessellator through TessDeleter; the pool is sized even when
    // gluNewTess fails.
    tess.reset(gluNewTess());
    // kMaxContourPoints entries, the most points checkShapes lets one polygon have, so
    // runTessellation's index nextVertex stays inside.
    vertexPool.assign(kMaxContourPoints, std::array<double, 3>{});
    nextVertex = 0;
    if (!tess) return false;
    using Callback = _GLUfuncptr;
    // The _DATA callbacks receive the pointer given to gluTessBeginPolygon (this tessellator) as
    // their last argument.
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&beginCallback));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&vertexCallback));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<Callback>(&endCallback));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA,
                    reinterpret_cast<Callback>(&combineCallback));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&errorCallback));
    // Positive winding fills the regions whose winding number is above zero.
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    return true;
}

bool ContourTessellator::checkShapes(std::span<const ContourShape> shapes, double zScale,
                                     std::string_view fileName, std::string* error) const {
    CrossingBudget budget;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        for (std::size_t p = 0; p < shapes[s].polygons.size(); ++p) {
            const ContourPolygon& polygon = shapes[s].polygons[p];
            // Prefix naming the shape and polygon for each message below.
            const std::string where =
                "shape " + std::to_string(s) + " polygon " + std::to_string(p) + ": ";
            // Each point needs its own pool entry while its polygon is tessellated, so a polygon
            // longer than the pool is refused.
            if (polygon.points.size() > std::size_t{kMaxContourPoints}) {
                if (error) *error = fileFault(fileName, where + "more points than the pool holds");
                return false;
            }
            // The same product as mapContourPoint: a NaN or infinite input, or a result past
            // FLT_MAX, is refused. Depth 1e40 gives 1.4e38 and passes; depth 1e41 gives 1.4e39 and
            // is refused.
            const double z = polygon.depth * zScale * kDepthScale;
            if (!std::isfinite(z) || std::fabs(z) > double(FLT_MAX)) {
                if (error) *error = fileFault(fileName, where + "depth out of range");
                return false;
            }
            // The budget is shared, so the polygon named is the one at which the file's total ran
            // out.
            if (!spendCrossings(polygon.points, &budget)) {
                if (error) {
                    *error = fileFault(fileName, where +
                                                     "outlines too complex to tessellate "
                                                     "(too many self-crossings)");
                }
                return false;
            }
        }
    }
    return true;
}

bool ContourTessellator::tessellate(std::span<const ContourShape> shapes, double zScale,
                                    ContourSink* out, std::string_view fileName,
                                    std::string* error) {
    if (!tess) {
        if (error) *error = fileFault(fileName, "no tessellator (out of memory)");
        return false;
    }
    // Short-circuit: runTessellation runs only after every shape passed, so a refused file sends
    // nothing to the sink.
    return checkShapes(shapes, zScale, fileName, error) &&
           runTessellation(shapes, zScale, out, fileName, error);
}

bool ContourTessellator::runTessellation(std::span<const ContourShape> shapes, double zScale,
                                         ContourSink* out, std::string_view fileName,
                                         std::string* error) {
    // Held in a member because the static callbacks reach the sink only through this object;
    // cleared again at the end.
    sink = out;
    bool ok = true;
    // ok stops both loops after the first failed polygon, but endList still runs for the current
    // shape, so each beginList gets its endList.
    for (std::size_t s = 0; s < shapes.size() && ok; ++s) {
        sink->beginList(s);
        for (std::size_t p = 0; p < shapes[s].polygons.size() && ok; ++p) {
            const ContourPolygon& polygon = shapes[s].polygons[p];
            // Reset per polygon: errorCallback keeps only the first error, and each polygon fills
            // the pool from index 0.
            tessError = 0;
            nextVertex = 0;
            gluTessBeginPolygon(tess.get(), this);
            gluTessBeginContour(tess.get());
            for (const ContourPoint& point : polygon.points) {
                // GLU keeps the vertex pointers until gluTessEndPolygon, so each point gets its
                // own entry; the pool never resizes here, so those pointers stay valid. The same
                // pointer is both location and data, and vertexCallback gets it back.
                std::array<double, 3>& entry = vertexPool[static_cast<std::size_t>(nextVertex)];
                entry = mapContourPoint(point, polygon.depth, zScale);
                gluTessVertex(tess.get(), entry.data(), entry.data());
                ++nextVertex;
            }
            nextVertex = 0;
            gluTessEndContour(tess.get());
            gluTessEndPolygon(tess.get());
            // Freed only after gluTessEndPolygon, because pointers into these entries were handed
            // to GLU and emitted during it.
            combineVertices.clear();
            if (tessError != 0) {
                // A null string from gluErrorString is shown as "?".
                const GLubyte* text = gluErrorString(tessError);
                if (error) {
                    *error = fileFault(
                        fileName, "shape " + std::to_string(s) + " polygon " + std::to_string(p) +
                                      ": tessellation failed (" +
                                      (text ? reinterpret_cast<const char*>(text) : "?") + ")");
                }
                ok = false;
            }
        }
        sink->endList();
    }
    sink = nullptr;
    return ok;
}

bool ContourTessellator::compileShapes(std::span<const ContourShape> shapes, int firstList,
                                       double zScale, const char* file, std::string* error) {
    const auto count = static_cast<int64_t>(shapes.size());
    // Numbers firstList..firstList+count-1 must fit int32: firstList 2147483000 with 700 shapes
    // reaches 2147483700 and is refused.
    if (int64_t{firstList} + count > int64_t{std::numeric_limits<int32_t>::max()}) {
        if (error) *error = fileFault(file, "list numbers run past the largest int32");
        return false;
    }
    // Checked before glGenLists, so a refused file reserves no names.
    if (!checkShapes(shapes, zScale, file, error)) return false;
    // No shapes: nothing is reserved and no range recorded; glGenLists of 0 would return 0 and
    // look like a failure.
    if (count == 0) return true;
    const GLuint first = glGenLists(static_cast<GLsizei>(count));
    // glGenLists returns 0 when it cannot reserve count consecutive names.
    if (first == 0) {
        if (error) *error = fileFault(file, "no display-list names to be had");
        return false;
    }
    DisplayListSink lists(first);
    if (!runTessellation(shapes, zScale, &lists, file, error)) {
        // After a failure the reserved names are deleted and no range is kept, so listName never
        // hands out a half-compiled load.
        glDeleteLists(first, static_cast<GLsizei>(count));
        return false;
    }
    // Ranges only grow; listName searches from the back, so a later load covering the same numbers
    // wins.
    ranges.push_back(ListRange{firstList, count, first});
    return true;
}

bool ContourTessellator::loadContourLists(const char* file, int32_t* listCount, int firstList,
                                          double zScale, std::string* error) {
    // Every load starts a fresh tessellator; the recorded ranges of earlier loads stay.
    if (!init()) {
        if (error) *error = fileFault(file, "no tessellator (out of memory)");
        return false;
    }
    std::vector<uint8_t> bytes;
    std::vector<ContourShape> shapes;
    // Stops at the first step that fails; each step writes its own error.
    if (!readAssetBytes(file, &bytes, error, kMaxContourFileBytes) ||
        !readContourLists(bytes, file, &shapes, error) ||
        !compileShapes(shapes, firstList, zScale, file, error)) {
        return false;
    }
    *listCount = static_cast<int32_t>(shapes.size());
    return true;
}

bool ContourTessellator::loadContourFrames(const char* file, int32_t* frameCount,
                                           int32_t* listsPerFrame, int firstList, double zScale,
                                           std::string* error, int64_t endList) {
    if (!init()) {
        if (error) *error = fileFault(file, "no tessellator (out of memory)");
        return false;
    }
    std::vector<uint8_t> bytes;
    ContourAnimation animation;
    if (!readAssetBytes(file, &bytes, error, kMaxContourFileBytes) ||
        !readContourFrames(bytes, file, &animation, error)) {
        return false;
    }
    const auto lists = static_cast<int64_t>(animation.shapes.size());
    // Numbers firstList..firstList+lists-1 must stay below endList: firstList 100 with 3 frames of
    // 4 shapes ends at 111, refused for endList 110 and accepted for 112.
    if (endList != kNoListEnd && int64_t{firstList} + lists > endList) {
        if (error) {
            *error = fileFault(file, std::to_string(animation.frameCount) + " frames of " +
                                         std::to_string(animation.listsPerFrame) +
                                         " shapes do not fit below list " +
                                         std::to_string(endList));
        }
        return false;
    }
    if (!compileShapes(animation.shapes, firstList, zScale, file, error)) return false;
    *frameCount = animation.frameCount;
    *listsPerFrame = animation.listsPerFrame;
    return true;
}

GLuint ContourTessellator::listName(int64_t number) const {
    // Newest range first; the int64 subtraction keeps the test exact. With a range {firstNumber
    // 10, count 4, firstName 57}, number 12 gives 59 and number 14 falls outside.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        if (number >= range->firstNumber && number - range->firstNumber < range->count)
            return range->firstName + static_cast<GLuint>(number - range->firstNumber);
    }
    // glGenLists never hands out 0, so 0 marks a number with no list.
    return 0;
}

void ContourTessellator::callList(int64_t number) const {
    const GLuint name = listName(number);
    if (name != 0) glCallList(name);
}

void GLAPIENTRY ContourTessellator::beginCallback(GLenum mode, void* self) {
    // Called only from within gluTessEndPolygon in runTessellation, while sink is set.
    static_cast<ContourTessellator*>(self)->sink->beginPrimitive(mode);
}

void GLAPIENTRY ContourTessellator::vertexCallback(void* vertex, void* self) {
    static_cast<ContourTessellator*>(self)->sink->vertex(static_cast<const double*>(vertex));
}

void GLAPIENTRY ContourTessellator::endCallback(void* self) {
    static_cast<ContourTessellator*>(self)->sink->endPrimitive();
}

void GLAPIENTRY ContourTessellator::combineCallback(GLdouble coords[3], void* /*vertexData*/[4],
                                                    GLfloat /*weight*/[4], void** outData,
                                                    void* self) {
    // A new vertex where edges cross: only its position is kept, so the neighbours and weights go
    // unused. The deque keeps earlier entries in place on push_back, so pointers already given to
    // GLU stay valid until the polygon ends.
    auto& made = static_cast<ContourTessellator*>(self)->combineVertices;
    made.push_back({coords[0], coords[1], coords[2]});
    *outData = made.back().data();
}

void GLAPIENTRY ContourTessellator::errorCallback(GLenum error, void* self) {
    auto* tessellator = static_cast<ContourTessellator*>(self);
    // Only the first error of the polygon is kept; later ones are dropped.
    if (tessellator->tessError == 0) tessellator->tessError = error;
}
