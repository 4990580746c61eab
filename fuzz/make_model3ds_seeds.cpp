// Writes the seed corpus of the 3DS reader's fuzz target into the folder given as argument.

#include <cstdio>
#include <fstream>
#include <string>

#include "resources/model3ds/model3ds_writer.h"
#include "tests/support/model3ds_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    // Each seed is the model's bytes from writeModel3ds, written in binary to "<folder>/<name>".
    auto save = [&](const std::string& name, const ModelSource3ds& model) {
        const std::vector<uint8_t> bytes = writeModel3ds(model);
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    };
    save("sample.3ds", fixtures3ds::sampleModel());
    ModelSource3ds cube;
    // Six values, each a different single bit (1 through 32).
    const uint32_t groups[6] = {1, 2, 4, 8, 16, 32};
    cube.meshes.push_back(fixtures3ds::cube("Cube", groups));
    save("cube.3ds", cube);
    ModelSource3ds grid;
    grid.meshes.push_back(fixtures3ds::grid("Grid", 4));
    save("grid.3ds", grid);
    // Copies the sample model, which must hold at least two meshes, with one mesh hidden and
    // another casting no shadow, so both flags appear in the corpus.
    ModelSource3ds flagged = fixtures3ds::sampleModel();
    flagged.meshes[0].hidden = true;
    flagged.meshes[1].castsShadow = false;
    save("flagged.3ds", flagged);
    return 0;
}
