#pragma once
// The light most scenes cast their shadows from: the camera's pose with the eye moved 8 units
// toward −x and then put 23 units out from the origin along that direction, so the light looks
// where the camera looks, from beside it and farther out.

#include "resources/camera_pose.h"

inline CameraPose lightBesideCamera(const CameraPose& camera) {
    CameraPose light = camera;
    light.eye.x -= 8.0f;
    light.eye.normalize();
    light.eye = light.eye * 23.0f;
    return light;
}
