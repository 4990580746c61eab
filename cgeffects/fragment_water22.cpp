#version 120
// Water surface seen from below, fragment stage. Within the window of light overhead (the
// directions that leave the water, up to about 50 degrees from the normal) the picture above the
// surface shows through, bent by the waves and shimmering; beyond it the surface mirrors the dark
// water, and the window's rim is lit. A warm light, brightest in the middle of the view, glows on
// the surface.
uniform sampler2D light;  // the picture above the surface, a screen copy on the pass's pixels
uniform float alpha2;     // the shimmer's phase
uniform vec3 res;         // x, y: the share of the copy's texture the picture fills
uniform float alpha3;     // how sharp the window's rim is (20 blurred .. 40 sharp)

varying vec3 normal;
varying vec3 toEye;
varying vec2 surface;  // world x, y
varying float daylight;

const float SIDE = 2048.0;  // texels across the copy's texture
const float RIM = 0.64;     // cosine of the window's half angle
const vec3 DEEP = vec3(0.018, 0.04, 0.055);
const vec3 WARM = vec3(1.0, 0.55, 0.18);

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    float c = abs(dot(n, e));
    float window = clamp((c - RIM) * alpha3 * 0.2 + 0.5, 0.0, 1.0);
    float rim = 1.0 - abs(2.0 * window - 1.0);

    vec2 at = gl_FragCoord.xy / SIDE;
    vec2 shimmer = 0.004 * sin(vec2(1.7 * surface.x, 2.3 * surface.y) + 60.0 * alpha2);
    vec3 above = texture2D(light, clamp(at + (n.xy * 0.05 + shimmer) * res.xy, vec2(0.0), res.xy)).rgb;
    vec2 fromMiddle = at / max(res.xy, vec2(1e-4)) * 2.0 - 1.0;
    vec3 warm = WARM * (1.0 - smoothstep(0.0, 1.0, length(fromMiddle)));

    vec3 through = (above * 1.6 + vec3(0.05, 0.1, 0.12)) * daylight + warm * 0.3;
    vec3 mirrored = DEEP + above * 0.12 + warm * 0.08;
    vec3 colour = mix(mirrored, through, window) + vec3(0.1, 0.14, 0.16) * rim;
    gl_FragColor = vec4(colour, 1.0);
}
