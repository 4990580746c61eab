#version 120
// Glass, fragment stage: the picture behind the surface (the last frame's copy), looked up
// where the point lands on the screen and pushed aside along the normal, so the glass bends
// what lies behind it; a cool rim where the surface turns away from the eye and a faint
// highlight, both as strong as the glass shows.
uniform sampler2D decal;  // the last frame's picture

varying vec4 screenPos;
varying vec3 normal;
varying vec3 toEye;
varying vec2 extent;
varying float strength;

const float TEXEL = 1.0 / 2048.0;

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    float facing = abs(dot(n, e));
    vec2 ndc = screenPos.xy / max(screenPos.w, 1e-4);
    vec2 uv = (ndc * 0.5 + 0.5) * extent;
    uv += n.xy * (0.035 * extent.y) * (1.0 - facing * 0.5);
    uv = clamp(uv, vec2(TEXEL), max(extent - vec2(TEXEL), vec2(TEXEL)));
    vec3 behind = texture2D(decal, uv).rgb;

    float rim = pow(1.0 - facing, 2.5);
    float glint = pow(max(dot(reflect(-e, n), vec3(0.0, 0.0, 1.0)), 0.0), 30.0);
    vec3 colour = behind * (1.0 + 0.25 * strength) + vec3(0.55, 0.7, 0.85) * rim * strength +
                  vec3(1.0) * glint * strength;
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
