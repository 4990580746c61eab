#version 120
// The tunnel, fragment stage: the wall's own map lit by the pool of light the lamp-like light
// throws ahead of the camera (the glow projected from the light, black outside it), over a dim
// ambient of the backdrop's fog, reflected. "alpha2" is that ambient's level (about 0.03 to
// 0.2; 0 leaves only the pool). The draw colour (the flicker) scales all.
uniform sampler2D decal;     // the backdrop: a dark blue-green fog
uniform sampler2D light;     // the glow, projected from the light
uniform sampler2D texture2;  // the wall
uniform float alpha2;

varying vec4 poolCoord;
varying vec2 fogCoord;
varying float poolLight;

void main() {
    vec3 wall = texture2D(texture2, gl_TexCoord[0].xy).rgb;
    vec3 pool = vec3(0.0);
    if (poolCoord.w > 0.0) pool = texture2DProj(light, poolCoord).rgb;
    vec3 fog = texture2D(decal, fogCoord).rgb;
    vec3 colour = wall * (pool * poolLight + alpha2 * (1.0 + 6.0 * fog));
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
