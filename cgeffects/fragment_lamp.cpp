#version 120
// The lamp's glass, fragment stage: the picture behind the glass (the scene pass's copy of what
// was drawn before the lamp) looked up where the glass bends the view, a warm tint, and a bright
// rim where the glass turns away from the eye. "res" is the share of the 2048-texel copy the
// picture fills (x, y); z is not used.
uniform sampler2D decal;  // the picture drawn so far
uniform vec3 res;

varying vec4 behindCoord;
varying vec3 normal;
varying vec3 toEye;

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    vec3 behind = vec3(0.0);
    if (behindCoord.w > 0.0)
        behind = texture2DProj(decal, vec3(behindCoord.xy * res.xy, behindCoord.w)).rgb;
    float rim = 1.0 - abs(dot(n, e));
    rim *= rim;
    vec3 colour = behind * vec3(1.0, 0.93, 0.8) * (0.85 + 0.3 * rim) + vec3(0.5, 0.45, 0.4) * rim;
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
