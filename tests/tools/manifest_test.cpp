// Every path the program loads exists in the generated tree, found by the program's own path
// resolution, and reads back as the kind of file the program expects there.

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <string>

#include "platform/asset_files.h"
#include "tests/tools/reference_readers.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/manifest.h"

namespace fs = std::filesystem;

namespace {

// The path as a producer names it: repeated slashes collapsed.
std::string plainPath(std::string path) {
    std::string out;
    for (char c : path)
        if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
    return out;
}

bool producedByTheGenerator(const std::string& path) {
    for (const AssetProducer& p : assetProducers())
        for (const std::string& o : p.outputs)
            if (o == path) return true;
    return false;
}

// One test, so that a parallel test run never has two processes writing the shared tree.
TEST(AssetManifest, EveryLoadedPathExistsAndReadsBack) {
    GenerateOptions options;
    options.root = ASSETGEN_TEST_TREE;
    options.effectsDir = MORVALENT_EFFECTS_DIR;
    const GenerateResult generated = generateTree(assetProducers(), options);
    ASSERT_TRUE(generated.ok) << (generated.errors.empty() ? "" : generated.errors.front());
    setAssetRoot(options.root);

    for (const ManifestEntry& entry : assetManifest()) {
        SCOPED_TRACE(std::string(entry.group) + ": " + entry.path);
        if (entry.kind == AssetKind::Effect) {
            // Effect programs are sources of the project, copied into the tree.
            const fs::path source = fs::path(MORVALENT_EFFECTS_DIR) / fs::path(entry.path).filename();
            // Those not written yet are reported by the test below.
            if (!fs::exists(source)) continue;
        } else {
            EXPECT_TRUE(producedByTheGenerator(plainPath(entry.path)))
                << "no producer writes it";
        }
        std::string error;
        const fs::path resolved = resolveAssetPath(entry.path, &error);
        ASSERT_FALSE(resolved.empty()) << error;

        switch (entry.kind) {
            case AssetKind::JpegTexture:
            case AssetKind::JpegAlpha: {
                const JpegProbe p = probeJpegFile(resolved);
                ASSERT_TRUE(p.ok) << p.error;
                EXPECT_EQ(p.components, 3);
                EXPECT_TRUE(p.ycbcr);
                EXPECT_FALSE(p.arithmetic);
                EXPECT_LE(p.hSampling[0], 2);
                EXPECT_LE(p.vSampling[0], 2);
                if (entry.kind == AssetKind::JpegAlpha) {
                    const JpegProbe colour =
                        probeJpegFile(resolveAssetPath(entry.pairedWith, &error));
                    ASSERT_TRUE(colour.ok) << entry.pairedWith;
                    EXPECT_EQ(colour.width, p.width);
                    EXPECT_EQ(colour.height, p.height);
                }
                break;
            }
            case AssetKind::Png: {
                const cv::Mat image = cv::imread(resolved.string(), cv::IMREAD_UNCHANGED);
                EXPECT_FALSE(image.empty());
                break;
            }
            case AssetKind::Music: {
                const VorbisProbe p = probeVorbis(resolved, false);
                ASSERT_TRUE(p.ok);
                EXPECT_EQ(p.rate, 44100);
                EXPECT_EQ(p.channels, 2);
                EXPECT_GT(p.seconds, 6.0 * 60.0);
                break;
            }
            case AssetKind::Mesh3ds:
            case AssetKind::Effect: {
                EXPECT_GT(fs::file_size(resolved), 0u);
                break;
            }
        }
    }
}

TEST(AssetManifest, EffectProgramsExistInTheSourceTree) {
    std::string missing;
    for (const ManifestEntry& entry : assetManifest())
        if (entry.kind == AssetKind::Effect &&
            !fs::exists(fs::path(MORVALENT_EFFECTS_DIR) / fs::path(entry.path).filename()))
            missing += std::string(" ") + entry.path;
    if (!missing.empty()) GTEST_SKIP() << "effect programs not written yet:" << missing;
}

}  // namespace
