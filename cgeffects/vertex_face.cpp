#version 120
// The back of the drifting head, vertex stage. "alpha" sets it rippling: its x, going negative
// as time passes, is the ripple's phase and, through its size, how strong the ripple has grown;
// y and z sway the surface sideways and up. At (0, 0, 0) the head is unchanged.
uniform mat4 ModelViewProj;
uniform mat4 ModelViewLightProj;
uniform mat4 ModelViewObject;
uniform vec3 CameraPos;
uniform vec3 LightPos;
uniform vec3 alpha;

varying vec4 spotCoord;
varying vec3 normal;
varying vec3 toEye;
varying vec3 toLight;

void main() {
    vec3 p = gl_Vertex.xyz;
    float grown = clamp(-alpha.x * 0.25, 0.0, 1.0);
    float ripple = sin(2.3 * p.z + 1.7 * p.x - 1.9 * alpha.x) * 0.09 * grown;
    p += gl_Normal * ripple;
    p.x += alpha.y * sin(1.3 * p.z);
    p.z += alpha.z * sin(1.1 * p.x + 0.7 * p.y);
    vec4 world = ModelViewObject * vec4(p, 1.0);
    gl_Position = ModelViewProj * world;
    spotCoord = ModelViewLightProj * world;
    normal = mat3(ModelViewObject) * gl_Normal;
    toEye = CameraPos - world.xyz;
    toLight = LightPos - world.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
