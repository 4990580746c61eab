#version 120
// The tunnel, vertex stage. The mesh's vertices go through the object transform into the world,
// then through the camera; the same world point through the light's projection gives the
// coordinates of the light's pool on the walls. How strongly the pool lights the wall here
// (turned toward the light, near it) and where the backdrop's fog is seen reflected are worked
// out per vertex: the tunnel is finely divided and both vary slowly across it.
uniform mat4 ModelViewProj;       // projection × camera, taken when the mesh is drawn
uniform mat4 ModelViewLightProj;  // bias × the light's projection × the light's view
uniform mat4 ModelViewObject;     // the object's transform
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates

varying vec4 poolCoord;  // projective coordinates into the light's pool
varying vec2 fogCoord;   // the backdrop seen along the reflected view
varying float poolLight; // the pool's strength on the wall here

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    poolCoord = ModelViewLightProj * world;
    vec3 n = normalize(mat3(ModelViewObject) * gl_Normal);
    vec3 toLight = LightPos - world.xyz;
    float d = max(length(toLight), 0.001);
    float facing = max(dot(n, toLight / d), 0.0);
    poolLight = 3.0 * (0.25 + 0.75 * facing) / (1.0 + 0.02 * d * d);
    vec3 r = reflect(-normalize(CameraPos - world.xyz), n);
    fogCoord = 0.5 + 0.5 * r.xz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
