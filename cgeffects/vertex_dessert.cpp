#version 120
// Dune surface, vertex stage. The mesh's vertices go through the object transform into the
// world, then through the camera; the same world point through the sun's projection gives the
// coordinates of the sun's projected light. The fragment stage gets what it needs to light the
// sand: the surface normal, the directions to the sun and to the eye, and the height.
uniform mat4 ModelViewProj;       // projection × camera, taken when the mesh is drawn
uniform mat4 ModelViewLightProj;  // bias × the sun's projection × the sun's view
uniform mat4 ModelViewObject;     // the object's transform (scale, placement)
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // sun, world coordinates

varying vec4 sunCoord;   // projective coordinates into the sun's light texture
varying vec3 normal;     // world
varying vec3 toSun;      // world, not normalised
varying vec3 toEye;      // world, not normalised
varying float height;    // world z

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    sunCoord = ModelViewLightProj * world;
    normal = normalize(mat3(ModelViewObject) * gl_Normal);
    toSun = LightPos - world.xyz;
    toEye = CameraPos - world.xyz;
    height = world.z;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
