#version 120
// Small glow blur: the texel and its four neighbours one texel of a 256-texel texture away,
// the centre weighted twice; a tighter spread than the full blur. Runs after the fixed-function
// vertex stage.
uniform sampler2D decal;

const float STEP = 1.0 / 256.0;

void main() {
    vec2 uv = gl_TexCoord[0].xy;
    vec4 sum = 2.0 * texture2D(decal, uv);
    sum += texture2D(decal, uv + vec2(STEP, 0.0));
    sum += texture2D(decal, uv - vec2(STEP, 0.0));
    sum += texture2D(decal, uv + vec2(0.0, STEP));
    sum += texture2D(decal, uv - vec2(0.0, STEP));
    gl_FragColor = vec4((sum / 6.0).rgb * gl_Color.rgb, 1.0);
}
