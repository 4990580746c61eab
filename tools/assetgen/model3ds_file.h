#pragma once
// 3DS files of the tree, through the shared chunk writer, and the pieces meshes are built from.

#include <filesystem>
#include <functional>
#include <string>

#include "resources/model3ds/model3ds_writer.h"
#include "tools/assetgen/asset_table.h"

// A material whose colour map is `mapName` (at most 19 characters, with upper-case "JPG").
Material3ds mapMaterial(const std::string& name, const std::string& mapName, Vec3f diffuse);

// Appends `mesh` to the model with a material entry of its own, named `material` with the colour
// map `mapName`, so that the entry's number is the object's (the program's mesh draw takes object
// j's maps from material entry j).
void addMappedObject(ModelSource3ds* model, MeshSource3ds mesh, const std::string& material,
                     const std::string& mapName, Vec3f diffuse);

// Appends one key-frame node for every mesh of the model that has none, named like the mesh,
// holding it still at the origin (a position key and a rest rotation key).
void addStillNodes(ModelSource3ds* model, uint32_t frames = 100);

// Writes the model as a 3DS file; false with *error set on failure (also for a mesh of 65,536
// vertices or more, or faces indexing missing vertices).
bool writeModel3dsFile(const std::filesystem::path& path, const ModelSource3ds& model,
                       std::string* error);

// A producer of one 3DS file holding the model `build` makes (at the tree path of `path`).
AssetProducer model3dsAsset(std::string group, const std::string& path,
                            std::function<ModelSource3ds()> build, int cost = 1);
