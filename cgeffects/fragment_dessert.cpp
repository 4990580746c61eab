#version 120
// Dune surface, fragment stage: sand lit by a low sun. The sun's glow is projected onto the
// dunes from the sun's own view (clamped to black outside it, and only in front of the sun);
// slopes turned from the sun fall into a cool shade, grazing light picks out the crests, and
// the distance fades into a warm haze. The draw colour tints the whole (dark rocks, rosy
// horizon).
uniform sampler2D decal;  // the sand
uniform sampler2D light;  // the sun's glow, seen from the sun

varying vec4 sunCoord;
varying vec3 normal;
varying vec3 toSun;
varying vec3 toEye;
varying float height;

void main() {
    vec3 n = normalize(normal);
    vec3 l = normalize(toSun);
    vec3 e = normalize(toEye);
    vec3 sand = texture2D(decal, gl_TexCoord[0].xy).rgb;

    // The projected glow: only where the point lies in front of the sun.
    vec3 glow = vec3(0.0);
    if (sunCoord.w > 0.0) glow = texture2DProj(light, sunCoord).rgb;

    // Facing the sun, shading with a soft terminator for the low light.
    float facing = dot(n, l);
    float lit = smoothstep(-0.05, 0.35, facing);
    vec3 sunColour = vec3(1.0, 0.80, 0.58);
    vec3 shade = vec3(0.30, 0.27, 0.36);

    // Crests catch the light toward the eye.
    float rim = pow(1.0 - max(dot(n, e), 0.0), 4.0) * lit;
    vec3 colour = sand * (shade + sunColour * (0.85 * lit + 0.9 * glow)) + 0.25 * rim * sunColour;
    // Low hollows hold a little more shade.
    colour *= mix(0.85, 1.0, clamp(height * 0.6 + 0.5, 0.0, 1.0));

    float haze = 1.0 - exp(-length(toEye) * 0.012);
    colour = mix(colour, vec3(0.86, 0.64, 0.48), 0.55 * haze);
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
