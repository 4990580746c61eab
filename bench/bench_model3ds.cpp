// Parsing the same written 3DS files with the program's reader and with lib3ds. The reader also
// derives normals, tangents and node arrays, which lib3ds does not; BM_ParseRatio reports
// lib3ds time over ours (above 1: ours is faster).

#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <lib3ds/mesh.h>

#include "resources/model3ds/model3ds.h"
#include "resources/model3ds/model3ds_writer.h"
#include "tests/support/lib3ds_memory.h"
#include "tests/support/model3ds_fixtures.h"

namespace {

// A few grids of a few thousand triangles each, one material, one node per object.
const std::vector<uint8_t>& benchFile() {
    // The bytes are built once on first call and shared, so all three benchmarks parse exactly the
    // same file.
    static const std::vector<uint8_t> bytes = [] {
        ModelSource3ds source;
        Material3ds rock;
        rock.setName("ROCK");
        fixtures3ds::setMapName(&rock.maps[0], "ROCK.JPG");
        source.materials.push_back(rock);
        for (int i = 0; i < 6; ++i) {
            MeshSource3ds g = fixtures3ds::grid("Grid" + std::to_string(i), 60);
            FaceGroupSource3ds group{"ROCK", {}};
            // Every face of the grid goes into a single ROCK group, so each mesh has exactly one
            // material group.
            for (uint16_t f = 0; f < g.faces.size(); ++f) group.faces.push_back(f);
            g.materialGroups.push_back(group);
            source.meshes.push_back(g);
            NodeSource3ds node;
            node.name = g.name;
            node.frames = 100;
            // Each node gets two position keys and two rotation keys, so the readers have key
            // tracks to parse.
            node.positionKeys = {{0, 0, 0, 0}, {1, 2, 3, 99}};
            node.rotationKeys = {{0, 0, 1, 0, 0}, {0, 0, 1, 1, 50}};
            source.nodes.push_back(node);
        }
        return writeModel3ds(source);
    }();
    return bytes;
}

void parseOurs(const std::vector<uint8_t>& bytes) {
    Model3ds model;
    // A failed parse aborts. Passing objects to DoNotOptimize keeps the parse from being
    // discarded.
    if (!model.parse(bytes, "bench.3ds")) std::abort();
    benchmark::DoNotOptimize(model.objects.data());
}

void parseLib3ds(const std::vector<uint8_t>& bytes) {
    Lib3dsFile* file = lib3dsmemory::parse(bytes);
    if (file == nullptr) std::abort();
    benchmark::DoNotOptimize(file->meshes);
    // Freeing happens inside the timed call. Our model is likewise destroyed at scope end, so both
    // timings include teardown.
    lib3ds_file_free(file);
}

void BM_Model3dsParse(benchmark::State& state) {
    const auto& bytes = benchFile();
    for (auto _ : state) parseOurs(bytes);
    // Bytes processed is the file size times the iterations, which reports throughput.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Model3dsParse);

void BM_Lib3dsParse(benchmark::State& state) {
    const auto& bytes = benchFile();
    for (auto _ : state) parseLib3ds(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Lib3dsParse);

void BM_ParseRatio(benchmark::State& state) {
    const auto& bytes = benchFile();
    double ours = 0.0, theirs = 0.0;
    // Both parsers run in every iteration on the same bytes, so each ratio compares matching
    // conditions.
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        parseOurs(bytes);
        auto t1 = std::chrono::steady_clock::now();
        parseLib3ds(bytes);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    // If no time was recorded for ours, the counter is 0 rather than a division by zero. For
    // example, lib3ds at 3 ms against ours at 2 ms gives 1.5.
    state.counters["lib3ds_over_ours"] = ours > 0 ? theirs / ours : 0.0;
}
BENCHMARK(BM_ParseRatio);

}  // namespace
