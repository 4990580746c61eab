#version 120
// Veins over a heart, vertex stage: the surface pushed out along its normals by "Reduction" x,
// with its own coordinates for the vein pattern and the beat ("Reduction" y) and time (z).
uniform mat4 ModelViewProj;    // projection × camera
uniform mat4 ModelViewObject;  // the object's transform
uniform vec3 Reduction;        // x: reach, y: beat 0..1, z: seconds

varying vec3 body;
varying vec2 pulse;

void main() {
    vec3 n = normalize(mat3(ModelViewObject) * gl_Normal);
    vec4 world = ModelViewObject * gl_Vertex;
    world.xyz += n * Reduction.x;
    gl_Position = ModelViewProj * world;
    body = gl_Vertex.xyz;
    pulse = Reduction.yz;
    gl_FrontColor = gl_Color;
}
