// Provides vertex and fragment programs over GLSL: compile per stage, link per combination.
// Stands in for the shader runtime and its OpenGL layer.
#include "platform/shader_programs.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/asset_files.h"

namespace {

// Passed to readAssetBytes as the size limit (1 MiB) when a program is read from a file.
constexpr std::size_t kMaxSourceBytes = std::size_t{1} << 20;  // no effect program is near this
// Caps the compile or link report read back from the driver, so a very long report cannot grow the
// buffer without bound.
constexpr std::size_t kMaxLogBytes = 64 * 1024;
// Vertex-stage samplers count up from unit 8 and fragment samplers from 0, so the two stages of a
// combination do not share a unit. For example, three fragment samplers get 0, 1 and 2, and two
// vertex samplers get 8 and 9.
constexpr int kFirstVertexSamplerUnit = 8;

// GL 2.0 entry points, resolved by name once a GL context exists.
struct GlFunctions {
    // Set on the first try with a current context, even if lookups fail, so resolution runs once;
    // usable records whether every entry point was found.
    bool resolved = false;
    bool usable = false;
    PFNGLCREATESHADERPROC createShader = nullptr;
    PFNGLSHADERSOURCEPROC shaderSource = nullptr;
    PFNGLCOMPILESHADERPROC compileShader = nullptr;
    PFNGLGETSHADERIVPROC getShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC getShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC deleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC createProgram = nullptr;
    PFNGLATTACHSHADERPROC attachShader = nullptr;
    PFNGLLINKPROGRAMPROC linkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog = nullptr;
    PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
    PFNGLUSEPROGRAMPROC useProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
    PFNGLUNIFORM1FPROC uniform1f = nullptr;
    PFNGLUNIFORM2FPROC uniform2f = nullptr;
    PFNGLUNIFORM3FPROC uniform3f = nullptr;
    PFNGLUNIFORM4FPROC uniform4f = nullptr;
    PFNGLUNIFORM1IPROC uniform1i = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC uniformMatrix4fv = nullptr;
    PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
};

// GLSL bool uniforms map to Int as well. Types the table does not know become Other, which is
// never written.
enum class ParamKind : uint8_t { Float, Vec2, Vec3, Vec4, Int, Mat4, Sampler, Other };

struct Param {
    std::string name;
    ParamKind kind = ParamKind::Other;
    GLenum target = 0;  // samplers: the texture target their type names
    int unit = -1;      // samplers: their texture unit
    bool hasValue = false;
    // Sixteen floats fit a mat4. Scalars and vectors use only the leading components; the rest
    // keep whatever was there before.
    float value[16] = {};  // vectors in the first components; matrices column-major
    GLuint texture = 0;    // samplers: the texture name set
};

enum class CompileState : uint8_t { NotCompiled, Compiled, Failed };

// A program keeps its source and parameter list from creation on. It stays NotCompiled until a GL
// context is current, and a failed compile is final. ShaderParameter indices point into params.
struct Program {
    uint32_t context = 0;
    ShaderStage stage = ShaderStage::Vertex;
    std::string name;  // the file name, for reports
    std::string source;
    GLuint shader = 0;  // the compiled GL shader object
    CompileState state = CompileState::NotCompiled;
    std::vector<Param> params;
};

// One linked GL program object for a vertex/fragment pair (0 for a fixed-function stage).
struct Combination {
    uint32_t vertex = 0;
    uint32_t fragment = 0;
    GLuint object = 0;
    bool failed = false;
    // Set by propagate when a value changes while no GL context is current; applyBinding writes
    // all values before the next use.
    bool dirty = false;               // values were set while no GL context was current
    // locations[s][k] belongs to params[k] of the stage-s program. Both vectors are empty for a
    // combination whose link failed.
    std::vector<GLint> locations[2];  // per stage, per parameter; -1 when not active here
};

// One per EGL context. It holds the program id bound to each stage, whether each stage is enabled,
// and the program object last passed to glUseProgram.
struct ContextState {
    void* glContext = nullptr;
    uint32_t bound[2] = {0, 0};
    bool enabled[2] = {false, false};
    GLuint currentObject = 0;
};

// Programs and combinations are only appended, never erased, so program ids and combination
// indices stay valid. combinationIndex maps a (vertex, fragment) key to a position in
// combinations.
struct Layer {
    GlFunctions gl;
    uint32_t contexts = 0;
    std::vector<Program> programs;  // handle id = index + 1
    std::vector<Combination> combinations;
    std::map<uint64_t, std::size_t> combinationIndex;
    std::vector<ContextState> contextStates;
    uint64_t compiles = 0;
};

// Built on first use, so it exists whenever a static object's constructor calls in.
Layer& layer() {
    // A function-local static is built on first call, so it is ready whatever the order of static
    // initialisation across files.
    static Layer state;
    return state;
}

int stageIndex(ShaderStage stage) {
    return stage == ShaderStage::Vertex ? 0 : 1;
}

bool glContextCurrent() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

// eglGetProcAddress returns a generic function pointer; the cast gives it the typed GL signature
// of the slot.
template <typename F>
void resolve(F* slot, const char* name) {
    *slot = reinterpret_cast<F>(eglGetProcAddress(name));
}

// Resolves the entry points once; false when there is no current context or one is missing.
bool glReady() {
    GlFunctions& gl = layer().gl;
    // Without a current context nothing is resolved and resolved stays false, so a later call
    // tries again.
    if (!glContextCurrent()) return false;
    if (!gl.resolved) {
        gl.resolved = true;
        resolve(&gl.createShader, "glCreateShader");
        resolve(&gl.shaderSource, "glShaderSource");
        resolve(&gl.compileShader, "glCompileShader");
        resolve(&gl.getShaderiv, "glGetShaderiv");
        resolve(&gl.getShaderInfoLog, "glGetShaderInfoLog");
        resolve(&gl.deleteShader, "glDeleteShader");
        resolve(&gl.createProgram, "glCreateProgram");
        resolve(&gl.attachShader, "glAttachShader");
        resolve(&gl.linkProgram, "glLinkProgram");
        resolve(&gl.getProgramiv, "glGetProgramiv");
        resolve(&gl.getProgramInfoLog, "glGetProgramInfoLog");
        resolve(&gl.deleteProgram, "glDeleteProgram");
        resolve(&gl.useProgram, "glUseProgram");
        resolve(&gl.getUniformLocation, "glGetUniformLocation");
        resolve(&gl.uniform1f, "glUniform1f");
        resolve(&gl.uniform2f, "glUniform2f");
        resolve(&gl.uniform3f, "glUniform3f");
        resolve(&gl.uniform4f, "glUniform4f");
        resolve(&gl.uniform1i, "glUniform1i");
        resolve(&gl.uniformMatrix4fv, "glUniformMatrix4fv");
        resolve(&gl.activeTexture, "glActiveTexture");
        // All 21 entry points must be present; a single missing one makes the whole layer
        // unusable. The message is printed once, because resolved is already true.
        gl.usable = gl.createShader && gl.shaderSource && gl.compileShader && gl.getShaderiv &&
                    gl.getShaderInfoLog && gl.deleteShader && gl.createProgram && gl.attachShader &&
                    gl.linkProgram && gl.getProgramiv && gl.getProgramInfoLog && gl.deleteProgram &&
                    gl.useProgram && gl.getUniformLocation && gl.uniform1f && gl.uniform2f &&
                    gl.uniform3f && gl.uniform4f && gl.uniform1i && gl.uniformMatrix4fv &&
                    gl.activeTexture;
        if (!gl.usable)
            std::fprintf(stderr, "shader programs: the GL driver lacks the GLSL entry points\n");
    }
    return gl.usable;
}

Program* programFor(ShaderProgram handle) {
    Layer& l = layer();
    // Handles are 1-based: id 0 is the empty handle, and id n is programs[n - 1].
    if (handle.id == 0 || handle.id > l.programs.size()) return nullptr;
    return &l.programs[handle.id - 1];
}

Program* compiledProgram(uint32_t id) {
    Program* p = programFor(ShaderProgram{id});
    // NotCompiled and Failed programs both give null, so every caller of this treats them like the
    // empty handle.
    return p != nullptr && p->state == CompileState::Compiled ? p : nullptr;
}

Param* paramFor(ShaderParameter handle) {
    Program* p = compiledProgram(handle.program);
    if (p == nullptr || handle.index >= p->params.size()) return nullptr;
    return &p->params[handle.index];
}

// --- Reading the uniform declarations of a source ------------------------------------------

struct Token {
    // Views into the source text, so the source must outlive the tokens; declaredParameters only
    // uses them while p.source lives.
    std::string_view text;
};

bool identStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool identChar(char c) {
    return identStart(c) || (c >= '0' && c <= '9');
}

// Splits source into identifiers, numbers and single punctuation characters; comments and
// preprocessor lines are dropped.
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    // True while only whitespace has come since the last newline, so '#' starts a directive only
    // at the start of a line.
    bool lineStart = true;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            // An unclosed block comment swallows the rest of the source.
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (c == '#' && lineStart) {
            // A directive runs to the end of the line, continued by a trailing backslash.
            while (i < s.size() && s[i] != '\n') {
                // Skips the backslash so that the newline after it is passed over and the
                // directive goes on to the next line.
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
                ++i;
            }
        } else if (identChar(c)) {
            const std::size_t start = i;
            while (i < s.size() && (identChar(s[i]) || s[i] == '.')) ++i;
            out.push_back({s.substr(start, i - start)});
            lineStart = false;
        } else {
            // Any other character, such as ";", "," or "[", becomes a one-character token.
            out.push_back({s.substr(i, 1)});
            lineStart = false;
            ++i;
        }
    }
    return out;
}

// Shadow sampler types share the texture target of their plain type. Unlisted types, mat3 for
// example, become Other: writeUniform skips them and setVector refuses them.
void kindOfType(std::string_view type, Param* p) {
    struct Entry {
        const char* type;
        ParamKind kind;
        GLenum target;
    };
    static const Entry table[] = {
        {"float", ParamKind::Float, 0},
        {"vec2", ParamKind::Vec2, 0},
        {"vec3", ParamKind::Vec3, 0},
        {"vec4", ParamKind::Vec4, 0},
        {"int", ParamKind::Int, 0},
        {"bool", ParamKind::Int, 0},
        {"mat4", ParamKind::Mat4, 0},
        {"sampler1D", ParamKind::Sampler, GL_TEXTURE_1D},
        {"sampler1DShadow", ParamKind::Sampler, GL_TEXTURE_1D},
        {"sampler2D", ParamKind::Sampler, GL_TEXTURE_2D},
        {"sampler2DShadow", ParamKind::Sampler, GL_TEXTURE_2D},
        {"sampler3D", ParamKind::Sampler, GL_TEXTURE_3D},
        {"samplerCube", ParamKind::Sampler, GL_TEXTURE_CUBE_MAP},
        {"sampler2DRect", ParamKind::Sampler, GL_TEXTURE_RECTANGLE_ARB},
        {"sampler2DRectShadow", ParamKind::Sampler, GL_TEXTURE_RECTANGLE_ARB},
    };
    for (const Entry& e : table) {
        if (type == e.type) {
            p->kind = e.kind;
            p->target = e.target;
            return;
        }
    }
    p->kind = ParamKind::Other;
}

// The uniforms a source declares, in order, with units given to its samplers. A declaration the
// scanner does not understand (a struct) is passed over; the compiler has the last word.
std::vector<Param> declaredParameters(std::string_view source, ShaderStage stage) {
    const std::vector<Token> t = tokenize(source);
    std::vector<Param> params;
    int nextUnit = stage == ShaderStage::Fragment ? 0 : kFirstVertexSamplerUnit;
    // Walks forward to the first ";" outside brackets, or also to a "," when stop is ","; returns
    // that token's index, or t.size() if there is none. For "uniform vec4 a[2], b;", a call from
    // "[" passes over "[2]" and stops at ",".
    auto skipTo = [&](std::size_t i, std::string_view stop) {
        int depth = 0;
        while (i < t.size()) {
            const std::string_view x = t[i].text;
            if (x == "(" || x == "[" || x == "{") ++depth;
            if (x == ")" || x == "]" || x == "}") --depth;
            if (depth <= 0 && (x == ";" || (stop == "," && x == ","))) break;
            ++i;
        }
        return i;
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].text != "uniform") continue;
        std::size_t j = i + 1;
        // Precision and const qualifiers between "uniform" and the type are passed over.
        while (j < t.size() && (t[j].text == "lowp" || t[j].text == "mediump" ||
                                t[j].text == "highp" || t[j].text == "const"))
            ++j;
        if (j >= t.size()) break;
        const std::string_view type = t[j].text;
        // For a struct, or a type that starts with punctuation, the whole declaration is skipped
        // up to its ";"; bracket depth keeps a struct body's inner semicolons from ending the
        // skip.
        if (type == "struct" || !identStart(type[0])) {
            i = skipTo(j, ";");
            continue;
        }
        ++j;
        // Each comma-separated name in the declaration becomes a parameter of the same type.
        while (j < t.size() && identStart(t[j].text[0])) {
            Param p;
            p.name = std::string(t[j].text);
            kindOfType(type, &p);
            ++j;
            // Anything after a name that is not "," or ";" (an array size or an initialiser) is
            // skipped up to the next top-level "," or ";".
            if (j < t.size() && t[j].text != "," && t[j].text != ";") j = skipTo(j, ",");
            // A name declared twice keeps its first entry and type. Only the first entry takes a
            // sampler unit, so units stay consecutive.
            const bool known = std::any_of(params.begin(), params.end(),
                                           [&](const Param& q) { return q.name == p.name; });
            if (!known) {
                if (p.kind == ParamKind::Sampler) {
                    p.unit = nextUnit++;
                    // Samplers start with a value, their unit, so the first writeAllValues after a
                    // link assigns their unit without any call from outside.
                    p.hasValue = true;
                }
                params.push_back(std::move(p));
            }
            if (j < t.size() && t[j].text == ",") {
                ++j;
                continue;
            }
            break;
        }
        // j points at the ";" that ends the declaration, or at the end; the loop's ++i then moves
        // past it.
        i = j < t.size() ? j : t.size();
    }
    return params;
}

// --- Compiling and linking ---------------------------------------------------------------

std::string infoLog(GLuint object, bool isProgram) {
    const GlFunctions& gl = layer().gl;
    GLint length = 0;
    if (isProgram)
        gl.getProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        gl.getShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // A negative or oversized length from the driver is clamped to 0 to kMaxLogBytes.
    length = std::clamp<GLint>(length, 0, static_cast<GLint>(kMaxLogBytes));
    std::string log(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    if (length > 0) {
        if (isProgram)
            gl.getProgramInfoLog(object, length, &written, log.data());
        else
            gl.getShaderInfoLog(object, length, &written, log.data());
    }
    // Keeps only the characters the driver reports written, which drops the terminating NUL it
    // counts in the length.
    log.resize(static_cast<std::size_t>(std::clamp<GLsizei>(written, 0, length)));
    return log;
}

void compile(Program* p) {
    // Only NotCompiled programs are tried, and only with usable GL; otherwise the program keeps
    // its state, so compileShaderProgram can retry it later.
    if (p->state != CompileState::NotCompiled || !glReady()) return;
    const GlFunctions& gl = layer().gl;
    // Counts attempts, failed ones included.
    ++layer().compiles;
    const GLuint shader =
        gl.createShader(p->stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const GLchar* text = p->source.data();
    // An explicit length means the source needs no terminating NUL.
    const GLint length = static_cast<GLint>(p->source.size());
    gl.shaderSource(shader, 1, &text, &length);
    gl.compileShader(shader);
    GLint ok = GL_FALSE;
    gl.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::fprintf(stderr, "%s: the %s program does not compile:\n%s\n", p->name.c_str(),
                     p->stage == ShaderStage::Vertex ? "vertex" : "fragment",
                     infoLog(shader, false).c_str());
        gl.deleteShader(shader);
        p->state = CompileState::Failed;
        // A failed program keeps no parameters; compiledProgram already hides it from every
        // lookup.
        p->params.clear();
        return;
    }
    p->shader = shader;
    p->state = CompileState::Compiled;
}

// Writes one parameter's value into the program object that is current.
void writeUniform(GLint location, const Param& p) {
    const GlFunctions& gl = layer().gl;
    // Location -1 marks a uniform the linker dropped or that is not in this combination. A
    // parameter with no value yet is left at GL's default.
    if (location < 0 || !p.hasValue) return;
    const float* v = p.value;
    switch (p.kind) {
        case ParamKind::Float:
            gl.uniform1f(location, v[0]);
            break;
        case ParamKind::Vec2:
            gl.uniform2f(location, v[0], v[1]);
            break;
        case ParamKind::Vec3:
            gl.uniform3f(location, v[0], v[1], v[2]);
            break;
        case ParamKind::Vec4:
            gl.uniform4f(location, v[0], v[1], v[2], v[3]);
            break;
        case ParamKind::Int:
            // Truncates toward zero: 1.9 is written as 1.
            gl.uniform1i(location, static_cast<GLint>(v[0]));
            break;
        case ParamKind::Mat4:
            gl.uniformMatrix4fv(location, 1, GL_FALSE, v);
            break;
        case ParamKind::Sampler:
            // A sampler gets its unit number; the texture itself is bound by
            // enableShaderTextureParameter.
            gl.uniform1i(location, p.unit);
            break;
        case ParamKind::Other:
            break;
    }
}

// Runs `write` with the combination's program object current, then puts back what was current.
template <typename F>
void withProgramCurrent(GLuint object, F write) {
    const GlFunctions& gl = layer().gl;
    GLint previous = 0;
    // Reads the current program from GL, not from ContextState, so a program made current
    // elsewhere is also put back afterwards.
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    if (static_cast<GLuint>(previous) != object) gl.useProgram(object);
    write();
    if (static_cast<GLuint>(previous) != object) gl.useProgram(static_cast<GLuint>(previous));
}

void writeAllValues(Combination& c) {
    withProgramCurrent(c.object, [&] {
        const uint32_t ids[2] = {c.vertex, c.fragment};
        for (int s = 0; s < 2; ++s) {
            const Program* p = compiledProgram(ids[s]);
            if (p == nullptr) continue;
            for (std::size_t k = 0; k < p->params.size(); ++k)
                writeUniform(c.locations[s][k], p->params[k]);
        }
    });
    // All values are now in GL, so any change held back while no context was current has been
    // written.
    c.dirty = false;
}

// The combination for a pair of compiled programs (0 for a fixed-function stage), linked on
// first use. Needs a current GL context.
Combination& combinationFor(uint32_t vertex, uint32_t fragment) {
    Layer& l = layer();
    // The vertex id fills the high 32 bits and the fragment id the low ones: ids 3 and 5 give (3
    // << 32) | 5. An id of 0 stands for a fixed-function stage.
    const uint64_t key = (uint64_t{vertex} << 32) | fragment;
    const auto found = l.combinationIndex.find(key);
    // Failed links are cached too, so a pair that does not link is not linked again.
    if (found != l.combinationIndex.end()) return l.combinations[found->second];

    const GlFunctions& gl = l.gl;
    Combination c;
    c.vertex = vertex;
    c.fragment = fragment;
    c.object = gl.createProgram();
    const uint32_t ids[2] = {vertex, fragment};
    for (uint32_t id : ids) {
        // Only compiled programs are attached, so a 0 id leaves that stage to fixed function.
        if (const Program* p = compiledProgram(id)) gl.attachShader(c.object, p->shader);
    }
    gl.linkProgram(c.object);
    GLint ok = GL_FALSE;
    gl.getProgramiv(c.object, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const Program* v = compiledProgram(vertex);
        const Program* f = compiledProgram(fragment);
        std::fprintf(stderr, "%s + %s: the programs do not link:\n%s\n",
                     v ? v->name.c_str() : "(fixed-function vertex)",
                     f ? f->name.c_str() : "(fixed-function fragment)",
                     infoLog(c.object, true).c_str());
        // The failed combination keeps object 0, so applyBinding's glUseProgram(0) falls back to
        // fixed function for it.
        gl.deleteProgram(c.object);
        c.object = 0;
        c.failed = true;
    } else {
        for (int s = 0; s < 2; ++s) {
            if (const Program* p = compiledProgram(ids[s])) {
                // Locations follow the order of params, one per parameter, -1 for those not active
                // in this link.
                for (const Param& param : p->params)
                    c.locations[s].push_back(gl.getUniformLocation(c.object, param.name.c_str()));
            }
        }
    }
    l.combinations.push_back(std::move(c));
    l.combinationIndex[key] = l.combinations.size() - 1;
    Combination& stored = l.combinations.back();
    // Sends every value set so far, sampler units included, into the new program object.
    if (!stored.failed) writeAllValues(stored);
    return stored;
}

// --- Per-context binding -----------------------------------------------------------------

ContextState* currentContextState() {
    // A state is made on first sight of an EGL context and kept until forgetShaderContextState
    // removes it.
    void* gl = eglGetCurrentContext();
    if (gl == EGL_NO_CONTEXT) return nullptr;
    for (ContextState& s : layer().contextStates) {
        if (s.glContext == gl) return &s;
    }
    layer().contextStates.push_back(ContextState{});
    layer().contextStates.back().glContext = gl;
    return &layer().contextStates.back();
}

// Makes the program object of the context's enabled stages current.
void applyBinding(ContextState& s) {
    // Without usable GL the binding is only recorded; the next enable, disable or bind call with
    // GL ready applies it.
    if (!glReady()) return;
    const int v = stageIndex(ShaderStage::Vertex);
    const int f = stageIndex(ShaderStage::Fragment);
    // A stage counts only when it is enabled and its bound program compiled; otherwise it falls
    // back to fixed function (0).
    const uint32_t vertex = s.enabled[v] && compiledProgram(s.bound[v]) ? s.bound[v] : 0;
    const uint32_t fragment = s.enabled[f] && compiledProgram(s.bound[f]) ? s.bound[f] : 0;
    GLuint object = 0;
    if (vertex != 0 || fragment != 0) {
        Combination& c = combinationFor(vertex, fragment);
        // Flushes values changed while no context was current.
        if (c.dirty && !c.failed) writeAllValues(c);
        object = c.object;
    }
    // Both stages fixed-function, or a failed link, makes program 0 current.
    layer().gl.useProgram(object);
    s.currentObject = object;
}

// After a parameter of `programId` changed: writes it into every linked combination holding
// the program, or marks them to be written when no GL context is current.
void propagate(uint32_t programId, uint32_t index) {
    Layer& l = layer();
    const Program* p = compiledProgram(programId);
    if (p == nullptr) return;
    const bool ready = glReady();
    for (Combination& c : l.combinations) {
        if (c.failed) continue;
        // A program has one stage, so it can sit only in the slot for that stage.
        const int s = c.vertex == programId ? 0 : c.fragment == programId ? 1 : -1;
        if (s < 0) continue;
        // With no GL ready, the combination is only marked, and applyBinding writes it the next
        // time it is bound.
        if (!ready) {
            c.dirty = true;
            continue;
        }
        withProgramCurrent(c.object,
                           [&] { writeUniform(c.locations[s][index], p->params[index]); });
    }
}

void setVector(ShaderParameter handle, const float* values, int count) {
    Param* p = paramFor(handle);
    if (p == nullptr) return;
    // Only scalar, vector and Int parameters take vectors; matrices and samplers are refused here.
    switch (p->kind) {
        case ParamKind::Float:
        case ParamKind::Vec2:
        case ParamKind::Vec3:
        case ParamKind::Vec4:
        case ParamKind::Int:
            break;
        default:
            return;
    }
    // Copies only count values: setting 1f on a vec4 replaces x and leaves y, z and w as they
    // were.
    std::copy(values, values + count, p->value);
    p->hasValue = true;
    propagate(handle.program, handle.index);
}

}  // namespace

ShaderContext createShaderContext() {
    // Context ids start at 1 and only grow; 0 is never handed out.
    return ShaderContext{++layer().contexts};
}

ShaderProgram createShaderProgramFromSource(ShaderContext context, ShaderStage stage,
                                            std::string_view source, std::string_view name) {
    Layer& l = layer();
    // An unknown context gives the empty handle and adds no program.
    if (context.id == 0 || context.id > l.contexts) {
        std::fprintf(stderr, "%.*s: no such shader context (%u)\n", static_cast<int>(name.size()),
                     name.data(), context.id);
        return ShaderProgram{};
    }
    Program p;
    p.context = context.id;
    p.stage = stage;
    p.name = std::string(name);
    p.source = std::string(source);
    // Parameters come from scanning the source, so indices follow declaration order and do not
    // depend on what the compiler keeps.
    p.params = declaredParameters(p.source, stage);
    l.programs.push_back(std::move(p));
    // The handle id is the new size, that is index + 1.
    const ShaderProgram handle{static_cast<uint32_t>(l.programs.size())};
    // Without a current GL context the program stays NotCompiled and the handle is still returned.
    compile(&l.programs.back());
    return handle;
}

ShaderProgram createShaderProgramFromFile(ShaderContext context, ShaderStage stage,
                                          std::string_view path, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!readAssetBytes(path, &bytes, &why, kMaxSourceBytes)) {
        if (error) *error = why;
        return ShaderProgram{};
    }
    const std::string_view source(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The path becomes the program's name in compile and link reports.
    return createShaderProgramFromSource(context, stage, source, path);
}

bool shaderProgramCompiled(ShaderProgram program) {
    return compiledProgram(program.id) != nullptr;
}

void compileShaderProgram(ShaderProgram program) {
    if (Program* p = programFor(program)) compile(p);
}

uint64_t shaderCompileCount() {
    return layer().compiles;
}

void bindShaderProgram(ShaderProgram program) {
    const Program* p = compiledProgram(program.id);
    ContextState* s = currentContextState();
    if (p == nullptr || s == nullptr) return;
    // The program is stored in the slot of its own stage, whichever stage the caller has in mind;
    // it is used only while that stage is enabled.
    s->bound[stageIndex(p->stage)] = program.id;
    applyBinding(*s);
}

void enableShaderStage(ShaderStage stage) {
    ContextState* s = currentContextState();
    if (s == nullptr) return;
    s->enabled[stageIndex(stage)] = true;
    applyBinding(*s);
}

void disableShaderStage(ShaderStage stage) {
    ContextState* s = currentContextState();
    if (s == nullptr) return;
    s->enabled[stageIndex(stage)] = false;
    applyBinding(*s);
}

bool shaderStageEnabled(ShaderStage stage) {
    const ContextState* s = currentContextState();
    return s != nullptr && s->enabled[stageIndex(stage)];
}

GLuint currentShaderProgramObject() {
    const ContextState* s = currentContextState();
    // This is the object applyBinding last made current for this context, not a live query of GL.
    return s != nullptr ? s->currentObject : 0;
}

ShaderParameter findShaderParameter(ShaderProgram program, const char* name) {
    const Program* p = compiledProgram(program.id);
    // Only compiled programs have parameters to find; an unknown name gives the empty handle.
    if (p == nullptr || name == nullptr) return ShaderParameter{};
    for (std::size_t k = 0; k < p->params.size(); ++k) {
        if (p->params[k].name == name) return ShaderParameter{program.id, static_cast<uint32_t>(k)};
    }
    return ShaderParameter{};
}

void setShaderParameter1f(ShaderParameter parameter, float x) {
    const float v[1] = {x};
    setVector(parameter, v, 1);
}

void setShaderParameter3f(ShaderParameter parameter, float x, float y, float z) {
    const float v[3] = {x, y, z};
    setVector(parameter, v, 3);
}

void setShaderParameter4f(ShaderParameter parameter, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    setVector(parameter, v, 4);
}

void setShaderStateMatrix(ShaderParameter parameter, StateMatrix which) {
    Param* p = paramFor(parameter);
    if (p == nullptr || p->kind != ParamKind::Mat4 || !glContextCurrent()) return;
    // The texture matrix read is the one of the active texture unit.
    if (which == StateMatrix::Texture) {
        glGetFloatv(GL_TEXTURE_MATRIX, p->value);
    } else {
        // Column-major: element (row r, column c) is at [c * 4 + r].
        GLfloat projection[16];
        GLfloat modelview[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += double{projection[k * 4 + r]} * double{modelview[c * 4 + k]};
                p->value[c * 4 + r] = static_cast<float>(sum);
            }
        }
    }
    p->hasValue = true;
    propagate(parameter.program, parameter.index);
}

void setShaderTextureParameter(ShaderParameter parameter, GLuint texture) {
    Param* p = paramFor(parameter);
    if (p == nullptr || p->kind != ParamKind::Sampler) return;
    // Only stored; nothing reaches GL until enableShaderTextureParameter binds it on the sampler's
    // unit.
    p->texture = texture;
}

void enableShaderTextureParameter(ShaderParameter parameter) {
    const Param* p = paramFor(parameter);
    if (p == nullptr || p->kind != ParamKind::Sampler || !glReady()) return;
    const GlFunctions& gl = layer().gl;
    GLint previous = GL_TEXTURE0;
    // Saves the active unit and puts it back afterwards, so the caller's texture-unit state is
    // kept.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previous);
    gl.activeTexture(static_cast<GLenum>(GL_TEXTURE0 + p->unit));
    glBindTexture(p->target, p->texture);
    gl.activeTexture(static_cast<GLenum>(previous));
}

int shaderSamplerUnit(ShaderParameter parameter) {
    const Param* p = paramFor(parameter);
    // -1 for a non-sampler or an unknown parameter.
    return p != nullptr && p->kind == ParamKind::Sampler ? p->unit : -1;
}

// Drops the state kept for a context, so a later context that gets the same pointer starts with
// nothing bound and both stages disabled.
void forgetShaderContextState(void* glContext) {
    auto& states = layer().contextStates;
    states.erase(std::remove_if(states.begin(), states.end(),
                                [&](const ContextState& s) { return s.glContext == glContext; }),
                 states.end());
}
