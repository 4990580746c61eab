#version 120
// Anisotropic shading under a projected light, fragment stage. The surface is lit as fine strands
// (the highlight is a band across the strand direction, not a spot); the light carries a picture
// that it projects onto the surface, only in front of it. The result is multiplied by the draw
// colour, which fades the head in and out and tints the glow shell drawn additively over it.
uniform sampler2D decal;  // the surface's own picture
uniform sampler2D light;  // the picture the light projects

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 strand;
varying vec3 toLight;
varying vec3 toEye;

void main() {
    vec3 n = normalize(normal);
    vec3 s = normalize(strand);
    vec3 l = normalize(toLight);
    vec3 e = normalize(toEye);

    // Strand lighting: diffuse from the sine between strand and light, the highlight where the
    // light's reflection cone around the strand meets the eye.
    float sl = dot(s, l);
    float se = dot(s, e);
    float sinL = sqrt(max(1.0 - sl * sl, 0.0));
    float sinE = sqrt(max(1.0 - se * se, 0.0));
    float facing = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
    float diffuse = sinL * facing;
    float highlight = pow(max(sinL * sinE - sl * se, 0.0), 24.0) * facing;

    vec3 projected = vec3(0.0);
    if (lightCoord.w > 0.0) projected = texture2DProj(light, lightCoord).rgb;
    vec3 surface = texture2D(decal, gl_TexCoord[0].xy).rgb;

    vec3 lit = vec3(0.9, 0.85, 0.8) * diffuse + projected * (0.6 + diffuse);
    vec3 colour = surface * (0.22 + lit) + highlight * (vec3(0.5, 0.48, 0.45) + projected);
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
