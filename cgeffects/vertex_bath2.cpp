#version 120
// Soft surfaces (skin), vertex stage: as the bath hall's, with each normal eased a third of the
// way toward the eye, which softens the shading and spreads the reflections into a matte sheen.
// Feeds the same fragment stage.
uniform mat4 ModelViewProj;
uniform mat4 ModelViewLightProj;
uniform mat4 ModelViewObject;
uniform vec3 CameraPos;
uniform vec3 LightPos;

varying vec4 spotCoord;
varying vec3 normal;
varying vec3 toEye;
varying vec3 toLight;

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    spotCoord = ModelViewLightProj * world;
    toEye = CameraPos - world.xyz;
    toLight = LightPos - world.xyz;
    vec3 n = normalize(mat3(ModelViewObject) * gl_Normal);
    normal = normalize(n + 0.35 * normalize(toEye));
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
