#version 120
// Veins over a heart, fragment stage: thin branching lines of light across the surface that
// flow slowly and flare with each beat, in the draw colour (added over the heart).
varying vec3 body;
varying vec2 pulse;

void main() {
    float flow = pulse.y * 0.3;
    float a = sin(body.x * 5.0 + sin(body.y * 3.0 + flow) * 2.2);
    float b = sin(body.y * 4.2 + body.z * 3.3 + sin(body.x * 2.1 - flow) * 1.7);
    float line = smoothstep(0.16, 0.0, abs(a * b));
    gl_FragColor = vec4(gl_Color.rgb * line * (0.5 + 0.7 * pulse.x), 1.0);
}
