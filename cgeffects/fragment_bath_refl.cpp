#version 120
// Bath hall surfaces seen in reflection, fragment stage: the surface's map under the light's
// spot, fading out toward the picture's edges as a reflection in wet tiles would.
uniform sampler2D decal;     // the light's spot
uniform sampler2D texture2;  // the surface's colour map
// The share of a 2048-texel target that the picture fills (x, y) and the strength of the
// fade (z).
uniform vec3 res;

varying vec4 spotCoord;
varying vec3 normal;
varying vec3 toEye;

void main() {
    vec3 base = texture2D(texture2, gl_TexCoord[0].xy).rgb;
    vec3 spot = vec3(0.0);
    if (spotCoord.w > 0.0) spot = texture2DProj(decal, spotCoord).rgb;
    float facing = abs(dot(normalize(normal), normalize(toEye)));
    vec2 screen = gl_FragCoord.xy / max(res.xy * 2048.0, vec2(1.0));
    float fade = 1.0 - res.z * clamp(abs(screen.y - 0.5) * 2.0, 0.0, 1.0);
    gl_FragColor = vec4(base * spot * (0.3 + 0.7 * facing) * fade * gl_Color.rgb, 1.0);
}
