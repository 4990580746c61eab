#version 120
// Chain links and the cables inside them, vertex stage: world space with the directions to
// light the iron by.
uniform mat4 ModelViewProj;       // projection × camera
uniform mat4 ModelViewObject;     // the object's transform
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates

varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    normal = mat3(ModelViewObject) * gl_Normal;
    toLight = LightPos - world.xyz;
    toEye = CameraPos - world.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
