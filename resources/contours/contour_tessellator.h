#pragma once
// Tessellation of contour files into display lists. Every polygon of a shape goes through GLU's
// tessellator (one contour, positive winding rule) and the triangles it emits go to a sink: the
// program's sink compiles one display list per shape; tests capture the triangles instead.

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resources/contours/contour_file.h"

// The most self-crossings (pairs of edges of one outline that meet) a whole file may have, and
// the most edge pairs its check may test. Each crossing becomes a new vertex in the tessellator,
// so these bound its time and memory on hostile files; traced outlines come nowhere near.
inline constexpr int64_t kMaxContourCrossings = 100000;
inline constexpr int64_t kMaxContourPairTests = int64_t{1} << 28;

// Receives what the tessellation of a file emits: for every shape in file order one list,
// holding the primitives (GL_TRIANGLES, GL_TRIANGLE_FAN or GL_TRIANGLE_STRIP) of its polygons.
class ContourSink {
  public:
    virtual ~ContourSink() = default;
    virtual void beginList(std::size_t shapeIndex) = 0;
    virtual void beginPrimitive(GLenum mode) = 0;
    virtual void vertex(const double* xyz) = 0;  // three doubles
    virtual void endPrimitive() = 0;
    virtual void endList() = 0;
};

// Compiles shape i into display list firstName + i (GL_COMPILE); vertices narrowed to float.
// Needs a current GL context.
class DisplayListSink : public ContourSink {
  public:
    explicit DisplayListSink(GLuint firstName) : firstName(firstName) {}
    void beginList(std::size_t shapeIndex) override;
    void beginPrimitive(GLenum mode) override;
    void vertex(const double* xyz) override;
    void endPrimitive() override;
    void endList() override;

  private:
    GLuint firstName = 0;
};

// The position a file point takes: (x * k, y * k, z) with k = 1/30000 in double, and
// z = depth * zScale * 0.014 computed in double, rounded to float and widened again.
std::array<double, 3> mapContourPoint(ContourPoint point, double depth, double zScale);

class ContourTessellator {
  public:
    ContourTessellator() = default;
    ContourTessellator(const ContourTessellator&) = delete;
    ContourTessellator& operator=(const ContourTessellator&) = delete;
    ~ContourTessellator();

    // Makes a fresh GLU tessellator with the callbacks and the positive winding rule, and
    // empties the vertex pool. Both loaders call it first. False when GLU has no memory.
    bool init();

    // Refuses, naming the file, what the tessellation cannot take: a polygon with more points
    // than the pool, or whose depth maps outside float range, or outlines that cross themselves
    // more often than kMaxContourCrossings in all.
    bool checkShapes(std::span<const ContourShape> shapes, double zScale, std::string_view fileName,
                     std::string* error) const;

    // Runs every polygon of every shape through the tessellator into `sink`, shape by shape
    // (init must have run). Checks the shapes first, so nothing reaches the sink from shapes
    // that are refused. False, naming the file, when GLU reports an error.
    bool tessellate(std::span<const ContourShape> shapes, double zScale, ContourSink* sink,
                    std::string_view fileName, std::string* error);

    // Reads the shape-list asset `file` and compiles its shape i into the list the program
    // numbers firstList + i; stores the shape count. Nothing is compiled from a file that is
    // refused. Needs a current GL context.
    bool loadContourLists(const char* file, int32_t* listCount, int firstList, double zScale,
                          std::string* error);

    // Reads the framed asset `file` and compiles shape i of frame f into the list the program
    // numbers listsPerFrame * f + i + firstList; stores both counts. With endList set, an
    // animation whose numbers would reach it (numbers another load owns) is refused.
    bool loadContourFrames(const char* file, int32_t* frameCount, int32_t* listsPerFrame,
                           int firstList, double zScale, std::string* error,
                           int64_t endList = kNoListEnd);
    static constexpr int64_t kNoListEnd = -1;

    // The GL display-list name that holds the list the program numbers `number`: the loads
    // reserve their names with glGenLists and map the file's numbers onto them, so numbers
    // used by other loads or scenes (list 0 included) never clash. 0 for a number no load of
    // this tessellator made.
    GLuint listName(int64_t number) const;

    // glCallList of listName(number); nothing for a number no load made.
    void callList(int64_t number) const;

  private:
    struct ListRange {
        int64_t firstNumber = 0;
        int64_t count = 0;
        GLuint firstName = 0;
    };
    struct TessDeleter {
        void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
    };

    // tessellate() on shapes that checkShapes has passed.
    bool runTessellation(std::span<const ContourShape> shapes, double zScale, ContourSink* sink,
                         std::string_view fileName, std::string* error);
    bool compileShapes(std::span<const ContourShape> shapes, int firstList, double zScale,
                       const char* file, std::string* error);

    static void GLAPIENTRY beginCallback(GLenum mode, void* self);
    static void GLAPIENTRY vertexCallback(void* vertex, void* self);
    static void GLAPIENTRY endCallback(void* self);
    static void GLAPIENTRY combineCallback(GLdouble coords[3], void* vertexData[4],
                                           GLfloat weight[4], void** outData, void* self);
    static void GLAPIENTRY errorCallback(GLenum error, void* self);

    // One polygon's points at a time, kMaxContourPoints xyz triples.
    std::vector<std::array<double, 3>> vertexPool;
    std::unique_ptr<GLUtesselator, TessDeleter> tess;
    int32_t nextVertex = 0;

    // Vertices made at crossings while one polygon is tessellated; freed after it.
    std::deque<std::array<double, 3>> combineVertices;
    ContourSink* sink = nullptr;  // while tessellate runs
    GLenum tessError = 0;         // first GLU error of the current polygon
    std::vector<ListRange> ranges;
};
