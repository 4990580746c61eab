#version 120
// Bath hall surfaces, vertex stage. The mesh's vertices go through the object transform into
// the world, then through the camera; the same world point through the light's projection
// gives the coordinates of the light's spot. The fragment stage gets the world normal and the
// directions to the eye and to the light.
uniform mat4 ModelViewProj;       // projection × camera, taken when the mesh is drawn
uniform mat4 ModelViewLightProj;  // bias × the light's projection × the light's view
uniform mat4 ModelViewObject;     // the object's transform
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates

varying vec4 spotCoord;  // projective coordinates into the light's spot
varying vec3 normal;     // world
varying vec3 toEye;      // world, not normalised
varying vec3 toLight;    // world, not normalised

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    spotCoord = ModelViewLightProj * world;
    normal = mat3(ModelViewObject) * gl_Normal;
    toEye = CameraPos - world.xyz;
    toLight = LightPos - world.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
