#version 120
// Statue, fragment stage: stone lit through the light's projected picture (the swirling fluid,
// white once it has settled), tinted toward the draw colour. The alpha carries a pattern over the
// figure, higher toward its feet, that the alpha test cuts: as "alpha2" falls from 1 to 0 the
// figure appears from the ground up; as the test's reference rises it dissolves from the top.
uniform sampler2D decal;  // stone
uniform sampler2D light;  // the light's picture
uniform float alpha2;     // 1: not there yet, 0: whole

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;
varying vec3 body;

void main() {
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    vec3 e = normalize(toEye);
    vec3 stone = texture2D(decal, gl_TexCoord[0].xy).rgb;
    vec3 lit = vec3(0.0);
    if (lightCoord.w > 0.0) lit = texture2DProj(light, lightCoord).rgb;

    float diffuse = max(dot(n, l), 0.0);
    float rim = pow(1.0 - max(dot(n, e), 0.0), 3.0);
    vec3 colour = stone * (0.1 + 1.25 * diffuse * lit) + 0.35 * rim * lit;

    float grain = 0.5 + 0.25 * (sin(body.x * 7.3 + sin(body.y * 5.1) * 1.7) +
                                sin(body.z * 6.7 + body.y * 3.9 + sin(body.x * 4.3) * 1.5));
    float height = clamp((body.y + 6.0) / 12.0, 0.0, 1.0);
    float pattern = 0.6 * grain + 0.4 * (1.0 - height);
    vec3 tint = mix(vec3(1.0), gl_Color.rgb, 0.55);
    gl_FragColor = vec4(colour * tint, pattern - 0.6 * alpha2);
}
