#pragma once
// Generating the asset tree: runs the producers (in parallel), copies the effect programs, and
// keeps a stamp so that an up-to-date tree is left alone.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/asset_table.h"

struct GenerateOptions {
    std::filesystem::path root;        // the tree's folder
    std::string only;                  // when set: only outputs whose path contains it; no stamp
    bool force = false;                // regenerate even when the stamp matches
    int threads = 4;                   // worker threads for the producers
    std::filesystem::path effectsDir;  // effect program sources copied into root/cgeffects
};

struct GenerateResult {
    bool ok = false;
    bool upToDate = false;  // nothing produced: every producer's stamp line matched
    int produced = 0;       // producers run
    std::vector<std::string> errors;
};

// The stamp file's name inside the tree.
inline constexpr const char kStampName[] = ".assetgen-stamp";

// A producer's line in the stamp: the hashes of the general writers and of its content folder,
// and its output paths.
std::string stampLine(const AssetProducer& producer);
// The stamp text for a producer list whose files are all current.
std::string stampText(const ProducerList& producers);

// Two outputs of the list whose paths, or the folders on their way, differ only by letter case
// (a file system that ignores case holds one of them, and the program's lookup, which ignores
// case, would find either), or one path written twice: "A and B", naming both; empty when none.
std::string caseCollision(const ProducerList& producers);

// Writes the tree; refuses a producer list with a case collision before writing anything.
GenerateResult generateTree(const ProducerList& producers, const GenerateOptions& options);

// Copies the regular files of `from` into `to`, rewriting only those whose bytes differ.
bool syncFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                std::string* error);
