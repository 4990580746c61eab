#version 120
// Rock of the heart's shell (and the rocks about it), vertex stage: world space, the directions
// to light it by, the light's projected picture, and the rock's own coordinates for its glowing
// seams. "Reduction" carries the scene time (x); its y and z are 0 as the scene passes them.
uniform mat4 ModelViewProj;       // projection × camera
uniform mat4 ModelViewLightProj;  // bias × the light's projection × the light's view
uniform mat4 ModelViewObject;     // the object's transform
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates
uniform vec3 Reduction;           // x: seconds; y, z: 0

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;
varying vec3 rock;   // object coordinates
varying vec2 pulse;  // Reduction.xy: seconds, 0

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    lightCoord = ModelViewLightProj * world;
    normal = mat3(ModelViewObject) * gl_Normal;
    toLight = LightPos - world.xyz;
    toEye = CameraPos - world.xyz;
    rock = gl_Vertex.xyz;
    pulse = Reduction.xy;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
