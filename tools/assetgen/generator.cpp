#include "tools/assetgen/generator.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numeric>
#include <sstream>
#include <system_error>
#include <thread>

#include "assetgen_source_hash.h"
#include "tools/assetgen/file_output.h"

namespace fs = std::filesystem;

namespace {

bool readWhole(const fs::path& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool matches(const AssetProducer& p, const std::string& only) {
    if (only.empty()) return true;
    return std::any_of(p.outputs.begin(), p.outputs.end(),
                       [&](const std::string& o) { return o.find(only) != std::string::npos; });
}

}  // namespace

std::string stampText(const ProducerList& producers) {
    std::ostringstream s;
    s << "assetgen stamp 1\nsource " << kAssetgenSourceHash << "\n";
    for (const AssetProducer& p : producers)
        for (const std::string& o : p.outputs) s << "file " << o << "\n";
    return s.str();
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

GenerateResult generateTree(const ProducerList& producers, const GenerateOptions& options) {
    GenerateResult result;
    std::error_code ec;
    fs::create_directories(options.root, ec);
    if (!fs::is_directory(options.root, ec)) {
        result.errors.push_back(options.root.string() + ": cannot create the asset folder");
        return result;
    }
    std::string syncError;
    if (!options.effectsDir.empty() &&
        !syncFolder(options.effectsDir, options.root / "cgeffects", &syncError)) {
        result.errors.push_back(syncError);
        return result;
    }

    const fs::path stampPath = options.root / kStampName;
    const std::string stamp = stampText(producers);
    if (options.only.empty() && !options.force) {
        std::string old;
        bool current = readWhole(stampPath, &old) && old == stamp;
        for (const AssetProducer& p : producers)
            for (const std::string& o : p.outputs)
                current = current && fs::is_regular_file(options.root / o, ec);
        if (current) {
            result.ok = true;
            result.upToDate = true;
            return result;
        }
    }
    // A run that stops half-way must not leave a stamp that claims the tree is whole.
    if (options.only.empty()) fs::remove(stampPath, ec);

    std::vector<size_t> order;
    for (size_t i = 0; i < producers.size(); ++i)
        if (matches(producers[i], options.only)) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return producers[a].cost > producers[b].cost; });

    std::atomic<size_t> next{0};
    std::mutex errorsLock;
    std::vector<std::string> errors(producers.size());
    auto worker = [&] {
        for (;;) {
            const size_t k = next.fetch_add(1);
            if (k >= order.size()) return;
            const AssetProducer& p = producers[order[k]];
            std::string error;
            if (!p.make(options.root, &error)) {
                if (error.empty()) error = p.outputs.empty() ? p.group : p.outputs.front();
                std::lock_guard<std::mutex> lock(errorsLock);
                errors[order[k]] = error;
            }
        }
    };
    const int threads = std::clamp(options.threads, 1, 64);
    std::vector<std::thread> pool;
    for (int t = 1; t < threads && size_t(t) < order.size(); ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();

    for (const std::string& e : errors)
        if (!e.empty()) result.errors.push_back(e);
    result.produced = int(order.size());
    result.ok = result.errors.empty();
    if (result.ok && options.only.empty()) {
        std::string error;
        if (!writeFileBytes(stampPath, std::vector<uint8_t>(stamp.begin(), stamp.end()), &error)) {
            result.errors.push_back(error);
            result.ok = false;
        }
    }
    return result;
}
