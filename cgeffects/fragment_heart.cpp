#version 120
// Glowing layer over a heart, fragment stage: the heart's deep red, bright only where the
// surface turns away from the eye and faint where it faces it, varied by the decal picture;
// the draw colour sets its strength and hue (the scene adds it over what lies beneath, or
// draws it as the walls of a heart seen from inside).
uniform sampler2D decal;

varying vec3 normal;
varying vec3 toEye;

const vec3 HEART = vec3(1.0, 0.34, 0.28);

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    float facing = abs(dot(n, e));
    float rim = pow(1.0 - facing, 3.0);
    float grain = texture2D(decal, gl_TexCoord[0].xy * 2.0).r;
    gl_FragColor = vec4(gl_Color.rgb * HEART * (1.1 * rim + 0.04) * (0.5 + 0.8 * grain), 1.0);
}
