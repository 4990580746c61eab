// The tunnel and lamp scene's stand-in content, read back the way the program reads it: the
// hand drawing decodes (with the program's decoder) and traces into a few long outlines that
// take in every line; the puffs are black in the border their sprites leave out; the two
// animations have the frames and shapes the draw takes, each polygon turned the way the
// positive winding rule fills; the tunnel encloses the camera along its flight through it, and
// the lamp's bulb hangs where the scene swings its glow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "resources/contours/contour_file.h"
#include "resources/engine_context.h"
#include "resources/jpeg/jpeg_stream.h"
#include "resources/model3ds/model3ds.h"
#include "resources/pixel_transforms.h"
#include "resources/texture_loaders.h"
#include "scenes/tunnel_lamp/tunnel_lamp_assets.h"
#include "scenes/tunnel_lamp/tunnel_lamp_scene.h"
#include "tests/support/temp_folder.h"
#include "toolkit/paths/image_contours.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/tunnel_lamp/tunnel_lamp_content.h"

namespace {

// The scene's content folder written once into a temporary folder for the whole suite.
class TunnelLampContent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder("tunnel-lamp-content");
        for (const AssetProducer& p : contentProducers("tunnel_lamp")) {
            std::string error;
            if (!p.make(folder_->path(), &error)) setupError_ += error + "; ";
        }
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(setupError_.empty()) << setupError_; }

    static std::vector<uint8_t> bytesOf(const std::string& spelled) {
        std::ifstream in(folder_->path() / treePath(spelled), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static DecodedImage decoded(const std::string& spelled) {
        JpegMemoryStream stream(bytesOf(spelled));
        JpegImage image = decodeJpegImage(&stream);
        EXPECT_EQ(image.status, JpegImageStatus::Ok) << spelled;
        return std::move(image.image);
    }
    static ContourAnimation animation(const char* spelled) {
        ContourAnimation a;
        std::string error;
        EXPECT_TRUE(readContourFrames(bytesOf(spelled), spelled, &a, &error)) << error;
        return a;
    }
    static Model3ds mesh(const char* spelled) {
        Model3ds model;
        EXPECT_TRUE(model.parse(bytesOf(spelled), spelled)) << model.lastError();
        return model;
    }

    static inline TempFolder* folder_ = nullptr;
    static inline std::string setupError_;
};

TEST_F(TunnelLampContent, TheHandDrawingTracesIntoAFewOutlinesThatTakeInEveryLine) {
    // The program's decoder, turned as loadJpegPixels turns it.
    DecodedImage image = turnHalfway(decoded(tunnel_lamp_assets::kHandDrawing));
    ASSERT_EQ(image.channels, 3);
    const int w = image.width, h = image.height;
    EXPECT_EQ(w, kHandDrawingSize);
    // The lines' middles as drawn (full white): each must still be bright after decoding.
    const Image drawn = drawHandLineArt();
    int lines = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) lines += drawn.at(x, y)[0] == 255;
    ASSERT_GT(lines, 600);

    auto scene = std::make_unique<TunnelLampScene>();
    std::vector<uint8_t> pixels = image.pixels;
    std::vector<SplinePath> traced;
    tracePathsInImage(pixels.data(), &w, &h, &traced);
    // A walk takes in every bright pixel it passes: no line pixel is left bright.
    int leftBright = 0, walked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The drawn picture turned halfway, as the decoded one was.
            const bool line = drawn.at(w - 1 - x, h - 1 - y)[0] == 255;
            const uint8_t v = pixels[(size_t(y) * w + x) * 3];
            leftBright += line && v > 200;
            walked += v == 128;
        }
    EXPECT_EQ(leftBright, 0);
    EXPECT_GE(walked, lines);
    ASSERT_GE(traced.size(), 3u);
    EXPECT_LE(traced.size(), 12u);
    const auto longest = std::max_element(traced.begin(), traced.end(),
                                          [](auto& a, auto& b) { return a.count < b.count; });
    EXPECT_GT(longest->count, lines / 2);

    // The scene resamples the long ones at about two points per pixel of their length.
    scene->traceHandOutlines(image.pixels.data(), w, h);
    ASSERT_EQ(scene->handOutlines.size(), traced.size());
    for (size_t j = 0; j < traced.size(); ++j) {
        SCOPED_TRACE(j);
        if (traced[j].count <= 8) {
            EXPECT_EQ(scene->handOutlines[j].count, traced[j].count);
            continue;
        }
        traced[j].computeArcLength();
        EXPECT_EQ(scene->handOutlines[j].count, static_cast<int>(2.0 * traced[j].arcLength));
        EXPECT_FALSE(scene->handOutlines[j].closed);
        for (const TaggedVec4& p : scene->handOutlines[j].points) {
            EXPECT_LE(std::fabs(p.x), w / 2 + 1);
            EXPECT_LE(std::fabs(p.y), h / 2 + 1);
        }
    }
}

TEST_F(TunnelLampContent, PuffsFadeToBlackBeforeTheirBorder) {
    for (const char* file : {tunnel_lamp_assets::kPuffs, tunnel_lamp_assets::kThinPuffs}) {
        SCOPED_TRACE(file);
        const DecodedImage image = decoded(file);
        const int w = image.width, h = image.height;
        const int border = static_cast<int>(tunnel_lamp_assets::kPuffMargin * w);
        int brightest = 0, inside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &image.pixels[(size_t(y) * w + x) * 3];
                const int v = std::max({p[0], p[1], p[2]});
                const bool edge = x < border || y < border || x >= w - border || y >= h - border;
                if (edge) brightest = std::max(brightest, v);
                if (!edge) inside = std::max(inside, v);
            }
        EXPECT_LE(brightest, 6);  // JPEG's ringing at most
        EXPECT_GT(inside, 150);
    }
}

TEST_F(TunnelLampContent, AnimationsHoldTheFramesAndShapesTheDrawTakes) {
    struct Case {
        const char* file;
        int frames;
        bool firstShapeDrawn;
    };
    for (const Case c : {Case{tunnel_lamp_assets::kHandAnimation, 150, true},
                         Case{tunnel_lamp_assets::kFigureAnimation, 545, false}}) {
        SCOPED_TRACE(c.file);
        const ContourAnimation a = animation(c.file);
        EXPECT_EQ(a.frameCount, c.frames);
        ASSERT_EQ(a.listsPerFrame, 2);
        ASSERT_EQ(a.shapes.size(), size_t(2 * c.frames));
        // Every frame the figure layer reaches by its end at 26 s is there.
        if (!c.firstShapeDrawn) {
            EXPECT_GE(a.frameCount, TunnelLampScene::figureFrame(26.0, 1 << 20) + 1);
        }
        for (int f = 0; f < a.frameCount; ++f) {
            const ContourShape& first = a.shapes[size_t(2 * f)];
            const ContourShape& second = a.shapes[size_t(2 * f + 1)];
            EXPECT_EQ(first.polygons.empty(), !c.firstShapeDrawn);
            ASSERT_FALSE(second.polygons.empty());
            for (const ContourShape* shape : {&first, &second})
                for (const ContourPolygon& polygon : shape->polygons) {
                    ASSERT_GE(polygon.points.size(), 3u);
                    // Inside the file's range, not cut off at it.
                    for (const ContourPoint p : polygon.points)
                        ASSERT_TRUE(std::abs(p.x) < 32000 && std::abs(p.y) < 32000) << f;
                    double area = 0.0;
                    for (size_t i = 0; i < polygon.points.size(); ++i) {
                        const ContourPoint p = polygon.points[i];
                        const ContourPoint q = polygon.points[(i + 1) % polygon.points.size()];
                        area += double(p.x) * q.y - double(q.x) * p.y;
                    }
                    EXPECT_GT(area, 0.0) << "frame " << f;
                }
        }
        // It moves: the drawn shape's points of the first and the last frame differ.
        const auto sum = [](const ContourShape& shape) {
            long total = 0;
            for (const ContourPolygon& polygon : shape.polygons)
                for (const ContourPoint p : polygon.points) total += p.x + 3 * p.y;
            return total;
        };
        EXPECT_NE(sum(a.shapes[1]), sum(a.shapes[size_t(2 * c.frames - 1)]));
    }
}

// The first triangle of the mesh hit by the ray from `from` along `dir`, and whether it faces
// back along the ray (a culled draw shows it).
struct Hit {
    bool any = false;
    bool facing = false;
    double distance = 1e30;
};
Hit castRay(const Model3ds& model, const TaggedVec4& from, const TaggedVec4& dir) {
    Hit hit;
    for (const MeshObject3ds& o : model.objects)
        for (const Face3ds& f : o.faces) {
            const Vec3f& a = o.vertices[f.index[0]];
            const Vec3f& b = o.vertices[f.index[1]];
            const Vec3f& c = o.vertices[f.index[2]];
            const TaggedVec4 va = makeVec(a.x, a.y, a.z), e1 = makeVec(b.x, b.y, b.z) - va,
                             e2 = makeVec(c.x, c.y, c.z) - va;
            const TaggedVec4 p = dir.cross(e2);
            const double det = e1.dot(p);
            if (std::fabs(det) < 1e-12) continue;
            const TaggedVec4 s = from - va;
            const double u = s.dot(p) / det;
            if (u < 0.0 || u > 1.0) continue;
            const TaggedVec4 q = s.cross(e1);
            const double v = dir.dot(q) / det;
            if (v < 0.0 || u + v > 1.0) continue;
            const double d = e2.dot(q) / det;
            if (d <= 1e-4 || d >= hit.distance) continue;
            hit.any = true;
            hit.distance = d;
            hit.facing = e1.cross(e2).dot(dir) < 0.0;
        }
    return hit;
}

TEST_F(TunnelLampContent, TheTunnelEnclosesTheCameraAlongItsFlight) {
    const Model3ds tunnel = mesh(tunnel_lamp_assets::kTunnel);
    ASSERT_EQ(tunnel.objects.size(), 1u);
    auto scene = std::make_unique<TunnelLampScene>();
    scene->generatePaths();
    auto ctx = std::make_unique<EngineContext>();
    for (double t = -7.0; t <= 12.0; t += 0.25) {
        SCOPED_TRACE(t);
        scene->setCameraKeys(ctx.get(), t, 0.0, 0.0, 0.0);
        const CameraPose& c = ctx->camera;
        TaggedVec4 ahead = c.centre - c.eye;
        ahead.normalize();
        TaggedVec4 right = ahead.cross(c.up);
        right.normalize();
        TaggedVec4 up = right.cross(ahead);
        // Walls all round, each seen from inside.
        for (const TaggedVec4& dir : {up, up * -1.0f, right, right * -1.0f}) {
            const Hit hit = castRay(tunnel, c.eye, dir);
            EXPECT_TRUE(hit.any && hit.facing);
        }
        // Straight ahead a wall, until the view opens out of the corridor's far end.
        if (t <= 11.0) {
            const Hit hit = castRay(tunnel, c.eye, ahead);
            EXPECT_TRUE(hit.any && hit.facing);
        }
    }
    // Out of the tunnel (key 2 by 16 s), nothing of it faces the camera ahead.
    scene->setCameraKeys(ctx.get(), 16.0, 0.0, 0.0, 0.0);
    TaggedVec4 ahead = ctx->camera.centre - ctx->camera.eye;
    ahead.normalize();
    EXPECT_FALSE(castRay(tunnel, ctx->camera.eye, ahead).facing);
}

TEST_F(TunnelLampContent, TheLampHangsItsBulbWhereTheGlowSwings) {
    Model3ds lamp = mesh(tunnel_lamp_assets::kLamp);
    ASSERT_GE(lamp.objects.size(), 4u);
    // Object 0 is the glass: its middle 9.24 below the mount, 0.2 along x.
    const MeshObject3ds& glass = lamp.objects[0];
    Vec3f lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Vec3f& v : glass.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    EXPECT_NEAR(0.5f * (lo.x + hi.x), 0.2f, 0.01f);
    EXPECT_NEAR(0.5f * (lo.y + hi.y), 0.0f, 0.01f);
    EXPECT_LT(lo.z, -9.24f);
    EXPECT_GT(hi.z, -9.24f);
    // One material entry per object, in object order, so each draws with its own map.
    EXPECT_GE(lamp.materials.size(), lamp.objects.size());
    // The cord reaches up to the mount at the origin.
    float top = -1e9f;
    for (const Vec3f& v : lamp.objects[3].vertices) top = std::max(top, v.z);
    EXPECT_NEAR(top, 0.0f, 0.01f);
}

}  // namespace
