// The texture loaders' failure boxes in a non-interactive run: the caption and file name on
// standard error and the exit code, for files that do not open, files the decoder refuses, image
// data that fails to decode and alpha images of another size. Every case fails before any GL
// call, so no context is needed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "resources/engine_context.h"
#include "tests/resources/texture_test_support.h"

namespace {

// One failing load: a label for the trace, the call that should fail, and what standard error must
// show.
struct FailureCase {
    const char* what;
    std::function<void(EngineContext*)> load;
    // EXPECT_EXIT searches standard error for this pattern, so it need not match the whole output.
    // Dots and parentheses are escaped because they are pattern characters.
    const char* expected;  // regular expression matched against standard error
};

class TextureLoaderFailuresTest : public ::testing::Test {
  protected:
    // Every file a case reads is written here. A missing file is simply one never written, such as
    // textures/none.jpg or anything under meshes/.
    void SetUp() override {
        ctx = std::make_unique<EngineContext>();
        assets.write("textures/good.jpg", encodeJpeg(makePattern(16, 16, 3, 1)));
        // Eight wide and sixteen high, which the size-mismatch cases expect to see printed as
        // "8x16" against good.jpg's "16x16".
        assets.write("textures/small.jpg", encodeJpeg(makePattern(8, 16, 3, 2)));
        // 300 bytes of one repeated value, so it cannot be a JPEG and the decoder refuses it.
        assets.write("textures/garbage.jpg", std::vector<uint8_t>(300, 0x5A));
        assets.write("textures/empty.jpg", {});
        // Four channels instead of three. The cases using it expect the header to pass and
        // decoding to fail afterwards.
        assets.write("textures/cmyk.jpg", encodeJpeg(makePattern(16, 16, 4, 3)));
    }

    TempAssetRoot assets;
    std::unique_ptr<EngineContext> ctx;
};

TEST_F(TextureLoaderFailuresTest, EachFailureShowsItsBoxAndExitsWithZero) {
    const std::vector<FailureCase> cases = {
        {"plain, missing", [](EngineContext* c) { c->loadJpegTexture("textures/none.jpg", 1); },
         "Jpg: textures/none\\.jpg"},
        {"blur series, missing",
         [](EngineContext* c) { c->loadJpegBlurSeries("textures//none.jpg", 1, 4, 2); },
         "Jpg: textures//none\\.jpg"},
        {"plain, refused path",
         [](EngineContext* c) { c->loadJpegTexture("../textures/good.jpg", 1); },
         "Jpg: \\.\\./textures/good\\.jpg"},
        {"pixels, missing",
         [](EngineContext* c) { c->loadJpegPixels("textures/none.jpg", nullptr, nullptr); },
         "Jpg !: textures/none\\.jpg"},
        {"normal map, missing", [](EngineContext* c) { c->loadJpegNormalMap("meshes/n.jpg", 1); },
         "Jpg !: meshes/n\\.jpg"},
        {"normal map with height, first missing",
         [](EngineContext* c) {
             c->loadJpegNormalMapWithHeight("meshes/n.jpg", "textures/good.jpg", 1);
         },
         "Jpg !: meshes/n\\.jpg"},
        {"normal map with height, second missing",
         [](EngineContext* c) {
             // The first file loads, so the box names the second, missing one.
             c->loadJpegNormalMapWithHeight("textures/good.jpg", "meshes/h.jpg", 1);
         },
         "Jpg !: meshes/h\\.jpg"},
        {"alpha pair, colour missing",
         [](EngineContext* c) {
             c->loadJpegTextureWithAlpha("textures/none.jpg", "textures/good.jpg", 1);
         },
         "Jpg !: textures/none\\.jpg"},
        {"alpha pair, alpha missing",
         [](EngineContext* c) {
             c->loadJpegTextureWithAlpha("textures/good.jpg", "textures/none.jpg", 1);
         },
         "Jpg !: textures/none\\.jpg"},
        {"plain, not a JPEG",
         [](EngineContext* c) { c->loadJpegTexture("textures/garbage.jpg", 1); },
         "Jpg !: textures/garbage\\.jpg"},
        {"blur series, empty file",
         [](EngineContext* c) { c->loadJpegBlurSeries("textures/empty.jpg", 1, 2, 1); },
         "Jpg !: textures/empty\\.jpg"},
        {"alpha pair, alpha not a JPEG",
         [](EngineContext* c) {
             c->loadJpegTextureWithAlpha("textures/good.jpg", "textures/garbage.jpg", 1);
         },
         "Jpg !: textures/garbage\\.jpg"},
        {"pixels, decode fails after the header",
         [](EngineContext* c) { c->loadJpegPixels("textures/cmyk.jpg", nullptr, nullptr); },
         "textures/cmyk\\.jpg: JPEG decoding failed \\(status -225\\)\nJpg !: textures/cmyk\\.jpg"},
        {"plain, decode fails after the header",
         [](EngineContext* c) { c->loadJpegTexture("textures/cmyk.jpg", 1); },
         "Jpg !: textures/cmyk\\.jpg"},
        {"alpha pair of different sizes",
         [](EngineContext* c) {
             // Both files exist and decode. The box names the alpha image and its size first, then
             // the colour image it must match.
             c->loadJpegTextureWithAlpha("textures/good.jpg", "textures/small.jpg", 1);
         },
         "Jpg !: textures/small\\.jpg \\(8x16\\) does not match the size of "
         "textures/good\\.jpg \\(16x16\\)"},
        {"normal map with height of different sizes",
         [](EngineContext* c) {
             // The order is reversed from the alpha pair: the height image good.jpg is named as
             // not matching the normal map small.jpg.
             c->loadJpegNormalMapWithHeight("textures/small.jpg", "textures/good.jpg", 1);
         },
         "Jpg !: textures/good\\.jpg \\(16x16\\) does not match the size of "
         "textures/small\\.jpg \\(8x16\\)"},
    };
    for (const FailureCase& c : cases) {
        // Tags any failure in this loop with the case's label, because all cases share one test.
        SCOPED_TRACE(c.what);
        // EXPECT_EXIT runs the statement in a child process. The child works on its own copy of
        // this context and of the non-interactive setting, so each case starts from the state
        // SetUp left.
        EngineContext* context = ctx.get();
        // Exit code 0 is expected even though the load failed: this is how the loaders end a
        // non-interactive run after printing the box.
        EXPECT_EXIT(
            {
                setNonInteractive(true);
                c.load(context);
            },
            ::testing::ExitedWithCode(0), c.expected);
    }
}

}  // namespace
