#version 120
// Glowing layer over a heart, vertex stage: the surface pushed out along its normals by
// "Reduction" x (scene units), further with each beat ("Reduction" y, or "res" x where set), so
// the layer floats just outside what it covers.
uniform mat4 ModelViewProj;    // projection × camera
uniform mat4 ModelViewObject;  // the object's transform
uniform vec3 CameraPos;        // eye, world coordinates
uniform vec3 Reduction;        // x: reach, y: beat 0..1
uniform vec3 res;              // x: an extra beat 0..1

varying vec3 normal;
varying vec3 toEye;

void main() {
    vec3 n = normalize(mat3(ModelViewObject) * gl_Normal);
    vec4 world = ModelViewObject * gl_Vertex;
    float beat = max(Reduction.y, res.x);
    world.xyz += n * Reduction.x * (1.0 + 0.4 * beat);
    gl_Position = ModelViewProj * world;
    normal = n;
    toEye = CameraPos - world.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
