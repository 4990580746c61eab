#pragma once
// The asset report: every texture and mesh loaded, totals and the load time, and a copy of
// each distinct loaded file into a collection folder. Every failure of this tool is silent.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "resources/loaded_asset.h"

// Copies one loaded file (named as the loader spelled it) into the collection; failures are
// ignored by the report.
using AssetCopier = std::function<void(const std::string& name)>;

// Writes the report of `assets` to `report` and copies each distinct name once.
void writeAssetReport(std::ostream& report, const std::vector<LoadedAsset>& assets,
                      double loadDuration, const AssetCopier& copy);

// The program's report: "3dsjpglist4.txt" in the data folder for the global list, copies under
// "collection/" there. Opened before the first load; written once after the scenes are built.
void openAssetReport();
void writeAssetList(double loadDuration);
