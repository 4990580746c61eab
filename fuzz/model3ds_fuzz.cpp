// Feeds arbitrary bytes to the 3DS reader; it must fail cleanly or build a consistent model.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "resources/model3ds/model3ds.h"

// Any refusal must carry a message. An accepted model must have a node track for each object and
// per-vertex arrays as long as its vertex list, and every face index must fall inside that list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Model3ds model;
    if (!model.parse(std::span<const uint8_t>(data, size), "fuzz.3ds")) {
        if (model.lastError().empty()) std::abort();
        return 0;
    }
    if (model.nodeTracks.size() < model.objects.size()) std::abort();
    for (const MeshObject3ds& o : model.objects) {
        if (o.normals.size() != o.vertices.size() || o.tangents.size() != o.vertices.size() ||
            o.texCoords.size() != o.vertices.size())
            std::abort();
        for (const Face3ds& f : o.faces)
            for (uint16_t v : f.index)
                if (v >= o.vertices.size()) std::abort();
    }
    // Samples each track at two times so interpolation runs on whatever keys the reader accepted;
    // the returned values are not checked.
    for (std::size_t i = 0; i < model.nodeTracks.size(); ++i) {
        const int node = static_cast<int>(i);
        model.nodePositionAt(node, 0.37);
        model.nodeRotationAt(node, 1.0);
    }
    return 0;
}
