/*
 * Writes a plain-text report of the loaded textures and meshes, and copies each distinct file name
 * once into a collection folder. writeAssetReport works on any stream and any copier.
 * openAssetReport truncates the report file in the data folder. writeAssetList then fills it from
 * loadedAssets and closes it, but only if that open succeeded, so each open yields at most one
 * report. Failures to open the file or to copy a file produce no message.
 */
#include "shell/asset_report.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <locale>
#include <set>

#include "platform/asset_files.h"

namespace {

// Shared by openAssetReport and writeAssetList. It stays closed when the data path is empty, which
// makes writeAssetList do nothing.
std::ofstream assetReport;

struct NamedKind {
    std::string name;
    int32_t kind;
};

// A missing source or an empty target path skips the copy. copy_options::none with an error_code
// leaves an existing target as it is, and the error is dropped.
void copyIntoCollection(const std::string& name) {
    std::string error;
    const std::filesystem::path source = resolveAssetPath(name, &error);
    // As with the original collection folder, a copy lands only where its folder exists already.
    const std::filesystem::path target = dataFilePath("collection/" + name, false);
    if (source.empty() || target.empty()) return;
    std::error_code ec;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, ec);
}

}  // namespace

void writeAssetReport(std::ostream& out, const std::vector<LoadedAsset>& assets,
                      double loadDuration, const AssetCopier& copy) {
    out << "\n-- JPG LIST\n";
    for (const LoadedAsset& a : assets) {
        if (a.kind != kAssetJpeg) continue;
        out << a.name << " (" << a.width << "," << a.height << ") @ " << a.position
            << " position. \n";
    }
    out << "\n-- 3DS LIST\n";
    for (const LoadedAsset& a : assets) {
        if (a.kind != kAssetMesh) continue;
        out << a.name << " " << a.position << " position. \n";
    }
    int64_t bytes = 0;
    // Every asset counts as three bytes per pixel, meshes too, using whatever width and height
    // they carry. The sum is 64-bit, so a 512x256 entry adds 393216 without any risk of int
    // overflow.
    for (const LoadedAsset& a : assets) bytes += int64_t{a.width} * a.height * 3;
    out << "\nTotal : " << assets.size() << " files,  " << bytes << " bytes\n";
    out << "Loadtime :" << loadDuration << "\n\n";

    // Names in byte order; equal names keep their load order, so the first kind loaded wins.
    std::vector<NamedKind> sorted;
    sorted.reserve(assets.size());
    for (const LoadedAsset& a : assets) sorted.push_back({a.name, a.kind});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NamedKind& a, const NamedKind& b) { return a.name < b.name; });

    out << "-- JPG Sorted\n";
    for (const NamedKind& a : sorted) {
        if (a.kind == kAssetJpeg) out << "Name  : " << a.name << "\n";
    }
    out << "\n";

    int copied = 0;
    // A name is listed and copied only under the kind of its first record in sorted order, so
    // copied counts distinct names rather than records.
    for (int32_t kind : {int32_t{kAssetJpeg}, int32_t{kAssetMesh}}) {
        out << (kind == kAssetJpeg ? "-- JPG LIST\n" : "-- 3DS LIST\n");
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (sorted[i].kind != kind) continue;
            if (i > 0 && sorted[i - 1].name == sorted[i].name) continue;  // not its first record
            out << "Name  : " << sorted[i].name << "\n";
            ++copied;
            if (copy) copy(sorted[i].name);
        }
        out << "\n";
    }
    out << "Total sorted : " << copied;
}

void openAssetReport() {
    const std::filesystem::path path = dataFilePath("3dsjpglist4.txt");
    if (path.empty()) return;
    assetReport.open(path, std::ios::trunc);
    // The classic locale keeps numbers such as the load time free of grouping separators, whatever
    // the global locale is.
    assetReport.imbue(std::locale::classic());
}

void writeAssetList(double loadDuration) {
    if (!assetReport.is_open()) return;
    writeAssetReport(assetReport, loadedAssets, loadDuration, copyIntoCollection);
    assetReport.close();
}
