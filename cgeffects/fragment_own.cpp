#version 120
// The tunnel, fragment stage: the wall's own map lit by the pool of light the lamp-like light
// throws ahead of the camera (the glow projected from the light, black outside it, fading with
// distance), over a dim ambient of the backdrop's fog, reflected. "alpha2" is that ambient's
// level (about 0.03 to 0.2; 0 leaves only the pool). The draw colour (the flicker) scales all.
uniform sampler2D decal;     // the backdrop: a dark blue-green fog
uniform sampler2D light;     // the glow, projected from the light
uniform sampler2D texture2;  // the wall
uniform float alpha2;

varying vec4 poolCoord;
varying vec3 normal;
varying vec3 toEye;
varying vec3 toLight;

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    vec3 wall = texture2D(texture2, gl_TexCoord[0].xy).rgb;

    vec3 pool = vec3(0.0);
    if (poolCoord.w > 0.0) pool = texture2DProj(light, poolCoord).rgb;
    float d = length(toLight);
    float facing = max(dot(n, toLight / max(d, 0.001)), 0.0);
    float reach = 1.0 / (1.0 + 0.02 * d * d);

    vec3 r = reflect(-e, n);
    vec3 fog = texture2D(decal, 0.5 + 0.5 * r.xz).rgb;

    vec3 colour = wall * (3.0 * pool * (0.25 + 0.75 * facing) * reach + alpha2 * (1.0 + 6.0 * fog));
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
