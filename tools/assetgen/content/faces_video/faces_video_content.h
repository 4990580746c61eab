#pragma once
// The faces scene's producers beyond its pictures: the head meshes, and the face videos with
// the still that stands in for them.

#include "tools/assetgen/asset_table.h"

// "meshes/facebix6.3ds", "meshes/kafasi2.3ds", "meshes/newman.3ds".
void addFacesVideoMeshAssets(ProducerList* list);
// "textures/face1.avi", "textures/face2.avi" and the still "textures/7-3.jpg".
void addFacesVideoClipAssets(ProducerList* list);
