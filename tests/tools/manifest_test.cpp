// Every path the program loads exists in the generated tree, found by the program's own path
// resolution, and reads back as the kind of file the program expects there.

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <fstream>
#include <string>
#include <vector>

#include "platform/asset_files.h"
#include "resources/contours/contour_file.h"
#include "resources/jpeg/jpeg_stream.h"
#include "resources/mesh_geometry.h"
#include "resources/model3ds/model3ds.h"
#include "resources/obj_reader.h"
#include "resources/texture_loaders.h"
#include "tests/tools/reference_readers.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/manifest.h"
#include "toolkit/sim/mass_spring.h"

namespace fs = std::filesystem;

namespace {

// True when the file the program finds is one a producer writes (the program may spell it with
// other letter cases or doubled slashes).
bool producedByTheGenerator(const fs::path& resolved) {
    std::error_code ec;
    for (const AssetProducer& p : assetProducers())
        for (const std::string& o : p.outputs)
            if (fs::equivalent(assetRoot() / o, resolved, ec)) return true;
    return false;
}

// The files a mesh's load reads beside it: its material maps, their alpha images and normal maps,
// as the program plans them.
std::vector<std::string> mapLoadsOf(const Model3ds& model) {
    const std::vector<MeshMaterialEntry> entries = collectMaterialEntries(model);
    std::vector<uint32_t> crcs;
    for (const MeshMaterialEntry& e : entries) crcs.push_back(e.crc);
    std::vector<std::string> files;
    for (const MeshTextureLoad& load :
         planMeshTextureLoads(0, entries, computeMaterialRemap(crcs), nullptr)) {
        files.push_back(load.file);
        if (!load.alphaFile.empty()) files.push_back(load.alphaFile);
    }
    return files;
}

// One test, so that a parallel test run never has two processes writing the shared tree.
TEST(AssetManifest, EveryLoadedPathExistsAndReadsBack) {
    GenerateOptions options;
    options.root = ASSETGEN_TEST_TREE;
    options.effectsDir = MORVALENT_EFFECTS_DIR;
    const GenerateResult generated = generateTree(assetProducers(), options);
    ASSERT_TRUE(generated.ok) << (generated.errors.empty() ? "" : generated.errors.front());
    setAssetRoot(options.root);

    // Every file a load reaches, as the program's lookup finds it: the manifest's paths and the
    // maps their meshes load.
    std::vector<fs::path> loaded;
    auto reach = [&](const std::string& path) {
        std::string ignored;
        const fs::path resolved = resolveAssetPath(path, &ignored);
        if (!resolved.empty()) loaded.push_back(resolved);
    };

    for (const ManifestEntry& manifestEntry : assetManifest()) {
        const AssetFile& entry = manifestEntry.file;
        SCOPED_TRACE(std::string(manifestEntry.group) + ": " + entry.path);
        std::string error;
        const fs::path resolved = resolveAssetPath(entry.path, &error);
        ASSERT_FALSE(resolved.empty()) << error;
        loaded.push_back(resolved);
        if (entry.kind != AssetKind::Effect) {
            EXPECT_TRUE(producedByTheGenerator(resolved)) << "no producer writes it";
        }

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
                {
                    // The program's own decoder reads it whole, at the size the header gives.
                    JpegFileStream stream;
                    ASSERT_TRUE(stream.open(resolved.string().c_str()));
                    const JpegImage decoded = decodeJpegImage(&stream);
                    ASSERT_EQ(decoded.status, JpegImageStatus::Ok) << decoded.decoderCode;
                    EXPECT_FALSE(decoded.endedEarly);
                    EXPECT_EQ(decoded.image.width, p.width);
                    EXPECT_EQ(decoded.image.height, p.height);
                }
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
            case AssetKind::Mesh3ds: {
                // The program's own 3DS reader.
                Model3ds model;
                ASSERT_TRUE(model.load(entry.path)) << model.lastError();
                ASSERT_FALSE(model.objects.empty());
                EXPECT_GE(model.nodeTracks.size(), model.objects.size());
                for (const MeshObject3ds& object : model.objects) {
                    EXPECT_GT(object.faceCount(), 0) << *object.name();
                    EXPECT_LT(object.vertexCount(), 65536) << *object.name();
                    EXPECT_EQ(object.texCoords.size(), object.vertices.size()) << *object.name();
                }
                for (const std::string& map : mapLoadsOf(model)) reach(map);
                for (const Material3ds& material : model.materials) {
                    const std::string map = material.maps[0].fileName;
                    EXPECT_LE(map.size(), 19u) << map;
                    ASSERT_NE(map.find("JPG"), std::string::npos) << map;
                    const std::string mapPath = "meshes/" + map;
                    EXPECT_FALSE(resolveAssetPath(mapPath, &error).empty()) << error;
                    if (map.find("BLEND") != std::string::npos) {
                        EXPECT_FALSE(resolveAssetPath("meshes/alpha" + map, &error).empty())
                            << error;
                    }
                }
                break;
            }
            case AssetKind::Video: {
                // Read through OpenCV, as the program reads it: MJPG frames of 256 x 256.
                cv::VideoCapture video(resolved.string());
                ASSERT_TRUE(video.isOpened());
                EXPECT_GT(video.get(cv::CAP_PROP_FRAME_COUNT), 1.0);
                cv::Mat frame;
                ASSERT_TRUE(video.read(frame));
                EXPECT_EQ(frame.cols, 256);
                EXPECT_EQ(frame.rows, 256);
                EXPECT_EQ(frame.channels(), 3);
                break;
            }
            case AssetKind::MeshObj: {
                ObjMesh mesh;
                ASSERT_TRUE(mesh.load(entry.path, &error)) << error;
                ASSERT_FALSE(mesh.groups.empty());
                EXPECT_FALSE(mesh.groups[0].empty());
                break;
            }
            case AssetKind::ContourLists:
            case AssetKind::ContourFrames: {
                std::vector<uint8_t> bytes;
                ASSERT_TRUE(readAssetBytes(entry.path, &bytes, &error)) << error;
                if (entry.kind == AssetKind::ContourLists) {
                    std::vector<ContourShape> shapes;
                    ASSERT_TRUE(readContourLists(bytes, entry.path, &shapes, &error)) << error;
                    EXPECT_FALSE(shapes.empty());
                } else {
                    ContourAnimation animation;
                    ASSERT_TRUE(readContourFrames(bytes, entry.path, &animation, &error)) << error;
                    EXPECT_GT(animation.frameCount, 0);
                }
                break;
            }
            case AssetKind::ParticleState: {
                // Whole records of 19 numbers (the mass and six vectors), read back by the
                // program's reader into as many particles.
                std::ifstream numbers(resolved);
                size_t count = 0;
                for (double value = 0.0; numbers >> value;) ++count;
                ASSERT_GT(count, 0u);
                EXPECT_EQ(count % 19, 0u);
                std::vector<MassParticle> particles(count / 19);
                std::ifstream in(resolved);
                ASSERT_EQ(readMassSpringState(in, &particles, &error), StateFileRead::Whole)
                    << error;
                break;
            }
            case AssetKind::Effect: {
                EXPECT_GT(fs::file_size(resolved), 0u);
                break;
            }
        }
    }

    // And nothing is written that no load reaches (a file shadowed by another spelling of its
    // name, or one whose loader is gone).
    for (const AssetProducer& p : assetProducers()) {
        for (const std::string& o : p.outputs) {
            std::error_code ec;
            const bool reached = std::any_of(loaded.begin(), loaded.end(), [&](const fs::path& f) {
                return fs::equivalent(f, assetRoot() / o, ec);
            });
            EXPECT_TRUE(reached) << p.group << ": nothing loads " << o;
        }
    }
}

TEST(AssetManifest, EffectProgramsExistInTheSourceTree) {
    for (const ManifestEntry& entry : assetManifest()) {
        if (entry.file.kind != AssetKind::Effect) continue;
        EXPECT_TRUE(
            fs::exists(fs::path(MORVALENT_EFFECTS_DIR) / fs::path(entry.file.path).filename()))
            << entry.group << ": " << entry.file.path;
    }
}

}  // namespace
