#version 120
// The lamp's glass, vertex stage. The light is the camera itself, projected with the picture's
// aspect, so its projection gives each vertex's place in the picture drawn so far; the same
// projection of the point moved inward along the normal gives where the glass bends the view.
uniform mat4 ModelViewProj;       // projection × camera, taken when the mesh is drawn
uniform mat4 ModelViewLightProj;  // bias × the camera's projection × the camera's view
uniform mat4 ModelViewObject;     // the lamp's swing
uniform vec3 CameraPos;           // eye, world coordinates

varying vec4 behindCoord;  // projective coordinates of the bent view into the picture
varying vec3 normal;       // world
varying vec3 toEye;        // world, not normalised

const float BEND = 0.35;  // scene units the view is bent by at the glass's rim

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    normal = normalize(mat3(ModelViewObject) * gl_Normal);
    toEye = CameraPos - world.xyz;
    behindCoord = ModelViewLightProj * vec4(world.xyz - BEND * normal, 1.0);
    gl_FrontColor = gl_Color;
}
