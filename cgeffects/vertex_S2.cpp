#version 120
// Tubes and the meshes drawn with them (the satellite dishes, the lamp's shade, filament and
// cap), vertex stage; feeds the tube fragment stage. The vertex goes through the object
// transform and the camera's projection, the normal into eye space, and the draw colour is
// passed on unclamped. "alpha" x (0..1) sets a warm glow running along them in bands: at 0
// they are drawn as they are; y and z are not used.
uniform mat4 ModelViewProj;    // projection × camera, taken at the binding mesh draw
uniform mat4 ModelViewObject;  // the object space the vertices are in
uniform vec3 alpha;

varying vec4 colour;  // the vertex colour, unclamped
varying vec3 normal;  // eye space

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    normal = gl_NormalMatrix * (mat3(ModelViewObject) * gl_Normal);
    float band = 0.5 + 0.5 * sin(dot(world.xyz, vec3(1.7, 2.3, 1.3)) - 14.0 * alpha.x);
    band *= band;
    band *= band;
    colour = gl_Color + vec4(vec3(1.0, 0.4, 0.15) * (0.9 * alpha.x * band), 0.0);
}
