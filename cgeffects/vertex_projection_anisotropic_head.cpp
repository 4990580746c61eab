#version 120
// Head under a projected light, vertex stage. Each vertex is pushed along its normal by "alpha"
// (the head breathes, swells and shrinks), taken through the object transform into the world and
// through the camera; the same world point through the light's projection gives the coordinates
// of the projected picture. The fragment stage shades along the strands of the surface, which run
// with the texture's u direction (the mesh's tangents).
uniform mat4 ModelViewProj;       // projection × camera, taken when the mesh is drawn
uniform mat4 ModelViewLightProj;  // bias × the light's projection × the light's view
uniform mat4 ModelViewObject;     // the object's transform
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates
uniform float alpha;              // push along the normal, scene units

varying vec4 lightCoord;  // projective coordinates into the light's picture
varying vec3 normal;      // world
varying vec3 strand;      // world, the direction the highlights stretch across
varying vec3 toLight;     // world, not normalised
varying vec3 toEye;       // world, not normalised

void main() {
    vec4 world = ModelViewObject * vec4(gl_Vertex.xyz + alpha * gl_Normal, 1.0);
    gl_Position = ModelViewProj * world;
    lightCoord = ModelViewLightProj * world;
    mat3 turn = mat3(ModelViewObject);
    normal = turn * gl_Normal;
    strand = turn * gl_MultiTexCoord1.xyz;
    toLight = LightPos - world.xyz;
    toEye = CameraPos - world.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
