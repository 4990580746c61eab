#pragma once
// The ids with which a scene addresses its render targets, mesh slots and programs, filled by
// its init.

#include <cstdint>

struct SceneResourceIds {
    int32_t passTarget = 1000;            // texture id the scene pass copies its picture into
    int32_t depthTexture = 1001;          // texture id of the shadow depth texture
    int32_t glowTarget = 1002;            // texture id of the first glow pass's result
    int32_t secondGlowTarget = 1003;      // texture id of the second glow pass's result
    int32_t meshSlots[4] = {0, 0, 0, 0};  // the scene's mesh slots, first to last
    int32_t programs[3] = {0, 0, 0};      // vertex program ids (the fragment program is id + 1)
    int32_t blurProgram = 0;              // fragment program of the first glow pass
    int32_t secondBlurProgram = 0;        // fragment program of the second glow pass
};

// The ids of a scene with one mesh and one program pair, its own ids counted from base b: the
// shared pass targets 1000 to 1003, mesh slot b, the program pair b + 2 and the blur programs
// b + 21 and b + 23.
inline SceneResourceIds singleMeshResourceIds(int32_t b) {
    SceneResourceIds ids;
    ids.meshSlots[0] = b;
    ids.programs[0] = b + 2;
    ids.blurProgram = b + 21;
    ids.secondBlurProgram = b + 23;
    return ids;
}
