#version 120
// Rock of the heart's shell, fragment stage: stone under a cold light that ripples through the
// projected caustics, with seams of ember glowing between the plates and brightening with each
// beat.
uniform sampler2D decal;  // stone
uniform sampler2D light;  // caustics, projected from the light

varying vec4 lightCoord;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;
varying vec3 rock;
varying vec2 pulse;

void main() {
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    vec3 e = normalize(toEye);
    vec3 stone = texture2D(decal, gl_TexCoord[0].xy * 2.0).rgb;
    vec3 ripple = vec3(0.5);
    if (lightCoord.w > 0.0) {
        vec2 at = lightCoord.xy / lightCoord.w * 3.0 + vec2(0.03 * pulse.x, 0.02 * pulse.x);
        ripple = texture2D(light, at).rgb;
    }
    float diffuse = max(dot(n, l), 0.0);
    float rim = pow(1.0 - max(dot(n, e), 0.0), 3.0);
    vec3 colour = stone * (0.12 + diffuse * (0.45 + 0.8 * ripple)) * vec3(0.75, 0.8, 0.95);

    float seam = sin(rock.x * 3.1 + sin(rock.y * 2.3) * 1.8) * sin(rock.y * 2.7 + rock.z * 1.9);
    float ember = smoothstep(0.12, 0.0, abs(seam)) * (0.35 + 0.65 * pulse.y);
    colour += ember * vec3(1.0, 0.35, 0.1) + 0.15 * rim * vec3(0.4, 0.5, 0.8);
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
