#version 120
// Glow blur: a 3 x 3 tent kernel (1 2 1 / 2 4 2 / 1 2 1) whose taps lie two texels of a
// 256-texel texture apart, so each round spreads a bright spot by about one texel of a 128-texel
// glow texture in every direction. Runs after the fixed-function vertex stage.
uniform sampler2D decal;

const float STEP = 2.0 / 256.0;

void main() {
    vec2 uv = gl_TexCoord[0].xy;
    vec4 sum = vec4(0.0);
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            float weight = (2.0 - abs(float(i))) * (2.0 - abs(float(j)));
            sum += weight * texture2D(decal, uv + vec2(float(i), float(j)) * STEP);
        }
    }
    gl_FragColor = vec4((sum / 16.0).rgb * gl_Color.rgb, 1.0);
}
