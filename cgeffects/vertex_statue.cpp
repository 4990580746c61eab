#version 120
// Statue, vertex stage. The stone figure in world space, with the directions the fragment stage
// lights it by, the coordinates of the light's projected picture (the fluid), and its own
// position for the pattern it appears and dissolves in.
uniform mat4 ModelViewProj;       // projection × camera
uniform mat4 ModelViewLightProj;  // bias × the light's projection × the light's view
uniform mat4 ModelViewObject;     // the object's transform
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates

varying vec4 lightCoord;  // projective coordinates into the light's picture
varying vec3 normal;      // world
varying vec3 toLight;     // world, not normalised
varying vec3 toEye;       // world, not normalised
varying vec3 body;        // the figure's own coordinates (about 12 units tall, centred)

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    lightCoord = ModelViewLightProj * world;
    normal = mat3(ModelViewObject) * gl_Normal;
    toLight = LightPos - world.xyz;
    toEye = CameraPos - world.xyz;
    body = gl_Vertex.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
