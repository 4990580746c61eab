/*
 * Checks the exact text that writeAssetReport writes for a list of loaded asset records, and the
 * names it hands to its copy callback. The first case covers duplicate paths and a path recorded
 * as both image and mesh. The second shows that every header is still written for an empty list.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "shell/asset_report.h"

namespace {

TEST(AssetReport, ListsTotalsAndCopiesEachNameOnce) {
    const std::vector<LoadedAsset> assets = {
        {"textures/b.jpg", 3, 4, 2, kAssetJpeg},
        {"meshes/desert5.3ds", 7, 0, 0, kAssetMesh},
        {"textures/a.jpg", 1, 2, 2, kAssetJpeg},
        {"textures/b.jpg", 5, 4, 2, kAssetJpeg},  // loaded twice
        {"textures/a.jpg", 9, 0, 0, kAssetMesh},  // same path as a mesh record
    };
    std::ostringstream out;
    std::vector<std::string> copies;
    writeAssetReport(out, assets, 2.5, [&](const std::string& n) { copies.push_back(n); });
    const std::string text = out.str();
    // The JPEG list keeps input order and repeats: b.jpg appears twice, and only records of kind
    // kAssetJpeg are listed.
    EXPECT_EQ(text.substr(0, text.find("\n-- 3DS LIST")),
              "\n-- JPG LIST\n"
              "textures/b.jpg (4,2) @ 3 position. \n"
              "textures/a.jpg (2,2) @ 1 position. \n"
              "textures/b.jpg (4,2) @ 5 position. \n");
    EXPECT_NE(
        text.find("-- 3DS LIST\nmeshes/desert5.3ds 7 position. \ntextures/a.jpg 9 position. \n"),
        std::string::npos)
        << text;
    // Five records give 5 files. The expected 60 equals 3 × width × height summed over the three
    // JPEG records (24 + 12 + 24); the 0x0 mesh records add nothing to such a sum.
    EXPECT_NE(text.find("\nTotal : 5 files,  60 bytes\nLoadtime :2.5\n\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("-- JPG Sorted\nName  : textures/a.jpg\nName  : textures/b.jpg\n"
                        "Name  : textures/b.jpg\n\n"),
              std::string::npos)
        << text;
    // The sorted JPEG list above keeps both b.jpg entries, but these lists drop repeats. The mesh
    // record for textures/a.jpg is missing because that name is already listed, so three names
    // remain.
    EXPECT_NE(text.find("-- JPG LIST\nName  : textures/a.jpg\nName  : textures/b.jpg\n\n"
                        "-- 3DS LIST\nName  : meshes/desert5.3ds\n\nTotal sorted : 3"),
              std::string::npos)
        << text;
    // Each distinct name reaches the callback once, JPEG names first in sorted order, then mesh
    // names.
    EXPECT_EQ(copies,
              (std::vector<std::string>{"textures/a.jpg", "textures/b.jpg", "meshes/desert5.3ds"}));
}

TEST(AssetReport, EmptyList) {
    std::ostringstream out;
    // A null callback is accepted when there is nothing to copy.
    writeAssetReport(out, {}, 0.0, nullptr);
    EXPECT_EQ(out.str(),
              "\n-- JPG LIST\n\n-- 3DS LIST\n\nTotal : 0 files,  0 bytes\nLoadtime :0\n\n"
              "-- JPG Sorted\n\n-- JPG LIST\n\n-- 3DS LIST\n\nTotal sorted : 0");
}

}  // namespace
