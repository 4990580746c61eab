#version 120
// Seed pods, vertex stage: the flat-shaded mesh through its object transform into the world and
// the camera; the light's projection of the same point for the shadow lookup, and the normal,
// the directions to the light and the eye for the fragment stage.
uniform mat4 ModelViewProj;       // projection × camera
uniform mat4 ModelViewLightProj;  // bias × the light's projection × the light's view
uniform mat4 ModelViewObject;     // the object's transform
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates

varying vec4 lightCoord;  // projective coordinates into the light's shadow texture
varying vec3 normal;      // world
varying vec3 toLight;     // world, not normalised
varying vec3 toEye;       // world, not normalised

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    lightCoord = ModelViewLightProj * world;
    normal = mat3(ModelViewObject) * gl_Normal;
    toLight = LightPos - world.xyz;
    toEye = CameraPos - world.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
