/*
 * Wraps the shared 3DS writer for the asset generator. mapMaterial fills a material with one
 * colour map, and addMappedObject pairs each mesh with its own such material. addStillNodes gives
 * meshes without a key-frame node a static one. writeModel3dsFile checks each mesh's sizes and
 * indices before serializing and writing the bytes. model3dsAsset packages a model-building
 * function as a producer whose make step runs the build and writes one file under the tree root.
 */
#include "tools/assetgen/model3ds_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tools/assetgen/file_output.h"
#include "tools/assetgen/mesh_shapes.h"

Material3ds mapMaterial(const std::string& name, const std::string& mapName, Vec3f diffuse) {
    Material3ds m;
    m.setName(name);
    // Ambient is 30% of the diffuse colour. Specular and shininess are fixed low values.
    m.ambient = Vec3f{diffuse.x * 0.3f, diffuse.y * 0.3f, diffuse.z * 0.3f};
    m.diffuse = diffuse;
    m.specular = Vec3f{0.1f, 0.1f, 0.1f};
    m.shininess = 0.1f;
    // The copy is bounded to one less than the field's size, so a longer map name is cut off.
    std::strncpy(m.maps[0].fileName, mapName.c_str(), sizeof m.maps[0].fileName - 1);
    m.maps[0].amount = 1.0f;
    return m;
}

void addMappedObject(ModelSource3ds* model, MeshSource3ds mesh, const std::string& material,
                     const std::string& mapName, Vec3f diffuse) {
    // Material and mesh are pushed together, so object j matches material j only while every
    // object is added this way.
    model->materials.push_back(mapMaterial(material, mapName, diffuse));
    assignMaterial(&mesh, material);
    model->meshes.push_back(std::move(mesh));
}

void addStillNodes(ModelSource3ds* model, uint32_t frames) {
    for (const MeshSource3ds& mesh : model->meshes) {
        // Meshes that already have a node of the same name are left alone, so calling this twice
        // adds nothing new.
        const bool has = std::any_of(model->nodes.begin(), model->nodes.end(),
                                     [&](const NodeSource3ds& n) { return n.name == mesh.name; });
        if (has) continue;
        NodeSource3ds node;
        node.name = mesh.name;
        node.frames = frames;
        node.positionKeys = {PositionKey3ds{0.0f, 0.0f, 0.0f, 0}};
        node.rotationKeys = {RotationKey3ds{0.0f, 0.0f, 1.0f, 0.0f, 0}};
        model->nodes.push_back(node);
    }
}

bool writeModel3dsFile(const std::filesystem::path& path, const ModelSource3ds& model,
                       std::string* error) {
    for (const MeshSource3ds& mesh : model.meshes) {
        // 3DS indices are 16-bit, so both counts must stay below 65,536. Texture coordinates are
        // either absent or one per vertex.
        const bool fits = mesh.vertices.size() < 65536 && mesh.faces.size() < 65536 &&
                          (mesh.texCoords.empty() || mesh.texCoords.size() == mesh.vertices.size());
        const bool indexed =
            std::all_of(mesh.faces.begin(), mesh.faces.end(), [&](const Face3ds& f) {
                return f.index[0] < mesh.vertices.size() && f.index[1] < mesh.vertices.size() &&
                       f.index[2] < mesh.vertices.size();
            });
        // The first failing mesh stops the write before any bytes reach the file, and its name
        // goes into the error.
        if (!fits || !indexed) {
            if (error)
                *error = path.string() + ": mesh \"" + mesh.name + "\" does not fit a 3DS file";
            return false;
        }
    }
    return writeFileBytes(path, writeModel3ds(model), error);
}

AssetProducer model3dsAsset(std::string group, const std::string& path,
                            std::function<ModelSource3ds()> build, int cost) {
    AssetProducer p;
    p.group = std::move(group);
    p.outputs = {treePath(path)};
    p.cost = cost;
    // The output path and the build function are captured by value. build runs only when make is
    // called, and its model is written at root joined with that path.
    p.make = [out = p.outputs[0], build = std::move(build)](const std::filesystem::path& root,
                                                          std::string* error) {
        return writeModel3dsFile(root / out, build(), error);
    };
    return p;
}
