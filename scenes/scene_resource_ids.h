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
