#pragma once
// Vertex and fragment programs compiled from GLSL files, their parameters and per-context binding.
// Stands in for the shader runtime and its OpenGL layer.

// The model is that of independent vertex and fragment programs: each program is one stage,
// compiled from one file. Binding a program and enabling or disabling a stage are GL-context
// state (the window's and the pbuffer's contexts each keep their own). A stage that is disabled,
// or that has no valid program bound, falls back to fixed-function processing. For every
// combination of vertex and fragment program that is actually used, the layer links one GL
// program object, caches it and makes it current whenever the combination changes.
//
// Parameter values belong to the stage program: every value set is stored, and written into
// every linked combination that contains the program, so it holds whichever combination is
// current and in whichever context. The contexts that use the layer must share objects (as the
// window's and the pbuffer's do).
//
// Handles are small values; a zero handle is null. Every call with a null or failed handle, or
// with a name the stage does not declare, does nothing. Nothing here touches GL until a program
// is created or bound, so a context may be made before any GL context exists.

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <string_view>

enum class ShaderStage : uint8_t { Vertex, Fragment };

// Which GL matrix a state-matrix parameter takes a snapshot of.
enum class StateMatrix : uint8_t {
    ModelViewProjection,  // projection × modelview
    Texture,              // the texture matrix of the active texture unit
};

struct ShaderContext {
    uint32_t id = 0;
};
struct ShaderProgram {
    uint32_t id = 0;
};
struct ShaderParameter {
    uint32_t program = 0;  // 0: null handle
    uint32_t index = 0;    // the declaration's number within its program
};

inline bool isNull(ShaderProgram p) {
    return p.id == 0;
}
inline bool isNull(ShaderParameter p) {
    return p.program == 0;
}

// A new context that owns the programs created in it. Never touches GL.
ShaderContext createShaderContext();

// Reads one stage's source from an asset file (the path as the program spells it) and compiles
// it; needs a current GL context. A file that cannot be read gives a null handle and sets
// *error. A source that does not compile is reported on standard error with the file name and
// the compiler's log, and gives a handle that every later call ignores.
ShaderProgram createShaderProgramFromFile(ShaderContext context, ShaderStage stage,
                                          std::string_view path, std::string* error);
// The same from source text; `name` stands in for the file name in reports.
ShaderProgram createShaderProgramFromSource(ShaderContext context, ShaderStage stage,
                                            std::string_view source, std::string_view name);

// True once the program compiled without error.
bool shaderProgramCompiled(ShaderProgram program);
// Compiles a program that has not been compiled yet; does nothing to one that has been (a
// program whose compile failed is not retried: its source cannot have changed).
void compileShaderProgram(ShaderProgram program);
// How many stage compiles the layer has run since the process started.
uint64_t shaderCompileCount();

// Per current GL context: which program is bound to its stage, and whether the stage is on.
void bindShaderProgram(ShaderProgram program);
void enableShaderStage(ShaderStage stage);
void disableShaderStage(ShaderStage stage);
bool shaderStageEnabled(ShaderStage stage);
// The GL program object current in this context for the layer (0: fixed function).
GLuint currentShaderProgramObject();

// The parameter the program declares under `name` ("ModelViewProj", "decal", ...); a null
// handle when the program does not declare it or is null or failed.
ShaderParameter findShaderParameter(ShaderProgram program, const char* name);

// Value setters. A float parameter takes the first component; a vector takes as many as it has.
// Setters of the wrong kind for the parameter (a vector value on a sampler or a matrix) do
// nothing.
void setShaderParameter1f(ShaderParameter parameter, float x);
void setShaderParameter3f(ShaderParameter parameter, float x, float y, float z);
void setShaderParameter4f(ShaderParameter parameter, float x, float y, float z, float w);
// Stores a snapshot of the GL matrix taken now (column-major, as GL keeps it) in a mat4
// parameter.
void setShaderStateMatrix(ShaderParameter parameter, StateMatrix which);

// A sampler parameter has its own texture unit (fragment samplers from unit 0 in the order the
// source declares them, vertex samplers from unit 8). Setting stores the texture name; enabling
// binds it on that unit now, to the sampler's target. The active texture unit is left as found.
void setShaderTextureParameter(ShaderParameter parameter, GLuint texture);
void enableShaderTextureParameter(ShaderParameter parameter);
// The sampler's texture unit, or -1 for a null handle or a parameter that is not a sampler.
int shaderSamplerUnit(ShaderParameter parameter);

// Forgets what the layer keeps for a GL context that is about to be destroyed (its bindings and
// enables); the GL objects themselves stay with the contexts that share them.
void forgetShaderContextState(void* glContext);
