#version 120
// The heart of flesh, fragment stage: its flesh (the material map) in a soft wrapped light
// with a red glow through it, veins of light (the decal picture) flaring with each beat.
uniform sampler2D decal;     // the veins' light
uniform sampler2D light;     // the light's glow blob, projected
uniform sampler2D texture2;  // flesh

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;
varying float beat;

void main() {
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    vec3 e = normalize(toEye);
    vec3 flesh = texture2D(texture2, gl_TexCoord[0].xy).rgb;
    vec3 glow = vec3(0.0);
    if (lightCoord.w > 0.0) glow = texture2DProj(light, lightCoord).rgb;
    float wrap = max(dot(n, l) * 0.5 + 0.5, 0.0);
    float rim = pow(1.0 - max(dot(n, e), 0.0), 2.0);
    vec3 veins = texture2D(decal, gl_TexCoord[0].xy * 3.0).rgb;
    vec3 colour = flesh * (0.2 + 0.8 * wrap + 0.5 * glow) + rim * vec3(0.6, 0.05, 0.05) +
                  veins * vec3(1.0, 0.3, 0.2) * (0.15 + 0.6 * beat);
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
