/*
 * Builds a temporary tree with a mesh, a texture spelled with mixed case and a file at the root,
 * and points the asset root at it. The tests cover several things: resolveAssetPath accepting
 * other letter case, doubled slashes and backslashes, and refusing paths that are missing,
 * absolute, escaping or a folder. They also check readAssetBytes' size limit, openAssetStream and
 * dataFilePath staying inside the data folder.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/asset_files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class AssetFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root / "meshes");
        fs::create_directories(root / "textures");
        std::ofstream(root / "meshes" / "desert5.3ds") << "mesh";
        std::ofstream(root / "textures" / "Sky.JPG") << "sky!";
        std::ofstream(root / "secret.txt") << "x";
        // Appending "" gives the root a trailing separator.
        setAssetRoot(root / "");
    }
    // Resetting to "." keeps later tests off the removed temporary tree.
    void TearDown() override { setAssetRoot("."); }
    // folder is declared before root, so root is initialised from a folder that already exists.
    TempFolder folder{"asset-files"};
    const fs::path root = folder.path();
};

TEST_F(AssetFilesTest, ResolvesProgramSpellings) {
    struct Case {
        const char* spelled;
        const char* expected;  // relative to the root, or null for a refusal
    };
    const Case cases[] = {
        {"meshes/desert5.3ds", "meshes/desert5.3ds"},
        {"Meshes/desert5.3ds", "meshes/desert5.3ds"},   // folder case differs
        {"meshes//desert5.3ds", "meshes/desert5.3ds"},  // doubled slash
        {"textures//sky.jpg", "textures/Sky.JPG"},      // file case differs
        {"textures\\Sky.JPG", "textures/Sky.JPG"},      // backslash separator
        {"meshes/missing.3ds", nullptr},
        {"/etc/passwd", nullptr},
        {"c://logs//x.log", nullptr},
        {"meshes/../secret.txt", nullptr},
        {"./secret.txt", nullptr},
        {"meshes", nullptr},  // a folder, not a file
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        const fs::path got = resolveAssetPath(c.spelled, &error);
        if (c.expected) {
            EXPECT_EQ(fs::relative(got, root), fs::path(c.expected)) << c.spelled;
        } else {
            EXPECT_TRUE(got.empty()) << c.spelled;
            // Every refusal's message quotes the spelling exactly as given.
            EXPECT_NE(error.find(std::string("\"") + c.spelled + "\""), std::string::npos) << error;
        }
    }
}

TEST_F(AssetFilesTest, ReadsBytesWithinLimit) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(readAssetBytes("TEXTURES/sky.jpg", &bytes, &error));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "sky!");
    // The 4-byte file is over the limit of 3. The read fails, reports "too large" and leaves the
    // buffer empty.
    EXPECT_FALSE(readAssetBytes("textures/sky.jpg", &bytes, &error, 3));
    EXPECT_NE(error.find("too large"), std::string::npos);
    EXPECT_TRUE(bytes.empty());
    std::ifstream in = openAssetStream("meshes//DESERT5.3ds", &error);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "mesh");
}

TEST_F(AssetFilesTest, DataFilesStayInsideTheDataFolder) {
    setDataFolder(root / "data");
    // Resolving the path creates the intermediate logs folder.
    EXPECT_EQ(dataFilePath("logs/Morvalent 2.log"), root / "data" / "logs" / "Morvalent 2.log");
    EXPECT_TRUE(fs::is_directory(root / "data" / "logs"));
    EXPECT_TRUE(dataFilePath("../escape.txt").empty());
    EXPECT_TRUE(dataFilePath("/tmp/x").empty());
    EXPECT_TRUE(dataFilePath("c:/x").empty());
    setDataFolder({});
}

}  // namespace
