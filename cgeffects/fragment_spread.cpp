#version 120
// The composite's spread in one pass: the average of six copies of the scene pass's picture,
// copy i enlarged by 1 + i s about the window's middle, or (when "spread" y is 1) turned by
// 36 i s degrees, where it covers the window (black elsewhere). Drawn on the quad that shows the
// whole picture; runs after the fixed-function vertex stage.
uniform sampler2D decal;  // the scene pass's picture, in the lower-left of a 2048-texel target
uniform vec3 spread;      // x: s; y: 0 enlarges the copies, 1 turns them; z: not used
uniform vec3 extent;      // x, y: the share of the target the picture fills; z: not used

// Copy k (= i s) of the picture at the window point w (-1..1 across the window).
vec3 copyAt(vec2 w, float k) {
    vec2 local = w / (1.0 + k);
    if (spread.y > 0.5) {
        float a = radians(36.0 * k);
        float c = cos(a), s = sin(a);
        local = vec2(c * w.x + s * w.y, c * w.y - s * w.x);
    }
    if (abs(local.x) > 1.0 || abs(local.y) > 1.0) return vec3(0.0);
    return texture2D(decal, (0.5 * local + 0.5) * extent.xy).rgb;
}

void main() {
    vec2 w = 2.0 * gl_TexCoord[0].xy / max(extent.xy, vec2(1e-6)) - 1.0;
    float s = spread.x;
    vec3 sum = copyAt(w, 0.0) + copyAt(w, s) + copyAt(w, 2.0 * s) + copyAt(w, 3.0 * s) +
               copyAt(w, 4.0 * s) + copyAt(w, 5.0 * s);
    gl_FragColor = vec4(sum / 6.0 * gl_Color.rgb, 1.0);
}
