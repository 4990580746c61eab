#version 120
// The liquid: the grabbed field of additive particle sprites turned into a dark body. Where the
// field passes the threshold the picture under it is multiplied down to ink, through a thin brown
// sheen at the edge; elsewhere the factor is 1 and the picture stays. The lattice's sprites
// overlap enough that the field between them stays above the threshold, so the body is whole
// until the fluid pulls the particles apart. Drawn over the whole frame with blending
// (ZERO, SRC_COLOR) after the fixed-function vertex stage.
uniform sampler2D decal;  // the grab of the sprites

const float EDGE = 0.03;   // field where the liquid begins
const float SHEEN_AT = 0.055;
const float BODY = 0.085;  // field where it is ink; the lattice's field stays above this
const vec3 SHEEN = vec3(0.42, 0.24, 0.13);
const vec3 INK = vec3(0.16, 0.09, 0.07);

void main() {
    vec3 field = texture2D(decal, gl_TexCoord[0].xy).rgb;
    float f = max(field.r, max(field.g, field.b));
    vec3 edge = mix(vec3(1.0), SHEEN, smoothstep(EDGE, SHEEN_AT, f));
    gl_FragColor = vec4(mix(edge, INK, smoothstep(SHEEN_AT, BODY, f)), 1.0);
}
