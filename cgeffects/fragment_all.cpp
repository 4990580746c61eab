#version 120
// Seed pods, fragment stage: the pod skin lit from one side, brightened where the light's
// projected glow falls on it (only in front of the light), with a dark rim toward the eye so the
// pods read as silhouettes.
uniform sampler2D texture2;  // the material's colour map
uniform sampler2D light;     // the light's glow, seen from the light

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;

void main() {
    vec3 n = normalize(normal);
    vec3 skin = texture2D(texture2, gl_TexCoord[0].xy).rgb;
    float lit = max(dot(n, normalize(toLight)), 0.0);
    vec3 glow = lightCoord.w > 0.0 ? texture2DProj(light, lightCoord).rgb : vec3(0.0);
    float rim = pow(max(dot(n, normalize(toEye)), 0.0), 0.6);
    vec3 colour = skin * (0.15 + 0.85 * lit + 0.6 * glow) * rim;
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
