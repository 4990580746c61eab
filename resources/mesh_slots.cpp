// Mesh slots of the engine context: loading a 3DS asset with its material maps, drawing a slot
// object by object, object transforms, geometry queries, surface scattering and flat shading.
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "math/random.h"
#include "platform/asset_files.h"
#include "resources/engine_context.h"
#include "resources/load_failure.h"
#include "resources/loaded_asset.h"
#include "resources/mesh_geometry.h"

namespace {

// Parameter slots of the fragment program used by the mesh drawing.
constexpr int32_t kDecalSlot = 7;
constexpr int32_t kLightSlot = 9;
constexpr int32_t kOnedSlot = 10;
constexpr int32_t kBumpSlot = 11;
constexpr int32_t kColourSlot = 12;
constexpr int32_t kCubeSlot = 13;
// Parameter slot of the vertex program that takes the object transform.
constexpr int32_t kObjectMatrixSlot = 14;

// The caption of the box for a mesh file that is there but that the 3DS reader refuses.
constexpr const char* kMeshRefusedCaption = "3ds !";

// Materials with a transparency below this draw with the depth pre-pass and blending.
constexpr double kOpaqueAlpha = 0.9999;

// An empty remap shared by every out-of-range slot, so meshRemap can hand back a reference that
// outlives the call.
const std::vector<int32_t> kNoRemap;

// Loads a matrix given row-major into the current GL matrix.
void loadRowMajor(const Matrix4d& m) {
    // GL takes column-major storage, so element (r, c) of the row-major matrix goes to columns[4 *
    // c + r]; the translation in m.m[3], m.m[7], m.m[11] lands in columns[12..14].
    GLfloat columns[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) columns[4 * c + r] = static_cast<GLfloat>(m.m[4 * r + c]);
    glLoadMatrixf(columns);
}

// Reads the texture matrix whatever the current matrix mode is and transposes it back to
// row-major; the object transform is composed on the texture matrix, so this is how the CPU gets
// it.
Matrix4d readTextureMatrix() {
    GLfloat columns[16];
    glGetFloatv(GL_TEXTURE_MATRIX, columns);
    Matrix4d m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[4 * r + c] = columns[4 * c + r];
    return m;
}

// The arrays of an object drawing reads are present and of one length.
bool objectArraysConsistent(const MeshObject3ds& object) {
    // Drawing points GL at the normals, tangents and texture coordinates by the vertex count, so
    // both passes pass over an object whose arrays differ in length.
    const std::size_t n = object.vertices.size();
    return object.normals.size() == n && object.tangents.size() == n &&
           object.texCoords.size() == n;
}

}  // namespace

// Reads the texture matrix but loads the result into whichever matrix is current, so it must run
// with GL_TEXTURE as the matrix mode, as applyObjectTransform's callers arrange; the bases replace
// columns of the matrix built so far rather than multiplying it.
void setTextureMatrixBasis(int32_t /*unused*/, const TaggedVec4* a, const TaggedVec4* b,
                           const TaggedVec4* c) {
    loadRowMajor(replaceMatrixBasis(readTextureMatrix(), *a, *b, *c));
}

// Nothing happens for a slot meshSlot refuses; otherwise the vertices are scaled, the material
// entries reduced to a per-slot remap, and each planned texture loaded at its id.
void EngineContext::loadMesh(int32_t slot, double scale, const char* file) {
    reportProgress(0.2);
    Model3ds* model = meshSlot(slot, "loadMesh");
    const char* name = file != nullptr ? file : "";
    if (model == nullptr) return;
    if (!model->load(name)) {
        // A scene without its mesh would run on with an empty slot: the load ends the program.
        std::string missing;
        // An empty resolved path means the file itself is absent, so its box shows the
        // missing-file caption rather than the reader's message.
        if (resolveAssetPath(name, &missing).empty()) {
            failAssetLoad(name, name, kMissingFileCaption);
        }
        failAssetLoad(name, model->lastError().c_str(), kMeshRefusedCaption);
    }
    loadedAssets.push_back(LoadedAsset{name, slot, 0, 0, kAssetMesh});

    // The scale is baked into the vertex data once, at load: a factor of 2 turns a vertex (1, 0.5,
    // 0) into (2, 1, 0), and every later transform, query and scatter sees the scaled positions.
    const float factor = static_cast<float>(scale);
    for (MeshObject3ds& object : model->objects) {
        for (Vec3f& v : object.vertices) {
            v.x *= factor;
            v.y *= factor;
            v.z *= factor;
        }
    }

    const std::vector<MeshMaterialEntry> entries = collectMaterialEntries(*model);
    std::vector<uint32_t> crcs;
    crcs.reserve(entries.size());
    for (const MeshMaterialEntry& e : entries) crcs.push_back(e.crc);
    // Kept per slot because drawMeshSlot reads it every frame; for entry CRCs {A, B, A} it is {0,
    // 1, 0}, so the third entry shares the textures loaded for the first.
    meshRemaps[slot] = computeMaterialRemap(crcs);
    reportProgress(0.03);

    // Only entries below kMaxMeshColourMaps get texture ids; the rest are counted so the log tells
    // how many maps went unloaded.
    int32_t skipped = 0;
    const std::vector<MeshTextureLoad> loads =
        planMeshTextureLoads(slot, entries, meshRemaps[slot], &skipped);
    if (skipped > 0) {
        std::fprintf(stderr,
                     "loadMesh: %s names more than %d colour maps; the maps of %d of them are "
                     "not loaded\n",
                     name, kMaxMeshColourMaps, skipped);
    }
    for (const MeshTextureLoad& load : loads) {
        switch (load.kind) {
            case MeshTextureKind::Colour:
                loadJpegTexture(load.file.c_str(), load.id);
                break;
            case MeshTextureKind::ColourWithAlpha:
                loadJpegTextureWithAlpha(load.file.c_str(), load.alphaFile.c_str(), load.id);
                break;
            case MeshTextureKind::NormalMap:
                loadJpegNormalMap(load.file.c_str(), load.id);
                break;
        }
    }
}

const std::vector<int32_t>& EngineContext::meshRemap(int32_t slot) const {
    // A slot outside 0..kMeshSlotCount-1 gets the shared empty remap, so callers need no range
    // check of their own.
    if (slot < 0 || slot >= kMeshSlotCount) return kNoRemap;
    return meshRemaps[slot];
}

// Builds the transform on the current matrix, which callers make the identity texture matrix. Each
// GL call multiplies on the right, so the scale issued last acts first on a vertex, then the node
// offset, rest and node rotations, node position, and last the context and per-object rotations
// and translations.
void EngineContext::applyObjectTransform(const Model3ds& model, int32_t object, double time,
                                         bool colourPass) {
    const ObjectPlacement p =
        gatherObjectPlacement(model, object, time, objectTransform, objectTransforms);
    const ObjectTransform& t = p.transform;
    if (p.hasPerObject)
        glTranslatef(p.perObject.position.x, p.perObject.position.y, p.perObject.position.z);
    glTranslatef(t.position.x, t.position.y, t.position.z);
    if (p.hasPerObject)
        glRotated(p.perObject.angle, p.perObject.axis.x, p.perObject.axis.y, p.perObject.axis.z);
    glRotated(t.angle, t.axis.x, t.axis.y, t.axis.z);
    if (colourPass) {
        if (p.hasPerObject && p.perObject.flag != 0)
            setTextureMatrixBasis(0, &p.perObject.firstAxis, &p.perObject.secondAxis,
                                  &p.perObject.thirdAxis);
        // The context record's axes go in as first, third, second, while the per-object record's
        // go in as first, second, third.
        if (t.flag != 0) setTextureMatrixBasis(0, &t.firstAxis, &t.thirdAxis, &t.secondAxis);
    }
    // Node rotations are stored in radians and glRotated wants degrees: an angle of 1.5708 becomes
    // about 90.
    constexpr double kDegreesPerRadian = 57.29577951308232;
    glTranslatef(p.nodePosition[0], p.nodePosition[1], p.nodePosition[2]);
    glRotated(double{p.nodeRotation[3]} * kDegreesPerRadian, p.nodeRotation[0], p.nodeRotation[1],
              p.nodeRotation[2]);
    glRotated(double{p.restRotation[3]} * kDegreesPerRadian, p.restRotation[0], p.restRotation[1],
              p.restRotation[2]);
    glTranslatef(p.nodeOffset[0], p.nodeOffset[1], p.nodeOffset[2]);
    if (p.hasPerObject) glScalef(p.perObject.scale.x, p.perObject.scale.y, p.perObject.scale.z);
    if (colourPass) {
        glScalef(t.scale.x, t.scale.y, t.scale.z);
    } else {
        // The uniform form scales by x alone, so a scale of (2, 3, 4) becomes 2 on every axis.
        glScalef(t.scale.x, t.scale.x, t.scale.x);
    }
}

// out starts as the identity, which is what a refused slot leaves. The modelview push and pop only
// restore it and the mode; the Uniform form is composed on a cleared texture matrix, which is
// cleared again afterwards so later drawing starts from the identity.
void EngineContext::computeObjectMatrix(int32_t slot, int32_t object, double time, Matrix4d* out) {
    out->setIdentity();
    Model3ds* model = meshSlot(slot, "computeObjectMatrix");
    if (model == nullptr) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    applyObjectTransform(*model, object, time, false);
    *out = readTextureMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

int32_t EngineContext::meshObjectCount(int32_t slot) {
    Model3ds* model = meshSlot(slot, "meshObjectCount");
    return model == nullptr ? 0 : static_cast<int32_t>(model->objects.size());
}

// A bad slot, object or vertex leaves out at the value set first; otherwise the vertex, already
// scaled at load, goes through m by transformPoint.
void EngineContext::transformedMeshVertex(int32_t slot, int32_t object, int32_t vertex,
                                          const Matrix4d* m, TaggedVec4* out) {
    *out = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
    Model3ds* model = meshSlot(slot, "transformedMeshVertex");
    if (model == nullptr || object < 0 || static_cast<std::size_t>(object) >= model->objects.size())
        return;
    const MeshObject3ds& o = model->objects[object];
    if (vertex < 0 || static_cast<std::size_t>(vertex) >= o.vertices.size()) return;
    const Vec3f& v = o.vertices[vertex];
    const TaggedVec4 point = makeVec(v.x, v.y, v.z);
    transformPoint(m, &point, out);
}

// All three corners are preset so an out-of-range object or face yields three equal default
// points; each corner is then transformed separately by transformedMeshVertex.
void EngineContext::transformedMeshTriangle(int32_t slot, int32_t object, int32_t face,
                                            const Matrix4d* m, TaggedVec4* a, TaggedVec4* b,
                                            TaggedVec4* c) {
    TaggedVec4* corners[3] = {a, b, c};
    for (TaggedVec4* corner : corners) *corner = TaggedVec4{1, 0.0f, 0.0f, 0.0f};
    Model3ds* model = meshSlot(slot, "transformedMeshTriangle");
    if (model == nullptr || object < 0 || static_cast<std::size_t>(object) >= model->objects.size())
        return;
    const MeshObject3ds& o = model->objects[object];
    if (face < 0 || static_cast<std::size_t>(face) >= o.faces.size()) return;
    for (int k = 0; k < 3; ++k)
        transformedMeshVertex(slot, object, o.faces[face].index[k], m, corners[k]);
}

// Checks only excludedObjects, unlike meshObjectPassesFilter, which also weighs onlyObject and
// skipObject.
bool EngineContext::isObjectDrawn(int32_t object) const {
    for (int32_t excluded : excludedObjects)
        if (excluded == object) return false;
    return true;
}

// program names the vertex program and program + 1 the fragment program; when either is out of
// range all sampler and matrix parameters are skipped. flags & 1 turns on normals and lighting,
// flags & 2 texturing, flags & 4 per-object material maps, so flags 5 gives lit objects with
// material maps but no texture coordinates.
void EngineContext::drawMeshSlot(int32_t slot, unsigned flags, const double* time,
                                 GLuint decalTexture, GLuint lightTexture, int32_t program) {
    Model3ds* model = meshSlot(slot, "drawMeshSlot");
    if (model == nullptr) return;
    const double at = time != nullptr ? *time : 0.0;
    const int32_t vertexProgram = program;
    const int32_t fragmentProgram = program + 1;
    const bool useProgram = programIdInRange(vertexProgram, "drawMeshSlot") &&
                            programIdInRange(fragmentProgram, "drawMeshSlot");
    const bool normals = (flags & 1u) != 0;
    const bool textured = (flags & 2u) != 0;
    const bool materialMaps = (flags & 4u) != 0;
    const std::vector<int32_t>& remap = meshRemaps[slot];

    // Composes object j on the texture matrix and, with programs on, hands it to the vertex
    // program's object-matrix slot; the modelview matrix and mode end as they began.
    auto placeObject = [&](int32_t j, bool colourPass) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        applyObjectTransform(*model, j, at, colourPass);
        if (useProgram) setTextureMatrixParameter(vertexProgram, kObjectMatrixSlot);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    };
    // faces is a run of three 16-bit indices per face, read as one index array. With 10 faces and
    // faceFraction 0.5 the count is 15, so the first 5 triangles are drawn.
    auto drawObject = [&](int32_t j, const MeshObject3ds& object) {
        if (!meshObjectPassesFilter(j, onlyObject, skipObject, excludedObjects)) return;
        const int32_t count = drawnIndexCount(object.faceCount(), faceFraction);
        if (count > 0) glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, object.faces.data());
    };
    auto setSampler = [&](int32_t parameterSlot, const char* samplerName, GLuint texture) {
        if (!useProgram) return;
        fetchParameter(fragmentProgram, parameterSlot, samplerName);
        setTextureParameter(fragmentProgram, parameterSlot, texture);
        enableTextureParameter(fragmentProgram, parameterSlot);
    };

    // Every client array, lighting and texturing start off, so nothing left by earlier drawing
    // feeds the depth pre-pass, which sends positions only.
    glClientActiveTexture(GL_TEXTURE1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);

    const int32_t objectCount = static_cast<int32_t>(model->objects.size());
    // With a translucent material, or once when forceDepthPrepass is set, the slot is first drawn
    // to depth alone; the colour pass then uses GL_EQUAL so only the nearest surface at each pixel
    // is blended, once. The pre-pass places objects in the Uniform form.
    if (materialAlpha < kOpaqueAlpha || forceDepthPrepass) {
        glEnable(GL_DEPTH_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glColor3f(1.0f, 1.0f, 1.0f);
        for (int32_t j = 0; j < objectCount; ++j) {
            const MeshObject3ds& object = model->objects[j];
            if (!objectArraysConsistent(object)) continue;
            glVertexPointer(3, GL_FLOAT, 0, object.vertices.data());
            placeObject(j, false);
            drawObject(j, object);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthFunc(GL_EQUAL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, static_cast<GLenum>(blendDestFactor));
        glEnable(GL_DEPTH_TEST);
        forceDepthPrepass = false;
    }

    // Set after the pre-pass, so when both apply the depth test is off for the colour pass and
    // GL_EQUAL has no effect.
    if (overlayBlend) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // The hook runs with both program profiles off and the GL attributes saved and restored around
    // it. before is 1 with depth writes on ahead of the mesh, 0 with depth writes off after it.
    auto runDrawHook = [&](int32_t before, GLboolean depthWrites) {
        disableVertexProfile();
        disableFragmentProfile();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(depthWrites);
        if (drawHook != nullptr) drawHook(this, before);
        glPopAttrib();
        enableVertexProfile();
        enableFragmentProfile();
    };
    if (drawHookOn && drawHookBefore) runDrawHook(1, GL_TRUE);

    glEnableClientState(GL_VERTEX_ARRAY);
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnable(GL_LIGHTING);
    }
    if (textured) {
        glClientActiveTexture(GL_TEXTURE1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        setSampler(kDecalSlot, "decal", decalTexture);
        setSampler(kLightSlot, "light", lightTexture);
    }

    for (int32_t j = 0; j < objectCount; ++j) {
        const MeshObject3ds& object = model->objects[j];
        if (!objectArraysConsistent(object)) continue;
        if (materialMaps && !object.materialIndices.empty()) {
            // Object j takes the maps of material entry j; past the slot's entries it has none.
            const bool hasEntry = static_cast<std::size_t>(j) < remap.size();
            // remap sends an object to the first entry sharing its colour map, whose ids are the
            // only ones loaded: with remap {0, 1, 0}, object 2 binds entry 0's textures. Without
            // an entry both samplers get texture name 0.
            const int32_t entry = hasEntry ? remap[j] : 0;
            setSampler(kBumpSlot, "texture",
                       hasEntry ? textureName(meshBumpMapId(slot, entry), "drawMeshSlot") : 0);
            setSampler(kColourSlot, "texture2",
                       hasEntry ? textureName(meshColourMapId(slot, entry), "drawMeshSlot") : 0);
            // A negative cube or oned id means none, and that sampler keeps whatever it held.
            if (cubeTexture >= 0)
                setSampler(kCubeSlot, "cube", textureName(cubeTexture, "drawMeshSlot"));
            if (onedTexture >= 0)
                setSampler(kOnedSlot, "oned", textureName(onedTexture, "drawMeshSlot"));
        }
        // Pointers are reset for every object because each object owns separate vertex,
        // coordinate, normal and tangent storage.
        glVertexPointer(3, GL_FLOAT, 0, object.vertices.data());
        if (textured) {
            glClientActiveTexture(GL_TEXTURE0);
            glTexCoordPointer(2, GL_FLOAT, 0, object.texCoords.data());
        }
        if (normals) glNormalPointer(GL_FLOAT, 0, object.normals.data());
        if (normals || textured) {
            // Unit 1 carries the tangents; its array is on whenever texturing is.
            glClientActiveTexture(GL_TEXTURE1);
            glTexCoordPointer(3, GL_FLOAT, 0, object.tangents.data());
            glClientActiveTexture(GL_TEXTURE0);
        }
        placeObject(j, true);
        drawObject(j, object);
    }

    if (materialAlpha < kOpaqueAlpha) {
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
    }

    // Every array this drawing enabled is switched off again, so none is left pointing into a
    // mesh's storage.
    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
        glClientActiveTexture(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // The texture matrix still holds the last object's transform; it is reset to the identity here
    // with the modelview matrix and mode left as they were.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    if (drawHookOn && !drawHookBefore) runDrawHook(0, GL_FALSE);
}

// Each point lands on a triangle with chance proportional to its placed area. Any output may be
// null; one that is given must hold count entries. Nothing is written when the slot has no faces.
void EngineContext::scatterPointsOnMesh(int32_t slot, int32_t count, double time,
                                        TaggedVec4* positions, TaggedVec4* normals,
                                        TaggedVec4* crosses, TaggedVec4* binormals) {
    Model3ds* model = meshSlot(slot, "scatterPointsOnMesh");
    if (model == nullptr) return;
    const int32_t objectCount = static_cast<int32_t>(model->objects.size());
    std::vector<Matrix4d> matrices(objectCount);
    SurfaceTable table;
    for (int32_t i = 0; i < objectCount; ++i) {
        computeObjectMatrix(slot, i, time, &matrices[i]);
        const int32_t faces = model->objects[i].faceCount();
        for (int32_t f = 0; f < faces; ++f) {
            TaggedVec4 c0, c1, c2;
            transformedMeshTriangle(slot, i, f, &matrices[i], &c0, &c1, &c2);
            // The cross-product length is twice the triangle's area; the factor is the same for
            // every triangle, so the sampling weights are unchanged.
            const TaggedVec4 area = (c1 - c0).cross(c2 - c0);
            table.add(i, f, std::sqrt(area.dot(area)));
        }
    }
    if (table.size() == 0) return;

    const double total = table.total();
    for (int32_t k = 0; k < count; ++k) {
        const double r = nextRandom() * total / kRandomMax;
        const int32_t t = table.find(r);
        const int32_t i = table.object[t];
        const int32_t f = table.face[t];
        TaggedVec4 c0, c1, c2;
        transformedMeshTriangle(slot, i, f, &matrices[i], &c0, &c1, &c2);
        float u = static_cast<float>(randomUnit());
        float v = static_cast<float>(randomUnit());
        // Folding (u, v) back keeps the point inside the triangle with uniform density: (0.8, 0.6)
        // has v above 0.2 and becomes (0.2, 0.4).
        if (v > 1.0f - u) {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        if (positions != nullptr) positions[k] = c0 + (c1 - c0) * u + (c2 - c0) * v;

        const MeshObject3ds& object = model->objects[i];
        // Normals and binormals come from the object's own arrays, not moved by the object matrix;
        // a corner index past an array contributes Vec3f{}.
        auto interpolate = [&](const std::vector<Vec3f>& values) {
            TaggedVec4 corner[3];
            for (int n = 0; n < 3; ++n) {
                const uint16_t index = object.faces[f].index[n];
                const Vec3f w = index < values.size() ? values[index] : Vec3f{};
                corner[n] = makeVec(w.x, w.y, w.z);
            }
            return corner[0] + (corner[1] - corner[0]) * u + (corner[2] - corner[0]) * v;
        };
        const TaggedVec4 normal = interpolate(object.normals);
        const TaggedVec4 binormal = interpolate(object.binormals);
        if (normals != nullptr) normals[k] = normal;
        if (binormals != nullptr) binormals[k] = binormal;
        if (crosses != nullptr) crosses[k] = binormal.cross(normal);
    }
}

// Each object gets its transform at time 0 baked into its vertices; one that would overflow 16-bit
// indices is left as it was, logged, and the loop goes on.
void EngineContext::makeMeshFlatShaded(int32_t slot) {
    Model3ds* model = meshSlot(slot, "makeMeshFlatShaded");
    if (model == nullptr) return;
    for (int32_t i = 0; i < static_cast<int32_t>(model->objects.size()); ++i) {
        Matrix4d m;
        computeObjectMatrix(slot, i, 0.0, &m);
        std::string error;
        if (!flattenMeshObject(&model->objects[i], m, &error))
            std::fprintf(stderr, "makeMeshFlatShaded: mesh slot %d: %s\n", slot, error.c_str());
    }
}
