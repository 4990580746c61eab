#version 120
// Glass, vertex stage: a mesh (or a display list with normals and no texture coordinates)
// placed by the object transform, passing on what the glass needs to bend the picture behind
// it: where the point lands on the screen, its normal and the direction to the eye, with the
// share of the pass target the picture fills and the glass's strength.
uniform mat4 ModelViewProj;    // projection × camera, taken when the mesh is drawn
uniform mat4 ModelViewObject;  // the object's transform
uniform vec3 CameraPos;        // eye, world coordinates
uniform vec3 res;              // (render width, render height) / 2048: the picture's extent
uniform float alpha2;          // 0..1: how strongly the glass shows

varying vec4 screenPos;  // clip coordinates
varying vec3 normal;     // world, not normalised
varying vec3 toEye;      // world, not normalised
varying vec2 extent;     // the picture's extent in the pass target
varying float strength;  // alpha2

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    screenPos = gl_Position;
    normal = mat3(ModelViewObject) * gl_Normal;
    toEye = CameraPos - world.xyz;
    extent = res.xy;
    strength = alpha2;
    gl_FrontColor = gl_Color;
}
