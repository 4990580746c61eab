#version 120
// Chain links, fragment stage: dark iron with a bright highlight, the warm backdrop reflected
// in it and a faint glow from the light's blob along the edges.
uniform sampler2D decal;  // reflected surroundings
uniform sampler2D light;  // the glow blob

varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;

void main() {
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    vec3 e = normalize(toEye);
    vec3 r = reflect(-e, n);
    float diffuse = max(dot(n, l), 0.0);
    float highlight = pow(max(dot(r, l), 0.0), 20.0);
    vec3 around = texture2D(decal, r.xy * 0.5 + 0.5).rgb;
    float rim = pow(1.0 - max(dot(n, e), 0.0), 2.0);
    vec3 glow = texture2D(light, vec2(0.5 + 0.4 * n.x, 0.5 + 0.4 * n.y)).rgb;
    vec3 iron = vec3(0.2, 0.19, 0.18);
    vec3 colour = iron * (0.25 + diffuse) + 0.9 * highlight + 0.45 * around * rim + 0.15 * glow;
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
