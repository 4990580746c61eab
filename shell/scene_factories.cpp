// The program's scene classes by running-order slot. A slot whose scene class does not exist
// yet is null: the loader leaves it empty and the frame driver skips it. Each new scene class
// replaces its slot's null here.

#include "scenes/bath_mirror/bath_mirror_scene.h"
#include "scenes/desert/desert_scene.h"
#include "scenes/faces_video/faces_video_scene.h"
#include "scenes/liquid_plants/liquid_plants_scene.h"
#include "scenes/loading_screen.h"
#include "scenes/mask_hand/mask_hand_scene.h"
#include "scenes/moonlit_water/moonlit_water_scene.h"
#include "scenes/photographs/photographs_scene.h"
#include "scenes/statue_heart/statue_heart_scene.h"
#include "scenes/tunnel_lamp/tunnel_lamp_scene.h"
#include "scenes/water_drop/water_drop_scene.h"
#include "shell/loader.h"

namespace {

constexpr SceneFactories kFactories = {
    {
        makeScene<DesertScene>,        // 0
        makeScene<FacesVideoScene>,    // 1
        makeScene<MaskHandScene>,      // 2
        makeScene<LiquidPlantsScene>,  // 3
        makeScene<StatueHeartScene>,   // 4
        makeScene<BathMirrorScene>,    // 5
        makeScene<TunnelLampScene>,    // 6
        makeScene<PhotographsScene>,   // 7
        makeScene<MoonlitWaterScene>,  // 8
        makeScene<WaterDropScene>,     // 9
    },
    makeScene<LoadingScreen>,
};

}  // namespace

const SceneFactories& demoSceneFactories() {
    return kFactories;
}
