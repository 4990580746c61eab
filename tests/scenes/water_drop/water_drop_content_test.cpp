// The water drop scene's files as the generator writes them, read back the way the program reads
// them: every line drawing keeps its lines bright and their edges dim through the program's own
// decoder and traces into outlines that take in every line; the fish is drawn head up, dark at
// its sides; the speck's alpha is round; the hand and the cart hold the objects the scene draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/asset_files.h"
#include "resources/jpeg/jpeg_stream.h"
#include "resources/model3ds/model3ds.h"
#include "resources/pixel_transforms.h"
#include "resources/texture_loaders.h"
#include "scenes/water_drop/water_drop_assets.h"
#include "scenes/water_drop/water_drop_scene.h"
#include "tools/assetgen/content/water_drop/water_drop_content.h"
#include "toolkit/paths/image_contours.h"

namespace {

namespace assets = water_drop_assets;

class WaterDropContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_directory(WATER_DROP_TEST_TREE "/textures"))
            << "no asset tree";
        setAssetRoot(WATER_DROP_TEST_TREE);
    }

    static std::vector<uint8_t> bytesOf(const char* spelled) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(readAssetBytes(spelled, &bytes, &error)) << error;
        return bytes;
    }
    // Decoded by the program's decoder, rows top first.
    static DecodedImage decoded(const char* spelled) {
        JpegMemoryStream stream(bytesOf(spelled));
        JpegImage image = decodeJpegImage(&stream);
        EXPECT_EQ(image.status, JpegImageStatus::Ok) << spelled;
        return std::move(image.image);
    }
    static uint8_t red(const DecodedImage& image, int x, int y) {
        return image.pixels[(size_t(y) * image.width + x) * size_t(image.channels)];
    }
    static Model3ds mesh(const char* spelled) {
        Model3ds model;
        EXPECT_TRUE(model.parse(bytesOf(spelled), spelled)) << model.lastError();
        return model;
    }
};

TEST_F(WaterDropContentTest, EveryDrawingTracesIntoOutlinesThatTakeInEveryLine) {
    for (int j = 0; j < WaterDropScene::kDrawingCount; ++j) {
        SCOPED_TRACE(assets::kOutlineDrawings[j]);
        const DecodedImage image = decoded(assets::kOutlineDrawings[j]);
        ASSERT_EQ(image.channels, 3);
        const int w = image.width, h = image.height;
        ASSERT_EQ(w, kOutlineDrawingSize);
        ASSERT_EQ(h, kOutlineDrawingSize);
        // As drawn: the lines' middles full white, their edges dim. After decoding the middles
        // stay bright (and some reach full white, where paths start) and nothing else is.
        const Image drawn = drawOutlineDrawing(j);
        int lines = 0, brightLines = 0, strayBright = 0, fullWhite = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool line = drawn.at(x, y)[0] == kLineArtCore;
                const uint8_t v = red(image, x, y);
                lines += line;
                brightLines += line && v > 200;
                fullWhite += line && v == 255;
                strayBright += !line && v > 200;
            }
        EXPECT_GT(lines, 500);
        EXPECT_EQ(brightLines, lines);
        EXPECT_EQ(strayBright, 0);
        EXPECT_GT(fullWhite, lines / 4);

        // The program's buffer: the picture turned halfway, as loadJpegPixels hands it over.
        const DecodedImage turned = turnHalfway(image);
        std::vector<uint8_t> pixels = turned.pixels;
        std::vector<SplinePath> outlines;
        tracePathsInImage(pixels.data(), &w, &h, &outlines);
        int leftBright = 0, walked = 0;
        for (size_t i = 0; i < pixels.size(); i += 3) {
            leftBright += pixels[i] > 200;
            walked += pixels[i] == 128;
        }
        EXPECT_EQ(leftBright, 0);  // every line was walked
        EXPECT_EQ(walked, lines);
        // A handful of long outlines, not a litter of fragments.
        ASSERT_GE(outlines.size(), 3u);
        EXPECT_LE(outlines.size(), 40u);
        int inLong = 0;
        for (const SplinePath& path : outlines) inLong += path.count > 40 ? path.count : 0;
        EXPECT_GT(inLong, lines * 9 / 10);
        // Upright: the traced points lie within the picture, the picture's top at +y.
        for (const SplinePath& path : outlines)
            for (const TaggedVec4& p : path.points) {
                ASSERT_LE(std::abs(p.x), w / 2 + 1);
                ASSERT_LE(std::abs(p.y), h / 2 + 1);
            }
    }
}

TEST_F(WaterDropContentTest, TheDrawingsAreEightDifferentPictures) {
    std::vector<Image> drawings;
    for (int j = 0; j < WaterDropScene::kDrawingCount; ++j)
        drawings.push_back(drawOutlineDrawing(j));
    for (size_t a = 0; a < drawings.size(); ++a)
        for (size_t b = a + 1; b < drawings.size(); ++b) {
            int differing = 0;
            for (size_t i = 0; i < drawings[a].pixels.size(); i += 3)
                differing += drawings[a].pixels[i] != drawings[b].pixels[i];
            EXPECT_GT(differing, 1000) << a << " and " << b;
        }
}

TEST_F(WaterDropContentTest, TheFishSwimsHeadUpAndIsDarkAtItsSides) {
    const DecodedImage fish = decoded(assets::kFish);
    const int w = fish.width, h = fish.height;
    ASSERT_GE(h, 2 * w);  // drawn along its length, as the ribbon stretches it
    // The ribbon draws the texture's bottom row at the fish's tail: the body, widest near the
    // head, lies in the upper half; the tail fin is narrow and low.
    const auto rowWidth = [&](int y) {
        int n = 0;
        for (int x = 0; x < w; ++x) n += red(fish, x, y) > 100;
        return n;
    };
    int widestRow = 0;
    for (int y = 0; y < h; ++y)
        if (rowWidth(y) > rowWidth(widestRow)) widestRow = y;
    EXPECT_LT(widestRow, h / 2);
    EXPECT_GT(rowWidth(widestRow), w / 2);
    EXPECT_LT(rowWidth(h * 7 / 10), rowWidth(widestRow) / 2);  // the narrow tail
    for (int y = 0; y < h; ++y) {
        ASSERT_LT(red(fish, 0, y), 40) << y;
        ASSERT_LT(red(fish, w - 1, y), 40) << y;
    }
}

TEST_F(WaterDropContentTest, TheSpeckIsARoundSoftBlur) {
    const DecodedImage colour = decoded(assets::kSpeck);
    const DecodedImage alpha = decoded(assets::kSpeckAlpha);
    ASSERT_EQ(colour.width, alpha.width);
    ASSERT_EQ(colour.height, alpha.height);
    const int s = alpha.width;
    EXPECT_GT(red(alpha, s / 2, s / 2), 230);
    for (const auto& corner :
         {std::pair{0, 0}, std::pair{s - 1, 0}, std::pair{0, s - 1}, std::pair{s - 1, s - 1}})
        EXPECT_LT(red(alpha, corner.first, corner.second), 8);
    // Falling off steadily from the middle to the edge.
    EXPECT_GT(red(alpha, s / 2, s / 2), red(alpha, s / 2 + s / 8, s / 2) + 10);
    EXPECT_GT(red(alpha, s / 2 + s / 8, s / 2), red(alpha, s / 2 + s / 4, s / 2) + 10);
    EXPECT_LT(red(alpha, s - 2, s / 2), 20);
}

TEST_F(WaterDropContentTest, TheHandHoldsItsDropAndTheCartHasItsParts) {
    Model3ds hand = mesh(assets::kHand);
    ASSERT_EQ(hand.objects.size(), 3u);
    // Object 2, drawn alone as the drop, lies in front of the palm (toward -y), at its middle.
    const auto bounds = [](const MeshObject3ds& o) {
        Vec3f lo = o.vertices.front(), hi = o.vertices.front();
        for (const Vec3f& v : o.vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        return std::pair{lo, hi};
    };
    const auto [handLo, handHi] = bounds(hand.objects[0]);
    const auto [dropLo, dropHi] = bounds(hand.objects[WaterDropScene::kDropObject]);
    EXPECT_GT(handHi.z - handLo.z, 3.5f);  // from the wrist to the finger tips
    EXPECT_LT(dropHi.y, 0.5f * (handLo.y + handHi.y) - 0.2f);
    EXPECT_GT(dropLo.z, handLo.z);
    EXPECT_LT(dropHi.z, handHi.z);
    EXPECT_LT(dropHi.x - dropLo.x, 1.5f);

    Model3ds cart = mesh(assets::kCart);
    ASSERT_EQ(cart.objects.size(), 3u);
    const auto [cartLo, cartHi] = bounds(cart.objects[0]);
    EXPECT_GT(cartHi.x - cartLo.x, 2.0f);
    for (Model3ds* model : {&hand, &cart})
        for (const MeshObject3ds& o : model->objects) {
            EXPECT_FALSE(o.faces.empty());
            EXPECT_EQ(o.texCoords.size(), o.vertices.size());
        }
}

}  // namespace
