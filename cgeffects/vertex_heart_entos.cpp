#version 120
// The heart of flesh, vertex stage: it swells about its centre with every beat ("Reduction" x,
// 0..1) and carries the coordinates its veins are drawn in.
uniform mat4 ModelViewProj;       // projection × camera
uniform mat4 ModelViewLightProj;  // bias × the light's projection × the light's view
uniform mat4 ModelViewObject;     // the object's transform
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates
uniform vec3 Reduction;           // x: the beat, 0..1; y: seconds

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;
varying float beat;

const vec3 CENTRE = vec3(0.0, 1.2, 0.3);

void main() {
    vec4 body = gl_Vertex;
    body.xyz = CENTRE + (body.xyz - CENTRE) * (1.0 + 0.06 * Reduction.x);
    vec4 world = ModelViewObject * body;
    gl_Position = ModelViewProj * world;
    lightCoord = ModelViewLightProj * world;
    normal = mat3(ModelViewObject) * gl_Normal;
    toLight = LightPos - world.xyz;
    toEye = CameraPos - world.xyz;
    beat = Reduction.x;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
