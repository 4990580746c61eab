#version 120
// Old hand (and the clock and the mosque, whose fragment stage differs), vertex stage. The mesh
// in world space with the directions to light it by. "Reduction" x crumbles it: at 0 nothing
// moves; growing, each vertex swells out along its normal and sinks, some faster than others,
// as the hand turns to ash.
uniform mat4 ModelViewProj;       // projection × camera
uniform mat4 ModelViewLightProj;  // bias × the light's projection × the light's view
uniform mat4 ModelViewObject;     // the object's transform
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates
uniform vec3 Reduction;           // x: how far the mesh has crumbled, 0..10

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;
varying float crumble;  // 0..1

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    vec3 n = normalize(mat3(ModelViewObject) * gl_Normal);
    float r = Reduction.x;
    float scatter = fract(sin(dot(gl_Vertex.xyz, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    world.xyz += n * (0.012 * r) - vec3(0.0, 0.006 * r * r * (0.3 + scatter), 0.0);
    gl_Position = ModelViewProj * world;
    lightCoord = ModelViewLightProj * world;
    normal = n;
    toLight = LightPos - world.xyz;
    toEye = CameraPos - world.xyz;
    crumble = clamp(r * 0.12, 0.0, 1.0);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
