#version 120
// Face layer under a projected light, vertex stage: as the head's, without the push along the
// normal, and with the strands running across the texture's u direction (normal × tangent), so
// the face's highlights stretch the other way from the head's.
uniform mat4 ModelViewProj;       // projection × camera, taken when the mesh is drawn
uniform mat4 ModelViewLightProj;  // bias × the light's projection × the light's view
uniform mat4 ModelViewObject;     // the object's transform
uniform vec3 CameraPos;           // eye, world coordinates
uniform vec3 LightPos;            // light, world coordinates

varying vec4 lightCoord;  // projective coordinates into the light's picture
varying vec3 normal;      // world
varying vec3 strand;      // world, the direction the highlights stretch across
varying vec3 toLight;     // world, not normalised
varying vec3 toEye;       // world, not normalised

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    lightCoord = ModelViewLightProj * world;
    mat3 turn = mat3(ModelViewObject);
    normal = turn * gl_Normal;
    strand = turn * cross(gl_Normal, gl_MultiTexCoord1.xyz);
    toLight = LightPos - world.xyz;
    toEye = CameraPos - world.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
