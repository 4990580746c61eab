#version 120
// Water surface, fragment stage: moonlit water under the night sky. Three trains of waves give
// the surface its slope; the slope shifts where each point looks into the mirrored picture, so
// the reflections of the moon, the sky and the silhouettes break into ripples. The sharp mirror
// and its blurred copy are mixed (the water calms and clears as the scene goes on), and the
// angle of view decides how much the water reflects over its own dark colour.
uniform sampler2D decal;     // the mirrored picture, blurred (same corner as the sharp one)
uniform sampler2D light;     // the mirrored picture, sharp: the pass target
uniform sampler2D texture2;  // the water's own map
uniform float alpha2;        // grows with the scene's time: how sharp the mirror is
uniform vec3 res;            // the share of the 2048-texel targets the picture fills

varying vec4 clipPosition;
varying vec2 surface;
varying vec3 toEye;
varying vec3 waves;

// The mirrored picture is drawn with a 75-degree view, the water with 65 degrees: a point of the
// water's screen lies this much nearer the centre of the mirrored picture.
const float MIRROR_ZOOM = 0.83024;

void main() {
    float phase = waves.x;
    // Shorter wavelengths give finer ripples; the wavelength may pass through zero.
    float k = 1.0 / (0.45 + abs(waves.y));
    float amplitude = waves.z;

    float distance = length(toEye);
    // Far off, ripples finer than a pixel would only flicker: each train fades out there.
    float fine = 0.04 * k * distance;
    vec2 d1 = vec2(0.8, 0.6);
    vec2 d2 = vec2(-0.5, 0.866);
    vec2 d3 = vec2(0.28, -0.96);
    vec2 slope = d1 * (cos(dot(surface, d1) * 2.1 * k + 1.3 * phase) / (1.0 + 2.1 * fine)) +
                 d2 * (0.6 * cos(dot(surface, d2) * 3.4 * k + 1.9 * phase) / (1.0 + 3.4 * fine)) +
                 d3 * (0.35 * cos(dot(surface, d3) * 6.3 * k + 2.6 * phase) / (1.0 + 6.3 * fine));

    vec2 ndc = clipPosition.xy / clipPosition.w;
    vec2 ripple = slope * amplitude * (0.5 / (1.0 + 0.08 * distance));
    vec2 uv = (ndc * MIRROR_ZOOM * 0.5 + 0.5 + ripple) * res.xy;
    uv = clamp(uv, vec2(0.0), res.xy - vec2(1.0 / 2048.0));

    vec3 sharp = texture2D(light, uv).rgb;
    vec3 blurred = texture2D(decal, uv).rgb;
    float clear = mix(0.35, 0.85, clamp(alpha2 * 0.8, 0.0, 1.0));
    vec3 reflection = mix(blurred, sharp, clear);

    // More reflection at a grazing view; the ripples tilt the surface toward or away from it.
    vec3 view = normalize(toEye);
    vec3 normal = normalize(vec3(-0.35 * amplitude * slope, 1.0));
    float facing = clamp(dot(view, normal), 0.0, 1.0);
    float away = 1.0 - facing;
    float fresnel = 0.3 + 0.7 * away * away * away;

    vec3 body = texture2D(texture2, gl_TexCoord[0].xy).rgb * 0.55;
    gl_FragColor = vec4(mix(body, reflection, fresnel), 1.0);
}
