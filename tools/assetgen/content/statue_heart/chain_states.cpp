// The saved states of the heart's first four hanging chains, "textures/r1.txt" to "r4.txt":
// twenty particles each, laid between the chain's end points as the scene lays them, then let
// hang under the scene's pull for a while with both ends held, and written at rest.

#include <fstream>
#include <sstream>

#include "scenes/statue_heart/statue_heart_assets.h"
#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/content/statue_heart/statue_heart_content.h"
#include "tools/assetgen/file_output.h"
#include "toolkit/sim/mass_spring.h"

namespace {

constexpr int kParticles = 20;
constexpr int kSettleFrames = 1500;
constexpr double kFrame = 0.02;  // seconds

std::string chainState(int k) {
    MassSpringSystem chain;
    chain.initChain(kParticles);
    const double rest = 1.0, stiffness = 15.5, damping = 0.1, mass = 0.1;
    chain.linkChain(&rest, &stiffness, &damping);
    const TaggedVec4 start = makeVec(statue_heart_assets::kSavedChainEnds[k][0][0],
                                     statue_heart_assets::kSavedChainEnds[k][0][1],
                                     statue_heart_assets::kSavedChainEnds[k][0][2]);
    const TaggedVec4 end = makeVec(statue_heart_assets::kSavedChainEnds[k][1][0],
                                   statue_heart_assets::kSavedChainEnds[k][1][1],
                                   statue_heart_assets::kSavedChainEnds[k][1][2]);
    layChainAlong(&chain, mass, start, end, 0.05, makeVec(0.0f, -2.0f, 0.0f));
    const TaggedVec4 first = chain.particles.front().position;
    const TaggedVec4 last = chain.particles.back().position;
    for (int frame = 0; frame < kSettleFrames; ++frame) {
        chain.stepChain(&kFrame);
        chain.placeParticle(0, &mass, &first);
        chain.placeParticle(kParticles - 1, &mass, &last);
    }
    // At rest: no motion carried into the scene.
    for (MassParticle& p : chain.particles) {
        const TaggedVec4 still{1, 0.0f, 0.0f, 0.0f};
        p.set(&still, &p.position, &still, &p.mass);
    }
    std::ostringstream out;
    writeMassSpringState(out, chain.particles);
    return out.str();
}

}  // namespace

void addChainStateAssets(ProducerList* list) {
    for (int k = 0; k < statue_heart_assets::kChainStateCount; ++k) {
        AssetProducer p;
        p.group = "statue and heart";
        p.outputs = {statue_heart_assets::kChainStates[k]};
        p.make = [k, out = p.outputs[0]](const std::filesystem::path& root, std::string* error) {
            const std::string text = chainState(k);
            return writeFileBytes(root / out, std::vector<uint8_t>(text.begin(), text.end()),
                                  error);
        };
        list->push_back(std::move(p));
    }
}
