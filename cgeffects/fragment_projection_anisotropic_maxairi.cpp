#version 120
// The knife, fragment stage: brushed steel and a lacquered handle. The object's colour map
// gives the material; the steel mirrors the night sky (a face of the sky, looked up by the
// reflected direction) and, faintly bent, the picture behind it (the last frame's copy, whose
// texels lie on the pass's pixel grid); a highlight stretched across the brushing (the tangent)
// runs along the blade. The draw colour tints the whole (white steel, a dark red handle).
uniform sampler2D decal;     // the last frame's picture, 2048 texels square
uniform sampler2D texture2;  // the object's colour map
uniform sampler2D cube;      // a face of the night sky

varying vec3 normal;
varying vec3 tangent;
varying vec3 toEye;
varying vec3 toLight;

const float TARGET_SIDE = 2048.0;

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    vec3 l = normalize(toLight);
    vec3 material = texture2D(texture2, gl_TexCoord[0].xy).rgb;

    vec3 r = reflect(-e, n);
    vec3 sky = texture2D(cube, r.xz * 0.45 + 0.5).rgb;
    vec3 behind = texture2D(decal, gl_FragCoord.xy / TARGET_SIDE + n.xy * 0.012).rgb;

    // Brushed highlight: bright where the half vector is across the brushing direction.
    vec3 h = normalize(l + e);
    vec3 t = normalize(tangent - n * dot(tangent, n) + vec3(1e-4));
    float across = dot(t, h);
    float brushed = pow(max(1.0 - across * across, 0.0), 24.0) * max(dot(n, l), 0.0);

    float lit = 0.35 + 0.65 * max(dot(n, l), 0.0);
    float fresnel = 0.25 + 0.75 * pow(1.0 - max(dot(n, e), 0.0), 3.0);
    vec3 colour = material * lit * 0.55 + (sky * 1.6 + behind * 0.5) * fresnel * material;
    colour += vec3(0.9, 0.95, 1.0) * brushed * 0.8;
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
