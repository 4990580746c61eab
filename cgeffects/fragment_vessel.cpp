#version 120
// Glass, fragment stage: the copy of the picture drawn so far ("res", copied at the lower left
// of a 2048-texel square), looked through with a bend along the surface's slope, tinted by the
// draw colour, with a cold edge and a sharp highlight.
uniform sampler2D res;  // the pass's picture so far

varying vec3 normal;
varying vec3 toEye;
varying vec3 toLight;
varying vec2 bend;

const float SIDE = 2048.0;

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    vec3 l = normalize(toLight);
    float facing = abs(dot(n, e));
    vec2 at = gl_FragCoord.xy / SIDE - bend * (0.02 + 0.05 * (1.0 - facing));
    vec3 behind = texture2D(res, at).rgb;
    float edge = pow(1.0 - facing, 3.0);
    float highlight = pow(max(dot(reflect(-e, n), l), 0.0), 40.0);
    vec3 colour = behind * gl_Color.rgb * (0.9 - 0.3 * edge) + edge * vec3(0.25, 0.32, 0.42) +
                  0.8 * highlight;
    gl_FragColor = vec4(colour, 1.0);
}
