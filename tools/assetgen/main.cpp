// assetgen: writes the demo's stand-in asset tree.
// Usage: assetgen [--only TEXT] [--force] [--threads N] [--effects DIR] [--list] [OUTPUT_DIR]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "tools/assetgen/asset_table.h"
#include "tools/assetgen/generator.h"

// Prints to stderr with the compiled-in default output and effects directories filled into the
// text. main calls it for --help, exiting 0, and for any unrecognised argument, exiting 2.
static void usage() {
    std::fprintf(stderr,
                 "usage: assetgen [--only TEXT] [--force] [--threads N] [--effects DIR] [--list] "
                 "[OUTPUT_DIR]\n"
                 "  OUTPUT_DIR   the asset tree (default %s)\n"
                 "  --only TEXT  write only the files whose path contains TEXT (no stamp)\n"
                 "  --force      regenerate even when the tree's stamp is current\n"
                 "  --threads N  worker threads (default: up to 4)\n"
                 "  --effects D  effect program sources copied into cgeffects/ (default %s)\n"
                 "  --list       print every output path and exit\n",
                 MORVALENT_DEFAULT_ASSET_DIR, MORVALENT_EFFECTS_DIR);
}

int main(int argc, char** argv) {
    GenerateOptions options;
    options.root = MORVALENT_DEFAULT_ASSET_DIR;
    options.effectsDir = MORVALENT_EFFECTS_DIR;
    // hardware_concurrency may report 0, so the count is clamped to between 1 and 4.
    options.threads = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but comes last fails its test and falls through to the
        // final branch, which prints usage and exits 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--only" && hasValue) {
            options.only = argv[++i];
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--threads" && hasValue) {
            options.threads = std::atoi(argv[++i]);
        } else if (arg == "--effects" && hasValue) {
            options.effectsDir = argv[++i];
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] != '-') {
            options.root = std::string(arg);
        } else {
            usage();
            return 2;
        }
    }
    const ProducerList producers = assetProducers();
    // --list is handled before any generation, so it writes nothing. It prints one group-and-path
    // line per output of every producer.
    if (list) {
        for (const AssetProducer& p : producers)
            for (const std::string& o : p.outputs)
                std::printf("%s\t%s\n", p.group.c_str(), o.c_str());
        return 0;
    }
    const GenerateResult result = generateTree(producers, options);
    // Errors are printed whether or not the run succeeded. Only result.ok decides the exit status
    // of 1.
    for (const std::string& e : result.errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    if (!result.ok) return 1;
    if (result.upToDate) {
        std::fprintf(stderr, "assetgen: %s is up to date\n", options.root.c_str());
    } else {
        std::fprintf(stderr, "assetgen: wrote %d producer(s) into %s\n", result.produced,
                     options.root.c_str());
    }
    return 0;
}
