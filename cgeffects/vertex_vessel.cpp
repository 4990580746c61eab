#version 120
// Glass (the vessels and the heart around the heart of flesh), vertex stage: world space, the
// normal as it falls on the screen (for how far the glass bends what lies behind it), and the
// direction to the eye.
uniform mat4 ModelViewProj;    // projection × camera
uniform mat4 ModelViewObject;  // the object's transform
uniform vec3 CameraPos;        // eye, world coordinates
uniform vec3 LightPos;         // light, world coordinates

varying vec3 normal;
varying vec3 toEye;
varying vec3 toLight;
varying vec2 bend;  // screen-space offset of the view through the glass

void main() {
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    normal = normalize(mat3(ModelViewObject) * gl_Normal);
    toEye = CameraPos - world.xyz;
    toLight = LightPos - world.xyz;
    vec4 tip = ModelViewProj * vec4(world.xyz + normal, 1.0);
    bend = tip.xy / max(tip.w, 0.01) - gl_Position.xy / max(gl_Position.w, 0.01);
    gl_FrontColor = gl_Color;
}
