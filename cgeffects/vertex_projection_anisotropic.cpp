#version 120
// Mesh surface, vertex stage, for the fragment programs that shade a mesh from its own maps, a
// projected light and the picture behind it. The mesh's vertices go through the object
// transform into the world, then through the camera; the same world point through the light's
// projection gives projective coordinates into the light's texture. The fragment stage gets the
// world position, the normal and the tangent (texture unit 1 carries the tangents), the
// directions to the eye and to the light, the texture coordinates and the draw colour.
uniform mat4 ModelViewProj;       // projection × camera, taken when the mesh is drawn
uniform mat4 ModelViewLightProj;  // bias × the light's projection × the light's view
uniform mat4 ModelViewObject;     // the object's transform (placement, axes, scale)
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates

varying vec4 lightCoord;  // projective coordinates into the light's texture
varying vec3 worldPos;    // world
varying vec3 normal;      // world, not normalised
varying vec3 tangent;     // world, not normalised
varying vec3 toEye;       // world, not normalised
varying vec3 toLight;     // world, not normalised

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    lightCoord = ModelViewLightProj * world;
    mat3 turn = mat3(ModelViewObject);
    normal = turn * gl_Normal;
    tangent = turn * gl_MultiTexCoord1.xyz;
    worldPos = world.xyz;
    toEye = CameraPos - world.xyz;
    toLight = LightPos - world.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
