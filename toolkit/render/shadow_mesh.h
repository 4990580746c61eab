#pragma once
// The main mesh of a scene, drawn through its shader pair with the light's projection: set-up at
// scene init and the per-frame draw.

class EngineContext;
struct CameraPose;

// Loads meshFile into meshSlot (scale 1), makes the depth texture depthTexture of depthSize x
// depthSize texels (linear, clamped, compared with less-or-equal as a shadow map) holding the
// cleared depth value, and loads the shader pair vertexFile / fragmentFile at program /
// program + 1 in a fresh shader context with slots 5, 6 and 14 looked up. Both profiles are left
// off.
void setupShadowMappedMesh(EngineContext* ctx, const char* vertexFile, const char* fragmentFile,
                           const char* meshFile, int meshSlot, int depthTexture, int depthSize,
                           int program);

// Draws meshSlot through program / program + 1 as seen from `camera`, with "ModelViewProj",
// "ModelViewLightProj" (the projection from `light`, aspect aspectFactor) and the two texture
// ids for the mesh's "decal" and "light" samplers, at animation time animTime. The modelview
// and the texture matrix come back as they were and as the identity; both profiles are off.
void drawShadowMappedMesh(EngineContext* ctx, int meshSlot, int textureA, int textureB, int program,
                          CameraPose* camera, CameraPose* light, double animTime);
