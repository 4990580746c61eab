#version 120
// The back of the drifting head, fragment stage: dark strands under the light's spot, with the
// room's cool light caught along the silhouette.
uniform sampler2D decal;     // the light's spot
uniform sampler2D light;     // the room around, as an environment map
uniform sampler2D texture2;  // the strands

varying vec4 spotCoord;
varying vec3 normal;
varying vec3 toEye;
varying vec3 toLight;

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    vec3 strands = texture2D(texture2, gl_TexCoord[0].xy).rgb;
    vec3 spot = vec3(0.0);
    if (spotCoord.w > 0.0) spot = texture2DProj(decal, spotCoord).rgb;
    float facing = max(dot(n, normalize(toLight)), 0.0);
    vec3 r = reflect(-e, n);
    vec3 room = texture2D(light, 0.5 + 0.5 * r.xz).rgb;
    float rim = pow(1.0 - max(dot(n, e), 0.0), 2.0);
    vec3 colour = strands * (0.3 + 3.0 * spot * facing) + room * (0.4 + 2.5 * rim);
    gl_FragColor = vec4(colour * gl_Color.rgb * 2.0, 1.0);
}
