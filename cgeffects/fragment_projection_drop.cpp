#version 120
// Water shaped like a drop, a hand or a cart, fragment stage. What lies behind the surface (the
// picture above the water, copied before the meshes were drawn) shows through it, bent like
// through a lens, strongest toward the rim; the rim mirrors the dark water, the light (the
// camera itself) leaves a bright spot where the surface faces it, the light from above falls on
// what faces the surface, and the warm drop light the camera projects colours what lies near
// the middle of the view. The object's own colour map
// tints the water a little.
uniform sampler2D decal;     // the drop light, projected from the camera
uniform sampler2D light;     // the picture behind, a screen copy 2048 texels square
uniform sampler2D texture2;  // the object's colour map

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 toEye;
varying vec3 toLight;

const float SIDE = 2048.0;
const vec3 SCREEN_RIGHT = vec3(1.0, 0.0, 0.0);  // about where the scene's camera looks
const vec3 SCREEN_UP = vec3(0.0, -0.6, 0.8);
const vec3 DEEP = vec3(0.02, 0.05, 0.07);

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    float facing = dot(n, e);
    if (facing < 0.0) {
        n = -n;
        facing = -facing;
    }
    float edge = 1.0 - facing;
    vec2 bend = vec2(dot(n, SCREEN_RIGHT), dot(n, SCREEN_UP));
    vec3 behind = texture2D(light, gl_FragCoord.xy / SIDE - bend * (0.015 + 0.06 * edge)).rgb;

    vec3 warm = vec3(0.0);
    if (lightCoord.w > 0.0) warm = texture2DProj(decal, lightCoord).rgb;
    vec3 tint = mix(vec3(1.0), texture2D(texture2, gl_TexCoord[0].xy).rgb * 1.6, 0.3);

    float shine = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 48.0);
    float fresnel = 0.1 + 0.9 * pow(edge, 3.0);
    vec3 fromAbove = vec3(0.16, 0.24, 0.28) * (0.35 + 0.65 * max(n.z, 0.0));
    vec3 water = (behind * 1.5 + fromAbove) * tint * (0.6 + 0.8 * warm);
    vec3 colour = mix(water, DEEP + warm * 0.25, fresnel) + vec3(0.7, 0.75, 0.7) * shine;
    gl_FragColor = vec4(colour, 1.0);
}
