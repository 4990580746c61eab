#version 120
// Old hand, fragment stage: aged skin (its material map) in soft light, the warm backdrop
// reflected faintly along its edges, darkening to ash as it crumbles; tinted by the draw colour.
uniform sampler2D decal;     // the warm backdrop, reflected
uniform sampler2D light;     // the light's picture
uniform sampler2D texture2;  // the skin

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;
varying float crumble;

void main() {
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    vec3 e = normalize(toEye);
    vec3 skin = texture2D(texture2, gl_TexCoord[0].xy).rgb;
    vec3 lit = vec3(1.0);
    if (lightCoord.w > 0.0) lit = texture2DProj(light, lightCoord).rgb;
    float wrap = max(dot(n, l) * 0.6 + 0.4, 0.0);
    float rim = pow(1.0 - max(dot(n, e), 0.0), 2.5);
    vec3 r = reflect(-e, n);
    vec3 warm = texture2D(decal, r.xy * 0.5 + 0.5).rgb;
    vec3 colour = skin * (0.15 + 0.95 * wrap * lit) + 0.6 * rim * warm;
    colour = colour * gl_Color.rgb;
    gl_FragColor = vec4(mix(colour, vec3(0.05, 0.05, 0.055) * (0.5 + wrap), crumble), 1.0);
}
