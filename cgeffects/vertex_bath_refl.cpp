#version 120
// Bath hall surfaces seen in reflection, vertex stage: as the bath hall's, with the world
// mirrored through the floor plane z = 0 of the room's space before the camera, so that the
// room appears upside down below its floor.
uniform mat4 ModelViewProj;
uniform mat4 ModelViewLightProj;
uniform mat4 ModelViewObject;
uniform vec3 CameraPos;
uniform vec3 LightPos;

varying vec4 spotCoord;
varying vec3 normal;
varying vec3 toEye;

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    vec4 mirrored = vec4(world.x, world.y, -world.z, world.w);
    gl_Position = ModelViewProj * mirrored;
    spotCoord = ModelViewLightProj * mirrored;
    vec3 n = mat3(ModelViewObject) * gl_Normal;
    normal = vec3(n.x, n.y, -n.z);
    toEye = CameraPos - mirrored.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
