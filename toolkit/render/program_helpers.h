#pragma once
// The thin layer through which scenes load and drive their shader programs: a vertex program at
// id p and its fragment program at p + 1, parameters by name into the context's fixed slots.

#include <cstdint>

#include "math/tagged_vec4.h"

class EngineContext;

// The parameter slots the whole program uses.
inline constexpr int32_t kCameraPosSlot = 1;           // "CameraPos"
inline constexpr int32_t kLightPosSlot = 2;            // "LightPos"
inline constexpr int32_t kModelViewProjSlot = 5;       // "ModelViewProj"
inline constexpr int32_t kModelViewLightProjSlot = 6;  // "ModelViewLightProj"
inline constexpr int32_t kDecalSlot = 7;               // "decal"
inline constexpr int32_t kOnedSlot = 10;               // "oned"
// "ModelViewObject", and the scratch slot of setProgramFloat / setProgramVec3.
inline constexpr int32_t kScratchSlot = 14;

// Binds the 2D texture the texture-name table holds for id (85000 and up as it stands, else
// relative to the texture base).
void bindTableTexture(EngineContext* ctx, int id);
// Linear magnification and minification for the bound 2D texture.
void setLinearFiltering();
// Wrap S, T and R of the bound 2D texture clamped to its edge (a sprite that is black at its
// edge then ends there, also when projected or scaled).
void setClampToEdge();

// Looks `name` up into the scratch slot of program and sets it (as a float / to x, y, z), then
// looks "ModelViewObject" back into the slot, so the mesh draw's object matrix still reaches a
// vertex program whose other values are set through these two.
void setProgramFloat(EngineContext* ctx, int program, const char* name, const double* value);
void setProgramVec3(EngineContext* ctx, int program, const char* name, const TaggedVec4* v);

// A fragment program from file at id program, in a fresh shader context, compiled; both
// profiles are left off.
void loadFragmentProgram(EngineContext* ctx, const char* file, int program);
// A vertex program at program and a fragment program at program + 1, in the current shader
// context, compiled, with "ModelViewProj", "ModelViewLightProj" and "ModelViewObject" looked up
// into slots 5, 6 and 14 of program; both profiles are left off.
// Looks up the fixed parameter slots of a vertex program: "ModelViewProj" (5),
// "ModelViewLightProj" (6), "ModelViewObject" (14), "CameraPos" (1) and "LightPos" (2).
void fetchPairParameters(EngineContext* ctx, int program);
void loadProgramPair(EngineContext* ctx, const char* vertexFile, const char* fragmentFile,
                     int program);

// True when id is in the program table and its program compiled.
bool programLoaded(const EngineContext* ctx, int program);

// Binds the vertex program `program` and the fragment program program + 1 and turns on the
// stage of each that is loaded; a stage whose program is not loaded is turned off. (Binding a
// program that was never loaded changes nothing, so turning its stage on would run whatever an
// earlier draw left bound in this GL context.)
void bindProgramPair(EngineContext* ctx, int program);

// Makes the fragment program `program` the only active stage and points its "decal" sampler at
// texture id `texture` (and its "oned" sampler at the context's onedTexture when that is set).
// A program that is not loaded leaves both stages off, so drawing falls back to fixed function
// rather than running whichever program was bound before.
void bindDecalSampler(EngineContext* ctx, int program, int texture);
