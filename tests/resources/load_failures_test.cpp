// The loaders' failure path in a non-interactive run: for each loader a scene's init calls and
// each way its file can fail (missing, refused by the reader, cut short, an alpha image of another
// size), the box on standard error, the line naming the file, and exit code 1. Every case fails
// before any GL call, so no context is needed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "resources/engine_context.h"
#include "resources/model3ds/model3ds_writer.h"
#include "tests/resources/texture_test_support.h"
#include "tests/support/model3ds_fixtures.h"

namespace {

// One loader call and the two stderr lines it must produce before the process exits.
struct FailureCase {
    const char* what;
    // Receives the fixture's context and runs inside the death test's child process.
    std::function<void(EngineContext*)> load;
    const char* box;       // regular expression for the box's line ("caption: text")
    const char* reported;  // regular expression for the rest of "morvalent: asset file ..."
};

class LoadFailuresTest : public ::testing::Test {
  protected:
    // Fresh assets for every test: a good 16×16 image, an 8×16 one for size mismatches, 300 bytes
    // that are not a JPEG, an empty file, a four-channel image, and two broken models.
    void SetUp() override {
        ctx = std::make_unique<EngineContext>();
        assets.write("textures/good.jpg", encodeJpeg(makePattern(16, 16, 3, 1)));
        assets.write("textures/small.jpg", encodeJpeg(makePattern(8, 16, 3, 2)));
        assets.write("textures/garbage.jpg", std::vector<uint8_t>(300, 0x5A));
        assets.write("textures/empty.jpg", {});
        assets.write("textures/cmyk.jpg", encodeJpeg(makePattern(16, 16, 4, 3)));
        ModelSource3ds cube;
        const uint32_t groups[6] = {1, 1, 1, 1, 1, 1};
        cube.meshes.push_back(fixtures3ds::cube("CUBE", groups));
        std::vector<uint8_t> model = writeModel3ds(cube);
        // Halving the written model leaves its main chunk claiming a length that runs past the end
        // of the file.
        model.resize(model.size() / 2);
        assets.write("meshes/cut.3ds", model);
        // In 3DS's little-endian layout, byte 0 gives chunk id 0x0002 and byte 2 gives a length of
        // 64, the whole file, so the chunk is well formed but is not the main chunk the error
        // message reports.
        std::vector<uint8_t> notAModel(64, 0);  // one well-formed chunk of another kind
        notAModel[0] = 0x02;
        notAModel[2] = 64;
        assets.write("meshes/notamodel.3ds", notAModel);
    }

    // Declared before ctx, so the context is destroyed before the asset root.
    TempAssetRoot assets;
    std::unique_ptr<EngineContext> ctx;
};

TEST_F(LoadFailuresTest, EachFailureShowsItsBoxNamesTheFileAndExitsWithOne) {
    // Box texts show each path as the caller passed it, double slashes included, while the
    // reported line shows the resolved path with the slashes collapsed; a path climbing out with
    // ".." is reported as missing even though the file exists.
    const std::vector<FailureCase> cases = {
        {"plain, missing", [](EngineContext* c) { c->loadJpegTexture("textures/none.jpg", 1); },
         "Jpg: textures/none\\.jpg", "missing: /.*/textures/none\\.jpg"},
        {"blur series, missing",
         [](EngineContext* c) { c->loadJpegBlurSeries("textures//none.jpg", 1, 4, 2); },
         "Jpg: textures//none\\.jpg", "missing: /.*/textures/none\\.jpg"},
        {"plain, refused path",
         [](EngineContext* c) { c->loadJpegTexture("../textures/good.jpg", 1); },
         "Jpg: \\.\\./textures/good\\.jpg", "missing: /.*textures/good\\.jpg"},
        {"pixels, missing",
         [](EngineContext* c) { c->loadJpegPixels("textures/none.jpg", nullptr, nullptr); },
         "Jpg !: textures/none\\.jpg", "missing: /.*/textures/none\\.jpg"},
        {"normal map, missing", [](EngineContext* c) { c->loadJpegNormalMap("meshes/n.jpg", 1); },
         "Jpg !: meshes/n\\.jpg", "missing: /.*/meshes/n\\.jpg"},
        {"normal map with height, first missing",
         [](EngineContext* c) {
             // In both pair loaders, the file that failed is the one named, whichever argument it
             // is.
             c->loadJpegNormalMapWithHeight("meshes/n.jpg", "textures/good.jpg", 1);
         },
         "Jpg !: meshes/n\\.jpg", "missing: /.*/meshes/n\\.jpg"},
        {"normal map with height, second missing",
         [](EngineContext* c) {
             c->loadJpegNormalMapWithHeight("textures/good.jpg", "meshes/h.jpg", 1);
         },
         "Jpg !: meshes/h\\.jpg", "missing: /.*/meshes/h\\.jpg"},
        {"alpha pair, colour missing",
         [](EngineContext* c) {
             c->loadJpegTextureWithAlpha("textures/none.jpg", "textures/good.jpg", 1);
         },
         "Jpg !: textures/none\\.jpg", "missing: /.*/textures/none\\.jpg"},
        {"alpha pair, alpha missing",
         [](EngineContext* c) {
             c->loadJpegTextureWithAlpha("textures/good.jpg", "textures/none.jpg", 1);
         },
         "Jpg !: textures/none\\.jpg", "missing: /.*/textures/none\\.jpg"},
        {"plain, not a JPEG",
         [](EngineContext* c) { c->loadJpegTexture("textures/garbage.jpg", 1); },
         "Jpg !: textures/garbage\\.jpg", "unreadable: /.*/textures/garbage\\.jpg"},
        {"blur series, empty file",
         [](EngineContext* c) { c->loadJpegBlurSeries("textures/empty.jpg", 1, 2, 1); },
         "Jpg !: textures/empty\\.jpg", "unreadable: /.*/textures/empty\\.jpg"},
        {"alpha pair, alpha not a JPEG",
         [](EngineContext* c) {
             c->loadJpegTextureWithAlpha("textures/good.jpg", "textures/garbage.jpg", 1);
         },
         "Jpg !: textures/garbage\\.jpg", "unreadable: /.*/textures/garbage\\.jpg"},
        {"pixels, decode fails after the header",
         [](EngineContext* c) { c->loadJpegPixels("textures/cmyk.jpg", nullptr, nullptr); },
         "textures/cmyk\\.jpg: JPEG decoding failed \\(status -225\\)\nJpg !: textures/cmyk\\.jpg",
         "unreadable: /.*/textures/cmyk\\.jpg"},
        {"plain, decode fails after the header",
         [](EngineContext* c) { c->loadJpegTexture("textures/cmyk.jpg", 1); },
         "Jpg !: textures/cmyk\\.jpg", "unreadable: /.*/textures/cmyk\\.jpg"},
        {"alpha pair of different sizes",
         [](EngineContext* c) {
             // The size message names the second file first, so in the next case the height map
             // good.jpg is reported against the normal map small.jpg.
             c->loadJpegTextureWithAlpha("textures/good.jpg", "textures/small.jpg", 1);
         },
         "Jpg !: textures/small\\.jpg \\(8x16\\) does not match the size of "
         "textures/good\\.jpg \\(16x16\\)",
         "unreadable: /.*/textures/small\\.jpg"},
        {"normal map with height of different sizes",
         [](EngineContext* c) {
             c->loadJpegNormalMapWithHeight("textures/small.jpg", "textures/good.jpg", 1);
         },
         "Jpg !: textures/good\\.jpg \\(16x16\\) does not match the size of "
         "textures/small\\.jpg \\(8x16\\)",
         "unreadable: /.*/textures/good\\.jpg"},
        {"vertex program, missing",
         [](EngineContext* c) { c->createVertexProgram("cgeffects/vertex_none.cpp", 5); },
         "  = Morvalent\\. KVT 2007 = - File is missing !: cgeffects/vertex_none\\.cpp",
         "missing: /.*/cgeffects/vertex_none\\.cpp"},
        {"fragment program, missing",
         [](EngineContext* c) { c->createFragmentProgram("cgeffects//fragment_none.cpp", 6); },
         "File is missing !: cgeffects//fragment_none\\.cpp",
         "missing: /.*/cgeffects/fragment_none\\.cpp"},
        {"mesh, missing", [](EngineContext* c) { c->loadMesh(3, 1.0, "Meshes/none.3ds"); },
         "  = Morvalent\\. KVT 2007 = - File is missing !: Meshes/none\\.3ds",
         "missing: /.*/Meshes/none\\.3ds"},
        {"mesh, cut short", [](EngineContext* c) { c->loadMesh(3, 1.0, "meshes/cut.3ds"); },
         "3ds !: meshes/cut\\.3ds: chunk 0x4D4D at offset 0 of length [0-9]+ runs past the "
         "end of the file at offset [0-9]+",
         "unreadable: /.*/meshes/cut\\.3ds"},
        {"mesh, not a 3DS file",
         [](EngineContext* c) { c->loadMesh(3, 1.0, "meshes/notamodel.3ds"); },
         "3ds !: meshes/notamodel\\.3ds: does not start with a 3DS main chunk \\(found 0x0002\\)",
         "unreadable: /.*/meshes/notamodel\\.3ds"},
    };
    // All cases share one context, but each load runs in a child process, so changes a failed load
    // makes do not reach the next case.
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        EngineContext* context = ctx.get();
        const std::string expected =
            std::string(c.box) + "\nmorvalent: asset file " + c.reported + "\n";
        EXPECT_EXIT(
            {
                setNonInteractive(true);
                c.load(context);
            },
            ::testing::ExitedWithCode(1), expected);
    }
}

}  // namespace
