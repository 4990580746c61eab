#version 120
// The mirror, fragment stage (after the bath hall's vertex stage): a silvered surface that
// shows the room mostly by reflection; "alpha2" drives its light: 0 is its steady look, a
// negative value darkens it (its lamps flicker off) and values up to 1.6 brighten it.
uniform sampler2D decal;     // the light's spot
uniform sampler2D light;     // what the mirror reflects, as an environment map
uniform sampler2D texture2;  // the silvering: streaks and wear
uniform float alpha2;

varying vec4 spotCoord;
varying vec3 normal;
varying vec3 toEye;
varying vec3 toLight;

void main() {
    vec3 n = normalize(normal);
    vec3 e = normalize(toEye);
    vec3 silver = texture2D(texture2, gl_TexCoord[0].xy).rgb;
    vec3 spot = vec3(0.0);
    if (spotCoord.w > 0.0) spot = texture2DProj(decal, spotCoord).rgb;

    vec3 r = reflect(-e, n);
    vec2 around = 0.5 + 0.5 * r.xz;
    vec3 room = texture2D(light, around).rgb;

    float lamp = max(1.0 + 0.6 * alpha2, 0.05);
    vec3 colour = (room * 1.8 * silver + 0.6 * spot * silver) * lamp;
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
