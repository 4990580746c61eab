#version 120
// Tubes, fragment stage; serves every tube vertex program. Its inputs, which such a program
// writes:
//   varying vec4 colour;  the draw colour, unclamped: components above 1 glow brighter
//   varying vec3 normal;  the surface normal in eye space (the viewer looks down -z), any length
// A glossy dark body: the colour lit from above and in front, and a cool rim light along the
// silhouette that keeps black tubes visible against the dark.
varying vec4 colour;
varying vec3 normal;

const vec3 KEY = vec3(-0.36, 0.6, 0.71);  // unit, eye space

void main() {
    vec3 n = normalize(normal);
    float lit = 0.45 + 0.55 * max(dot(n, KEY), 0.0);
    float rim = 1.0 - abs(n.z);
    rim *= rim;
    vec3 shade = colour.rgb * lit + vec3(0.16, 0.2, 0.24) * rim * rim + 0.25 * colour.rgb * rim;
    gl_FragColor = vec4(shade, 1.0);
}
