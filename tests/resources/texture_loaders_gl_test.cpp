// The texture loaders under a real GL context: every kind of upload read back with glGetTexImage
// and compared with libjpeg-turbo's decode of the same file (or, for the derived images, with the
// pixel transforms applied to the program's own decode), the switches, the records and the
// progress steps.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "math/random.h"
#include "platform/asset_files.h"
#include "resources/engine_context.h"
#include "resources/jpeg/jpeg_stream.h"
#include "resources/loaded_asset.h"
#include "resources/pixel_transforms.h"
#include "resources/texture_loaders.h"
#include "tests/resources/texture_test_support.h"
#include "tests/support/gl_test_context.h"

namespace {

// The loaders decode with the fast IDCT; against libjpeg-turbo's accurate one it differs in the
// last bits, at hard edges by a few levels. A wrong row or pixel order differs by far more.
constexpr int kTolerance = 10;
// The mean difference over all bytes must stay small even where single pixels reach kTolerance. A
// smeared or shifted image fails this while passing the maximum check at a few points.
constexpr double kMeanTolerance = 2.0;

// Smooth ramps, which a block-compressed format keeps close.
DecodedImage smoothRamps(int width, int height) {
    // Neither value wraps for the sizes used. At 33 by 16 the red peaks at 32·7 = 224 and the
    // green at 15·15 = 225.
    DecodedImage image = makeImage(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.row(y)[3 * x + 0] = static_cast<uint8_t>(x * 7);
            image.row(y)[3 * x + 1] = static_cast<uint8_t>(y * 15);
            image.row(y)[3 * x + 2] = 128;
        }
    return image;
}

// A plain function has no fixture to write into, so the steps go to this global. SetUp clears it
// before each test.
std::vector<double> progressSteps;
void recordProgress(double step) {
    progressSteps.push_back(step);
}

// Both helpers leave the queried texture bound to GL_TEXTURE_2D. Later calls that depend on the
// binding bind again themselves.
GLint levelParameter(GLuint name, GLenum parameter) {
    glBindTexture(GL_TEXTURE_2D, name);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    return value;
}

GLint textureParameter(GLuint name, GLenum parameter) {
    glBindTexture(GL_TEXTURE_2D, name);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

// Level 0 of a texture as tight RGB or RGBA rows, bottom row first (GL's order).
DecodedImage readTexture(GLuint name, int channels) {
    // The size is taken from level 0 of the texture itself, so a loader that uploaded the wrong
    // size shows up in the width and height, not as a short read.
    const int width = levelParameter(name, GL_TEXTURE_WIDTH);
    const int height = levelParameter(name, GL_TEXTURE_HEIGHT);
    DecodedImage image = makeImage(width, height, channels);
    // A texture with no level 0 gives zero width and height, and nothing is read into the empty
    // buffer.
    if (image.empty()) return image;
    // Pack alignment 1 keeps rows tight. A 37-wide RGB row is 111 bytes, which the default
    // alignment of 4 would pad to 112, skewing every later row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                  image.pixels.data());
    return image;
}

// The texels the driver's generic compression makes of an image, read back decoded.
DecodedImage driverCompressed(const DecodedImage& image) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Unpack alignment 1 matches the tight rows of DecodedImage. This helper does not restore the
    // caller's setting.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = image.channels == 4 ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, image.channels == 4 ? GL_COMPRESSED_RGBA : GL_COMPRESSED_RGB,
                 image.width, image.height, 0, format, GL_UNSIGNED_BYTE, image.pixels.data());
    // If the driver stored the image uncompressed, the comparisons that use this result would pass
    // trivially, so the test checks that compression really happened.
    EXPECT_EQ(levelParameter(name, GL_TEXTURE_COMPRESSED), GL_TRUE);
    DecodedImage texels = readTexture(name, image.channels);
    glDeleteTextures(1, &name);
    return texels;
}

// Runs the program's own decoder on the bytes and ignores its status. The tests that need the
// status call decodeJpegImage directly.
DecodedImage ourDecode(const std::vector<uint8_t>& jpeg) {
    JpegMemoryStream stream(jpeg.data(), jpeg.size());
    return decodeJpegImage(&stream).image;
}

class TextureLoadersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every test needs a current GL context. A failure here stops the test with the context's
        // own error text.
        gl = std::make_unique<EglTestContext>(16, 16);
        ASSERT_TRUE(gl->ok()) << gl->error();
        ASSERT_TRUE(gl->makeCurrent());
        ctx = std::make_unique<EngineContext>();
        // With compression off, an upload holds exactly the decoded bytes, which the exact
        // comparisons depend on. Tests that cover compression turn it on themselves.
        ctx->compressionSwitch = false;
        ctx->progressCallback = recordProgress;
        progressSteps.clear();
        // loadedAssets is shared by all tests, so only the entries added after this count belong
        // to the current test.
        recordsBefore = loadedAssets.size();
    }
    void TearDown() override {
        // The engine context is destroyed while the GL context is still current, and the GL
        // context only after it is released.
        ctx.reset();
        EglTestContext::releaseCurrent();
        gl.reset();
    }

    // Writes a JPEG of `image` under the asset root and returns its bytes.
    std::vector<uint8_t> writeJpeg(const std::string& path, const DecodedImage& image) {
        std::vector<uint8_t> jpeg = encodeJpeg(image, 92);
        assets.write(path, jpeg);
        return jpeg;
    }
    // The records this test's loads added, in the order they were made.
    std::vector<LoadedAsset> newRecords() const {
        return {loadedAssets.begin() + static_cast<std::ptrdiff_t>(recordsBefore),
                loadedAssets.end()};
    }

    TempAssetRoot assets;
    std::unique_ptr<EglTestContext> gl;
    std::unique_ptr<EngineContext> ctx;
    std::size_t recordsBefore = 0;
};

void expectRecord(const LoadedAsset& record, const std::string& name, int position, int width,
                  int height) {
    EXPECT_EQ(record.name, name);
    EXPECT_EQ(record.position, position);
    EXPECT_EQ(record.width, width);
    EXPECT_EQ(record.height, height);
    // Every loader in these tests records its files under the JPEG kind, the alpha pair and the
    // normal map included.
    EXPECT_EQ(record.kind, kAssetJpeg);
}

TEST_F(TextureLoadersTest, PlainTextureHoldsTheDecodedImageBottomUp) {
    const std::vector<uint8_t> jpeg = writeJpeg("textures/plain.jpg", makePattern(37, 21, 3, 1));
    // An unusual alignment, set before the load, so the check below can tell whether the loader
    // put the caller's value back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    // The spelling differs from the written file in case and by a doubled slash, yet the load
    // finds it. The record below keeps the name as it was given.
    ctx->loadJpegTexture("Textures//plain.jpg", 12);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8) << "the caller's unpack alignment comes back";

    const GLuint name = ctx->textureName(12);
    ASSERT_NE(name, 0u);
    // The reference decode is top row first, but GL reads back bottom row first, hence the
    // reversal.
    const DecodedImage expected = reverseRows(referenceDecode(jpeg));
    const DecodedImage uploaded = readTexture(name, 3);
    EXPECT_LE(maxDifference(uploaded, expected), kTolerance);
    EXPECT_LE(meanDifference(uploaded, expected), kMeanTolerance);
    // Against the program's own decoder the upload must match exactly, so any difference comes
    // from the upload path and not from the IDCT.
    EXPECT_EQ(maxDifference(uploaded, reverseRows(ourDecode(jpeg))), 0);
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(name, GL_GENERATE_MIPMAP), GL_FALSE);

    const std::vector<LoadedAsset> records = newRecords();
    ASSERT_EQ(records.size(), 1u);
    expectRecord(records[0], "Textures//plain.jpg", 12, 37, 21);
    // A plain texture reports one progress step, 0.1.
    EXPECT_EQ(progressSteps, std::vector<double>{0.1});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoadersTest, EachLoadGetsANewNameInTheEntryOfItsId) {
    writeJpeg("textures/a.jpg", makePattern(8, 8, 3, 2));
    ctx->textureBase = 500;  // relative ids go through the base
    ctx->loadJpegTexture("textures/a.jpg", 7);
    // Id 7 plus the base of 500 lands in entry 507.
    const GLuint first = ctx->textureNames[507];
    ctx->loadJpegTexture("textures/a.jpg", 7);
    EXPECT_NE(first, 0u);
    // A second load of the same id replaces the entry with a fresh name and does not reuse the
    // first one.
    EXPECT_NE(ctx->textureNames[507], first);
    EXPECT_EQ(glIsTexture(first), GL_TRUE) << "the old texture is kept";
    ctx->loadJpegTexture("textures/a.jpg", 90000);  // absolute: the base does not apply
    EXPECT_NE(ctx->textureNames[90000], 0u);
    // 90000 lands in its own entry; 90500 would have been the result if the base had been added.
    EXPECT_EQ(ctx->textureNames[90500], 0u);
    ctx->loadJpegTexture("textures/a.jpg", -600);  // outside the table: reported, no texture
    // Four loads give four records, including the refused id -600. The record is made even when no
    // texture results.
    EXPECT_EQ(newRecords().size(), 4u);
}

TEST_F(TextureLoadersTest, CompressionAppliesAbove32PixelsWideAndKeepsTheDriversTexels) {
    const std::vector<uint8_t> narrow = writeJpeg("textures/w32.jpg", makePattern(32, 16, 3, 3));
    // Block compression of noise-like patterns would be far off, so the compressed case uses
    // smooth ramps, whose mean error stays within 6.
    const std::vector<uint8_t> wide = writeJpeg("textures/w33.jpg", smoothRamps(33, 16));
    ctx->compressionSwitch = true;
    // 32 wide is the last width left uncompressed; 33 is the first one compressed.
    ctx->loadJpegTexture("textures/w32.jpg", 1);
    ctx->loadJpegTexture("textures/w33.jpg", 2);
    // 32 wide: uploaded as decoded. 33 wide: the driver's compressed texels, kept uncompressed
    // so that sampling does not decode blocks on every fetch.
    EXPECT_EQ(maxDifference(readTexture(ctx->textureName(1), 3), reverseRows(ourDecode(narrow))),
              0);
    const DecodedImage decoded = reverseRows(ourDecode(wide));
    // The driver compresses the same image in a second texture. Because the loader also keeps the
    // driver's decoded texels, the two must agree exactly.
    const DecodedImage compressed = driverCompressed(decoded);
    EXPECT_GT(maxDifference(compressed, decoded), 0) << "a lossy format";
    EXPECT_EQ(maxDifference(readTexture(ctx->textureName(2), 3), compressed), 0);
    EXPECT_EQ(levelParameter(ctx->textureName(2), GL_TEXTURE_COMPRESSED), GL_FALSE);
    EXPECT_EQ(levelParameter(ctx->textureName(2), GL_TEXTURE_WIDTH), 33);
    // A lossy format, but the picture stays the same.
    EXPECT_LE(meanDifference(readTexture(ctx->textureName(2), 3), reverseRows(smoothRamps(33, 16))),
              6.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoadersTest, AlphaPairTakesTheGreenOfTheSecondImageAndLeavesRowZeroBlack) {
    const int w = 16, h = 12;
    const std::vector<uint8_t> colour = writeJpeg("meshes/leaf.jpg", makePattern(w, h, 3, 4));
    const std::vector<uint8_t> alpha = writeJpeg("meshes/alphaleaf.jpg", makePattern(w, h, 3, 9));
    // The id is used as given for textureName here, with no base, and 100301 also appears
    // unchanged in the record.
    ctx->loadJpegTextureWithAlpha("meshes/leaf.jpg", "meshes/alphaleaf.jpg", 100301);
    const DecodedImage uploaded = readTexture(ctx->textureName(100301), 4);
    ASSERT_EQ(uploaded.pixels.size(), std::size_t(w * h * 4));
    EXPECT_EQ(levelParameter(ctx->textureName(100301), GL_TEXTURE_ALPHA_SIZE), 8);

    const DecodedImage refColour = reverseRows(referenceDecode(colour));
    const DecodedImage refAlpha = referenceDecode(alpha);
    int worst = 0;
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(uploaded.row(0)[4 * x + c], 0);
    for (int r = 1; r < h; ++r) {
        // Colour row r matches the reversed colour reference row r, but alpha row r reads alpha
        // reference row k. With h = 12: r = 1 gives k = 11, r = 2 gives k = 9, and r = 11 gives k
        // = 0. Reference row 10 is never used.
        const int k = r == 1 ? h - 1 : h - 1 - r;
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c)
                worst = std::max(
                    worst, std::abs(uploaded.row(r)[4 * x + c] - refColour.row(r)[3 * x + c]));
            // Alpha comes from the green channel (offset 1) of the second image's pixel.
            worst =
                std::max(worst, std::abs(uploaded.row(r)[4 * x + 3] - refAlpha.row(k)[3 * x + 1]));
        }
    }
    EXPECT_LE(worst, kTolerance);
    const std::vector<LoadedAsset> records = newRecords();
    ASSERT_EQ(records.size(), 1u) << "the alpha file is not recorded";
    expectRecord(records[0], "meshes/leaf.jpg", 100301, w, h);
    EXPECT_EQ(progressSteps, std::vector<double>{0.1});
}

TEST_F(TextureLoadersTest, NormalMapsOfFlatAndShapedHeights) {
    writeJpeg("meshes/flat.jpg", makeImage(16, 8, 3));  // black: decodes exactly flat
    ctx->loadJpegNormalMap("meshes/flat.jpg", 100350);
    const DecodedImage flat = readTexture(ctx->textureName(100350), 3);
    ASSERT_EQ(flat.pixels.size(), 16u * 8u * 3u);
    for (std::size_t i = 0; i < flat.pixels.size(); i += 3) {
        // Black heights have no slope, so every normal is 127, 127, 255.
        EXPECT_EQ(flat.pixels[i], 127);
        EXPECT_EQ(flat.pixels[i + 1], 127);
        EXPECT_EQ(flat.pixels[i + 2], 255);
    }
    EXPECT_TRUE(progressSteps.empty()) << "the caller reports for plain normal maps";

    const std::vector<uint8_t> bumps = writeJpeg("meshes/bumps.jpg", makePattern(20, 14, 3, 5));
    const std::vector<uint8_t> mask = writeJpeg("meshes/mask.jpg", makePattern(20, 14, 3, 6));
    ctx->loadJpegNormalMap("meshes/bumps.jpg", 3);
    // The normal map is built from the red channel of the program's decode, then flipped to GL row
    // order, and must match exactly.
    const DecodedImage normals = reverseRows(normalMapFromRed(ourDecode(bumps)));
    EXPECT_EQ(maxDifference(readTexture(ctx->textureName(3), 3), normals), 0);

    ctx->loadJpegNormalMapWithHeight("meshes/bumps.jpg", "meshes/mask.jpg", 4);
    // The height merged as alpha comes from the mask's green channel, and the mask is used
    // unflipped.
    const DecodedImage withHeight = mergeAlphaFromGreen(normals, ourDecode(mask));
    EXPECT_EQ(maxDifference(readTexture(ctx->textureName(4), 4), withHeight), 0);
    // Only the normal map with height reported a step. The two plain normal maps reported nothing.
    EXPECT_EQ(progressSteps, std::vector<double>{0.1});

    const std::vector<LoadedAsset> records = newRecords();
    ASSERT_EQ(records.size(), 3u);
    expectRecord(records[0], "meshes/flat.jpg", 100350, 16, 8);
    // Three records: flat, bumps as id 3, and bumps again as id 4 from the loader with height. The
    // mask file is not recorded.
    expectRecord(records[2], "meshes/bumps.jpg", 4, 20, 14);
}

TEST_F(TextureLoadersTest, NormalMapWithHeightIsNeverCompressed) {
    // 64 wide is above the 32-pixel limit, so compression would apply to any loader that uses it.
    const std::vector<uint8_t> jpeg = writeJpeg("meshes/n.jpg", makePattern(64, 16, 3, 5));
    ctx->compressionSwitch = true;
    // The same file serves as both normal source and height, so the expected image can be built
    // from one decode.
    ctx->loadJpegNormalMapWithHeight("meshes/n.jpg", "meshes/n.jpg", 5);
    ctx->loadJpegNormalMap("meshes/n.jpg", 6);
    // The normal map with its height keeps its exact texels; the plain one holds the texels of
    // the driver's compression.
    const DecodedImage normals = reverseRows(normalMapFromRed(ourDecode(jpeg)));
    const DecodedImage withHeight = mergeAlphaFromGreen(normals, ourDecode(jpeg));
    EXPECT_EQ(maxDifference(readTexture(ctx->textureName(5), 4), withHeight), 0);
    const DecodedImage compressed = driverCompressed(normals);
    EXPECT_GT(maxDifference(compressed, normals), 0) << "a lossy format";
    EXPECT_EQ(maxDifference(readTexture(ctx->textureName(6), 3), compressed), 0);
}

TEST_F(TextureLoadersTest, BlurSeriesShowsTheImageAfterIPassGroups) {
    const std::vector<uint8_t> jpeg = writeJpeg("textures//glow.jpg", makePattern(24, 20, 3, 7));
    const int count = 9, passes = 1;
    // Builds count textures starting at id 200. Texture i holds the image after i pass groups.
    ctx->loadJpegBlurSeries("textures//glow.jpg", 200, count, passes);
    DecodedImage expected = reverseRows(ourDecode(jpeg));
    EXPECT_LE(
        maxDifference(readTexture(ctx->textureName(200), 3), reverseRows(referenceDecode(jpeg))),
        kTolerance)
        << "texture 0 is unfiltered";
    std::vector<uint8_t> scratch;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(maxDifference(readTexture(ctx->textureName(200 + i), 3), expected), 0)
            << "texture " << i;
        // Each group is passes + 1 blur passes, with radius 1 after textures 0 to 6 and radius 3
        // after. With count 9 and passes 1: texture 7 has had 14 passes of radius 1, and texture 8
        // has had those plus 2 of radius 3.
        for (int p = 0; p <= passes; ++p) blurPass(&expected, i <= 6 ? 1 : 3, &scratch);
    }
    EXPECT_EQ(ctx->textureName(200 + count), 0u);
    EXPECT_EQ(progressSteps, std::vector<double>{0.1});
    const std::vector<LoadedAsset> records = newRecords();
    ASSERT_EQ(records.size(), 1u);
    expectRecord(records[0], "textures//glow.jpg", 200, 24, 20);

    // With a count of 1 only the unfiltered texture is made, however many passes are asked for.
    ctx->loadJpegBlurSeries("textures//glow.jpg", 300, 1, 4);
    EXPECT_EQ(maxDifference(readTexture(ctx->textureName(300), 3), reverseRows(ourDecode(jpeg))),
              0);
    EXPECT_EQ(ctx->textureName(301), 0u);
}

TEST_F(TextureLoadersTest, PixelsForTheCpuAreTurnedHalfwayAndMakeNoTexture) {
    const std::vector<uint8_t> jpeg = writeJpeg("textures/hand.jpg", makePattern(19, 11, 3, 8));
    int32_t width = 0, height = 0;
    GLuint before = 0;
    // Names are taken before and after the load. If the loader made no texture, the second name
    // follows the first directly.
    glGenTextures(1, &before);
    const DecodedImage pixels = ctx->loadJpegPixels("textures//hand.jpg", &width, &height);
    EXPECT_EQ(width, 19);
    EXPECT_EQ(height, 11);
    ASSERT_EQ(pixels.channels, 3);
    // turnHalfway is applied to the reference decode instead of a row reversal, since this loader
    // returns pixels for the CPU and not GL's row order.
    const DecodedImage expected = turnHalfway(referenceDecode(jpeg));
    EXPECT_LE(maxDifference(pixels, expected), kTolerance);
    EXPECT_LE(meanDifference(pixels, expected), kMeanTolerance);
    GLuint after = 0;
    glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1) << "no texture made";
    EXPECT_TRUE(progressSteps.empty());
    const std::vector<LoadedAsset> records = newRecords();
    ASSERT_EQ(records.size(), 1u);
    // The record has position 0, since no texture id is involved.
    expectRecord(records[0], "textures//hand.jpg", 0, 19, 11);
}

// A file that ends inside its image loads as the decoder decodes it (the rest of the picture
// comes from the end marker the decoder supplies) and the load goes on, after one line naming the
// file, once however often it is loaded; a whole file says nothing. Every JPEG loader reads its
// files the same way. Each case has a copy of the cut file of its own, spelled as it loads it.
TEST_F(TextureLoadersTest, AFileCutShortLoadsAsDecodedAndIsNamedOnce) {
    const std::vector<uint8_t> whole = writeJpeg("textures/whole.jpg", makePattern(64, 48, 3, 9));
    // Three quarters of the bytes. For this 64 by 48 image that cuts inside the image data, which
    // the block below checks before the cases rely on it.
    const std::vector<uint8_t> cut(
        whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 3 / 4));
    {
        JpegMemoryStream stream(cut.data(), cut.size());
        const JpegImage decoded = decodeJpegImage(&stream);
        // The decoder reports a cut file as decoded, not as failed, and flags that it ended early.
        ASSERT_EQ(decoded.status, JpegImageStatus::Ok);
        ASSERT_TRUE(decoded.endedEarly);
    }
    const DecodedImage decodedCut = reverseRows(ourDecode(cut));
    struct Case {
        const char* what;
        const char* file;  // the cut copy, as the load spells it; null: whole files only
        std::function<void(EngineContext*, const char* file)> load;
        int id;  // the texture that holds the cut file's picture; 0: none to compare
    };
    // Every cut case writes its own file, so the once-per-file message appears once in each case.
    // The last case loads one file twice and still expects a single line.
    const Case cases[] = {
        {"whole file", nullptr,
         [](EngineContext* c, const char*) { c->loadJpegTexture("textures/whole.jpg", 40); }, 0},
        {"plain", "textures/plain.jpg",
         [](EngineContext* c, const char* f) { c->loadJpegTexture(f, 41); }, 41},
        {"blur series", "textures//blur.jpg",
         [](EngineContext* c, const char* f) { c->loadJpegBlurSeries(f, 42, 1, 0); }, 42},
        {"alpha image of a pair", "textures/alpha.jpg",
         [](EngineContext* c, const char* f) {
             c->loadJpegTextureWithAlpha("textures/whole.jpg", f, 43);
         },
         0},
        {"pixels for the CPU", "textures/pixels.jpg",
         [](EngineContext* c, const char* f) { c->loadJpegPixels(f, nullptr, nullptr); }, 0},
        {"normal map", "meshes/normals.jpg",
         [](EngineContext* c, const char* f) { c->loadJpegNormalMap(f, 44); }, 0},
        {"the same file twice", "textures/twice.jpg",
         [](EngineContext* c, const char* f) {
             c->loadJpegTexture(f, 45);
             c->loadJpegTexture(f, 46);
         },
         46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected;
        if (c.file != nullptr) {
            // The message names the file by its full normalized path under the asset root, so
            // "textures//blur.jpg" appears with a single slash.
            const std::string path = (assets.path() / c.file).lexically_normal().string();
            assets.write(c.file, cut);
            // Cases with no cut file expect no output at all.
            expected = "morvalent: asset file damaged: " + path + " (its data ends early)\n";
        }
        testing::internal::CaptureStderr();
        c.load(ctx.get(), c.file);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, expected);
        if (c.id != 0) {
            // The texture holds the decoder's picture of the cut file, in GL row order.
            EXPECT_EQ(maxDifference(readTexture(ctx->textureName(c.id), 3), decodedCut), 0);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoadersTest, BlankTargetsAreBlackAndBadSizesAreRefused) {
    ctx->createBlankTexture(1000, 16, 8, false);
    const DecodedImage blank = readTexture(ctx->textureName(1000), 3);
    ASSERT_EQ(blank.pixels.size(), 16u * 8u * 3u);
    // A blank texture is black in every byte.
    for (uint8_t b : blank.pixels) EXPECT_EQ(b, 0);
    ctx->createBlankTexture(1001, 128, 64, true);
    EXPECT_EQ(levelParameter(ctx->textureName(1001), GL_TEXTURE_WIDTH), 128);
    // The last argument asks for a compressed blank, and the driver stores it compressed.
    EXPECT_EQ(levelParameter(ctx->textureName(1001), GL_TEXTURE_COMPRESSED), GL_TRUE);
    testing::internal::CaptureStderr();
    ctx->createBlankTexture(1002, 0, 8, false);
    ctx->createBlankTexture(1003, 8, -2, false);
    // Zero or negative sizes, and sizes too large to accept, make no texture. Standard error names
    // the oversized request as "70000x70000".
    ctx->createBlankTexture(1004, 70000, 70000, false);
    const std::string errors = testing::internal::GetCapturedStderr();
    for (int id : {1002, 1003, 1004}) EXPECT_EQ(ctx->textureName(id), 0u) << id;
    EXPECT_NE(errors.find("70000x70000"), std::string::npos) << errors;
    // Blank textures never add a record.
    EXPECT_TRUE(newRecords().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoadersTest, OpenCvRegionIsFlippedInPlaceAndCopiedWithItsRowStep) {
    cv::Mat whole(20, 30, CV_8UC3);
    for (int y = 0; y < whole.rows; ++y)
        for (int x = 0; x < whole.cols * 3; ++x) whole.ptr<uint8_t>(y)[x] = uint8_t(y * 11 + x * 3);
    const cv::Mat original = whole.clone();
    // An 11 by 7 view starting at column 3, row 2 of the larger image, so its rows are 90 bytes
    // apart, not 33.
    cv::Mat region = whole(cv::Rect(3, 2, 11, 7));
    ASSERT_NE(region.step[0], std::size_t(11 * 3));
    ctx->createTextureFromImage(&region, 1104);

    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 33; ++x)
            ASSERT_EQ(region.ptr<uint8_t>(y)[x], original.ptr<uint8_t>(2 + 6 - y)[9 + x])
                << "the region is flipped in place";
    // Pixels of the parent image outside the region must stay untouched.
    for (int y = 0; y < whole.rows; ++y)
        for (int x = 0; x < whole.cols; ++x) {
            if (y >= 2 && y < 9 && x >= 3 && x < 14) continue;
            ASSERT_EQ(whole.at<cv::Vec3b>(y, x), original.at<cv::Vec3b>(y, x)) << "outside";
        }
    const DecodedImage uploaded = readTexture(ctx->textureName(1104), 3);
    ASSERT_EQ(uploaded.width, 11);
    ASSERT_EQ(uploaded.height, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 33; ++x)
            EXPECT_EQ(uploaded.row(y)[x], region.ptr<uint8_t>(y)[x]) << y << "," << x;

    cv::Mat grey(5, 6, CV_8UC1);
    // A freshly allocated Mat is continuous, so the 30 bytes fill its five rows of six pixels in
    // order.
    for (int i = 0; i < 30; ++i) grey.data[i] = uint8_t(i * 8);
    const cv::Mat greyBefore = grey.clone();
    ctx->createTextureFromImage(&grey, 1105);
    const DecodedImage greyUploaded = readTexture(ctx->textureName(1105), 3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(greyUploaded.row(y)[3 * x + c], greyBefore.at<uint8_t>(4 - y, x));

    testing::internal::CaptureStderr();
    cv::Mat four(4, 4, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    cv::Mat wide(4, 4, CV_16UC3);
    cv::Mat empty;
    ctx->createTextureFromImage(&four, 1106);
    ctx->createTextureFromImage(&wide, 1107);
    ctx->createTextureFromImage(&empty, 1108);
    ctx->createTextureFromImage(nullptr, 1109);
    const std::string errors = testing::internal::GetCapturedStderr();
    // Four channels, 16-bit depth, an empty Mat and a null pointer are all refused without a
    // texture.
    for (int id : {1106, 1107, 1108, 1109}) EXPECT_EQ(ctx->textureName(id), 0u) << id;
    EXPECT_NE(errors.find("1 or 3 channels"), std::string::npos) << errors;
}

TEST_F(TextureLoadersTest, OpenCvImageFilesAreReadByAssetPath) {
    const std::vector<uint8_t> jpeg = writeJpeg("textures/Image1.jpg", makePattern(12, 10, 3, 3));
    // The file was written as Image1.jpg with a single slash, yet this spelling finds it. The
    // second argument asks for colour, and 0 on the next line asks for one channel.
    const cv::Mat colour = loadImageFile("textures//image1.jpg", 1);
    ASSERT_FALSE(colour.empty());
    EXPECT_EQ(colour.channels(), 3);
    EXPECT_EQ(colour.cols, 12);
    EXPECT_EQ(loadImageFile("textures/image1.jpg", 0).channels(), 1);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(loadImageFile("textures/missing.png", 1).empty());
    // A path outside the asset root gives an empty image, just as a missing file does.
    EXPECT_TRUE(loadImageFile("/etc/passwd", 1).empty());
    assets.write("textures/junk.png", std::vector<uint8_t>(40, 0x13));
    EXPECT_TRUE(loadImageFile("textures/junk.png", 1).empty());
    const std::string errors = testing::internal::GetCapturedStderr();
    // A file that exists but does not decode is named on standard error.
    EXPECT_NE(errors.find("textures/junk.png"), std::string::npos) << errors;
}

TEST_F(TextureLoadersTest, PlaceholderSwitchReadsNoFileAndRecordsNothing) {
    ctx->placeholderSwitch = true;
    // The loader draws its placeholder from the same random sequence, so re-seeding with 77 before
    // the load makes it produce exactly these pixels.
    seedRandom(77);
    const std::vector<uint8_t> noise = placeholderPixels();
    seedRandom(77);
    ctx->loadJpegTexture("textures/not-there.jpg", 10);
    const DecodedImage placeholder = readTexture(ctx->textureName(10), 3);
    ASSERT_EQ(placeholder.width, 8);
    ASSERT_EQ(placeholder.height, 8);
    EXPECT_EQ(placeholder.pixels, noise);
    // The placeholder counts as a plain load for progress: one step of 0.1, with no file read.
    EXPECT_EQ(progressSteps, std::vector<double>{0.1});

    ctx->loadJpegTextureWithAlpha("a.jpg", "b.jpg", 11);
    ctx->loadJpegNormalMap("c.jpg", 12);
    ctx->loadJpegBlurSeries("d.jpg", 20, 5, 4);
    // Plain, alpha pair and blur series reported one step each; the normal map reported none.
    EXPECT_EQ(progressSteps.size(), 3u) << "normal maps report nothing";
    ctx->loadJpegNormalMapWithHeight("e.jpg", "f.jpg", 13);
    EXPECT_EQ(progressSteps.size(), 3u) << "the placeholder comes before this loader's report";
    // Every placeholder is 8 wide, whichever loader made it.
    for (int id : {11, 12, 13, 20})
        EXPECT_EQ(levelParameter(ctx->textureName(id), GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(ctx->textureName(21), 0u) << "a blur series makes only its first texture";
    // No file was read, so nothing was recorded.
    EXPECT_TRUE(newRecords().empty());
}

TEST_F(TextureLoadersTest, MipmapSwitchAddsTrilinearFilteringAndGeneratedLevels) {
    writeJpeg("textures/m.jpg", makePattern(16, 16, 3, 2));
    ctx->mipmapSwitch = true;
    ctx->loadJpegTexture("textures/m.jpg", 30);
    ctx->createBlankTexture(31, 32, 32, false);
    for (int id : {30, 31}) {
        const GLuint name = ctx->textureName(id);
        EXPECT_EQ(textureParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(textureParameter(name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(textureParameter(name, GL_GENERATE_MIPMAP), GL_TRUE);
        glBindTexture(GL_TEXTURE_2D, name);
        GLint levelWidth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levelWidth);
        // Level 2 is a quarter of level 0's width: 16 gives 4, and 32 gives 8. It exists only if
        // levels were generated, for loaded and blank textures alike.
        EXPECT_EQ(levelWidth, id == 30 ? 4 : 8) << "level 2 generated";
    }
}

}  // namespace
