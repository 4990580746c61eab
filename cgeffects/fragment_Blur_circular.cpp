#version 120
// Ring glow blur: the texel and eight taps on a circle of three texels of a 256-texel texture,
// which rounds the glow into soft discs. Runs after the fixed-function vertex stage.
uniform sampler2D decal;

const float RADIUS = 3.0 / 256.0;

void main() {
    vec2 uv = gl_TexCoord[0].xy;
    vec4 sum = 2.0 * texture2D(decal, uv);
    for (int k = 0; k < 8; ++k) {
        float angle = float(k) * 0.78539816;
        sum += texture2D(decal, uv + RADIUS * vec2(cos(angle), sin(angle)));
    }
    gl_FragColor = vec4((sum / 10.0).rgb * gl_Color.rgb, 1.0);
}
