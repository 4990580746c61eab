#version 120
// Water surface seen from below, vertex stage. The flat grid goes through the object transform
// (turned over, so that it faces down) into the world, where a swell of two long waves and two
// shorter ripples lift it; the normal follows the slopes and faces down, toward the viewer under the
// water. As the swell calms, less light comes through.
uniform mat4 ModelViewProj;    // projection × camera, taken when the mesh is drawn
uniform mat4 ModelViewObject;  // the object's transform
uniform vec3 CameraPos;        // eye, world coordinates
uniform vec3 Reduction;        // x: time (s); y: the swell, calm at 0 and below; z: ripples

varying vec3 normal;     // world, facing down, not normalised
varying vec3 toEye;      // world, not normalised
varying vec2 surface;    // world x, y: where the fragment stage's ripples are taken
varying float daylight;  // 0.45 (calm) .. 1 (the full swell): the light through the window

// A wave's height and its slope along x and y at point p: amplitude a, wave vector k, speed w.
vec3 wave(vec2 p, float a, vec2 k, float w, float t) {
    float phase = dot(k, p) + w * t;
    return a * vec3(sin(phase), k * cos(phase));
}

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    float t = Reduction.x;
    float swell = 0.22 * max(Reduction.y, 0.0);
    vec3 h = wave(world.xy, swell, vec2(0.21, 0.08), 0.9, t);
    h += wave(world.xy, 0.6 * swell, vec2(-0.11, 0.27), 1.3, t);
    h += wave(world.xy, 0.3 * Reduction.z, vec2(0.57, -0.41), 2.1, t);
    h += wave(world.xy, 0.15 * Reduction.z, vec2(-0.38, -0.83), 2.7, t);
    world.z += h.x;
    gl_Position = ModelViewProj * world;
    normal = vec3(h.y, h.z, -1.0);
    toEye = CameraPos - world.xyz;
    surface = world.xy;
    daylight = 0.45 + 0.55 * clamp(Reduction.y / 2.3, 0.0, 1.0);
    gl_FrontColor = gl_Color;
}
