#version 120
// Water surface, vertex stage. The flat water mesh goes through its object transform into the
// world and through the camera; the fragment stage gets the clip position (to find the mirrored
// picture behind each point of the screen), the world position and the direction to the eye
// (for the ripples and the angle of view), and the waves' parameters.
uniform mat4 ModelViewProj;    // projection × camera, taken when the mesh is drawn
uniform mat4 ModelViewObject;  // the object's transform (the water's level)
uniform vec3 CameraPos;        // eye, world coordinates
uniform vec3 Reduction;        // the waves: phase, wavelength, amplitude

varying vec4 clipPosition;
varying vec2 surface;   // world x, y on the water
varying vec3 toEye;     // world, not normalised
varying vec3 waves;     // Reduction, passed on

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    clipPosition = gl_Position;
    surface = world.xy;
    toEye = CameraPos - world.xyz;
    waves = Reduction;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
