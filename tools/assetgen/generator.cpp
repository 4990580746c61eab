/*
 * Brings an asset tree up to date. It rejects output lists whose paths clash by letter case,
 * mirrors the effects folder, and compares each producer's stamp line with the stamp file from the
 * last run to pick the producers that must run. Those run on a small thread pool, costliest first,
 * with each failure kept in its producer's own slot. The stamp is rewritten before the run with
 * only the already-current producers, and after it with every producer that succeeded.
 */
#include "tools/assetgen/generator.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "assetgen_source_hash.h"
#include "tools/assetgen/file_output.h"

namespace fs = std::filesystem;

namespace {

// A missing or unopenable file gives false; after opening, only a hard stream error fails.
bool readWhole(const fs::path& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool matches(const AssetProducer& p, const std::string& only) {
    // An empty filter selects every producer; otherwise a substring match on any one output path
    // selects it.
    if (only.empty()) return true;
    return std::any_of(p.outputs.begin(), p.outputs.end(),
                       [&](const std::string& o) { return o.find(only) != std::string::npos; });
}

}  // namespace

namespace {

constexpr char kStampHeader[] = "assetgen stamp 2";

// A folder absent from the generated table hashes as "-", so its stamp line still forms and stays
// the same from run to run.
const char* contentHash(const std::string& folder) {
    for (const AssetgenContentHash& entry : kAssetgenContentHashes)
        if (folder == entry.folder) return entry.hash;
    return "-";
}

// The stamp lines of an earlier run, or none when there is no stamp of this kind.
std::set<std::string> readStampLines(const fs::path& path) {
    std::set<std::string> lines;
    std::string text;
    if (!readWhole(path, &text)) return lines;
    std::istringstream in(text);
    std::string line;
    // A file whose first line is not exactly this header yields no lines, so every producer counts
    // as stale.
    if (!std::getline(in, line) || line != kStampHeader) return lines;
    while (std::getline(in, line)) lines.insert(line);
    return lines;
}

std::string stampTextOf(const ProducerList& producers, const std::vector<bool>& include) {
    std::string text = std::string(kStampHeader) + "\n";
    for (size_t i = 0; i < producers.size(); ++i)
        if (include[i]) text += stampLine(producers[i]) + "\n";
    return text;
}

}  // namespace

std::string stampLine(const AssetProducer& producer) {
    // Tab-separated writer hash, content hash and outputs; a change in any of them makes the line
    // differ from the stored one, so the producer reruns.
    std::string line = std::string("producer\t") + kAssetgenWriterHash + "\t" +
                       contentHash(producer.content);
    for (const std::string& o : producer.outputs) line += "\t" + o;
    return line;
}

std::string stampText(const ProducerList& producers) {
    return stampTextOf(producers, std::vector<bool>(producers.size(), true));
}

bool syncFolder(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return true;  // nothing to copy yet
    fs::create_directories(to, ec);
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_regular_file()) continue;
        const fs::path target = to / entry.path().filename();
        std::string source, existing;
        if (!readWhole(entry.path(), &source)) {
            if (error) *error = entry.path().string() + ": cannot read";
            return false;
        }
        // Only files whose bytes differ are rewritten; subfolders and other non-regular entries
        // are skipped.
        if (readWhole(target, &existing) && existing == source) continue;
        if (!writeFileBytes(target, std::vector<uint8_t>(source.begin(), source.end()), error))
            return false;
    }
    if (ec) {
        if (error) *error = from.string() + ": cannot list";
        return false;
    }
    return true;
}

std::string caseCollision(const ProducerList& producers) {
    std::map<std::string, std::string> seen;  // lower-case path -> the path as written
    for (const AssetProducer& p : producers) {
        for (const std::string& o : p.outputs) {
            // The output, and each folder on its way.
            for (std::size_t end = o.find('/');; end = o.find('/', end + 1)) {
                const bool file = end == std::string::npos;
                const std::string path = file ? o : o.substr(0, end);
                std::string lower = path;
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                const auto [at, added] = seen.emplace(lower, path);
                // Folders may repeat with the same spelling because outputs share them, but a
                // repeated file or a folder spelt differently is a clash: "Tex/a.png" then
                // "tex/b.png" finds "tex" held as "Tex" and returns "Tex and tex".
                if (!added && (file || at->second != path)) return at->second + " and " + path;
                if (file) break;
            }
        }
    }
    return {};
}

GenerateResult generateTree(const ProducerList& producers, const GenerateOptions& options) {
    GenerateResult result;
    // Checked before anything is created, so a rejected list leaves the disk untouched.
    if (const std::string collision = caseCollision(producers); !collision.empty()) {
        result.errors.push_back(collision +
                                " differ only by letter case (or are one path written twice)");
        return result;
    }
    std::error_code ec;
    fs::create_directories(options.root, ec);
    if (!fs::is_directory(options.root, ec)) {
        result.errors.push_back(options.root.string() + ": cannot create the asset folder");
        return result;
    }
    std::string syncError;
    // Effect sources are mirrored before the stamp check, so they are copied even when every
    // producer is current.
    if (!options.effectsDir.empty() &&
        !syncFolder(options.effectsDir, options.root / "cgeffects", &syncError)) {
        result.errors.push_back(syncError);
        return result;
    }

    // A producer is current when the stamp holds its line (the same writers, content and
    // outputs) and its outputs exist; only the others run.
    const fs::path stampPath = options.root / kStampName;
    // A filtered run neither reads nor writes the stamp, so every producer matching the filter
    // runs.
    const bool stamped = options.only.empty();
    std::vector<bool> current(producers.size(), false);
    if (stamped && !options.force) {
        const std::set<std::string> old = readStampLines(stampPath);
        for (size_t i = 0; i < producers.size(); ++i) {
            bool fresh = old.count(stampLine(producers[i])) != 0;
            for (const std::string& o : producers[i].outputs)
                fresh = fresh && fs::is_regular_file(options.root / o, ec);
            current[i] = fresh;
        }
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < producers.size(); ++i)
        if (!current[i] && matches(producers[i], options.only)) order.push_back(i);
    // Only a stamped run can be up to date; a filtered run matching nothing falls through and
    // reports ok with zero produced.
    if (order.empty() && stamped) {
        result.ok = true;
        result.upToDate = true;
        return result;
    }
    // A run that stops half-way must not leave a stamp that claims its producers' files.
    if (stamped) {
        std::string error;
        const std::string text = stampTextOf(producers, current);
        if (!writeFileBytes(stampPath, std::vector<uint8_t>(text.begin(), text.end()), &error)) {
            result.errors.push_back(error);
            return result;
        }
    }
    // The costliest producers are queued first so long jobs start early; stable_sort keeps list
    // order among equal costs.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return producers[a].cost > producers[b].cost; });

    std::atomic<size_t> next{0};
    std::mutex errorsLock;
    // Indexed by producer, and each index is handed to exactly one thread through fetch_add, so
    // the slots can be read in queue order after the join.
    std::vector<std::string> errors(producers.size());
    auto worker = [&] {
        for (;;) {
            const size_t k = next.fetch_add(1);
            if (k >= order.size()) return;
            const AssetProducer& p = producers[order[k]];
            std::string error;
            if (!p.make(options.root, &error)) {
                // A failure without a message is reported by its first output, or by its group
                // when it has no outputs.
                if (error.empty()) error = p.outputs.empty() ? p.group : p.outputs.front();
                std::lock_guard<std::mutex> lock(errorsLock);
                errors[order[k]] = error;
            }
        }
    };
    // The caller works too, so threads counts it: with threads 4 and 2 producers queued, one extra
    // thread starts.
    const int threads = std::clamp(options.threads, 1, 64);
    std::vector<std::thread> pool;
    for (int t = 1; t < threads && size_t(t) < order.size(); ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();

    // Read only after every join; successes join the current set, and failures are listed in queue
    // order.
    for (size_t k : order) {
        if (errors[k].empty()) {
            current[k] = true;
        } else {
            result.errors.push_back(errors[k]);
        }
    }
    result.produced = int(order.size());
    result.ok = result.errors.empty();
    // The stamp names every producer whose files are now current; a failed one runs again.
    if (stamped) {
        std::string error;
        const std::string text = stampTextOf(producers, current);
        if (!writeFileBytes(stampPath, std::vector<uint8_t>(text.begin(), text.end()), &error)) {
            result.errors.push_back(error);
            result.ok = false;
        }
    }
    return result;
}
