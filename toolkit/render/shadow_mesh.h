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

// The set-up and clean-up of drawShadowMappedMesh around geometry of the caller's own: binds
// program / program + 1 and sets "CameraPos", "LightPos", "ModelViewLightProj" and
// "ModelViewProj" as the mesh draw does, and an identity "ModelViewObject", so that what the
// caller draws in between (in world coordinates, with the modelview looking from `camera`)
// goes through the pair. End pops the modelview, turns both profiles off and leaves the texture
// matrix as the identity.
void beginShadowMappedGeometry(EngineContext* ctx, int program, CameraPose* camera,
                               CameraPose* light);
void endShadowMappedGeometry(EngineContext* ctx);
