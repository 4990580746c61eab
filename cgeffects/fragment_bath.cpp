#version 120
// Bath hall surfaces, fragment stage: the surface's own map lit by the light's spot (projected
// from the light, black outside it), with the room around reflected from an environment map
// (looked up by the reflected direction's x across and its z up, a map with no seam), stronger
// at grazing angles. The draw colour tints the whole.
uniform sampler2D decal;     // the light's spot
uniform sampler2D light;     // the room around, as an environment map
uniform sampler2D texture2;  // the surface's colour map
// The share of a 2048-texel target that the picture fills (x, y) and the strength of the
// darkening toward the picture's edges (z); zero until the draw sets it.
uniform vec3 res;

varying vec4 spotCoord;
varying vec3 normal;
varying vec3 toEye;
varying vec3 toLight;

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    vec3 l = normalize(toLight);
    vec3 base = texture2D(texture2, gl_TexCoord[0].xy).rgb;

    vec3 spot = vec3(0.0);
    if (spotCoord.w > 0.0) spot = texture2DProj(decal, spotCoord).rgb;
    float facing = max(dot(n, l), 0.0);

    vec3 r = reflect(-e, n);
    vec2 around = 0.5 + 0.5 * r.xz;
    vec3 room = texture2D(light, around).rgb;
    float grazing = 1.0 - max(dot(n, e), 0.0);
    float sheen = 0.3 + 0.7 * grazing * grazing;

    vec3 colour = base * (0.22 + 1.5 * spot * (0.3 + 0.7 * facing)) + 1.4 * room * sheen;
    vec2 screen = gl_FragCoord.xy / max(res.xy * 2048.0, vec2(1.0)) - 0.5;
    colour *= 1.0 - res.z * 0.5 * dot(screen, screen);
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
