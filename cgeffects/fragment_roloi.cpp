#version 120
// Clock and mosque, fragment stage (after the old hand's vertex stage): the material map lit by
// the light with a sharp highlight and the decal picture reflected in it, times the draw
// colour. Drawn in black, the mosque keeps only a warm rim of the low sun behind it.
uniform sampler2D decal;     // reflected surroundings
uniform sampler2D light;     // the light's picture
uniform sampler2D texture2;  // brass, the dial, the mosque's tiles

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;
varying float crumble;

void main() {
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    vec3 e = normalize(toEye);
    vec3 surface = texture2D(texture2, gl_TexCoord[0].xy).rgb;
    vec3 lit = vec3(1.0);
    if (lightCoord.w > 0.0) lit = texture2DProj(light, lightCoord).rgb;
    float diffuse = max(dot(n, l), 0.0);
    vec3 r = reflect(-e, n);
    float highlight = pow(max(dot(r, l), 0.0), 24.0);
    vec3 around = texture2D(decal, r.xy * 0.5 + 0.5).rgb;
    vec3 colour = (surface * (0.25 + 0.9 * diffuse * lit) + 0.35 * around * surface +
                   0.6 * highlight) * gl_Color.rgb;
    float rim = pow(1.0 - max(dot(n, e), 0.0), 3.0);
    float dark = 1.0 - max(gl_Color.r, max(gl_Color.g, gl_Color.b));
    colour += dark * rim * vec3(0.5, 0.22, 0.08) * (1.0 - crumble);
    gl_FragColor = vec4(colour, 1.0);
}
