// The lit mesh pass and the shadow map pass.
#include "engine/render/detail/Shaders.h"

namespace detail::shaders {

const char* const SceneVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aBaseColor;
layout(location = 7) in vec4 aEmission;

uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;  // world units

out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
out vec3 vShadowCoord;
flat out float vFlags;

void main() {
    vec4 local = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aModel0, local), dot(aModel1, local), dot(aModel2, local));
    // Normals go through the cofactor matrix (the inverse transpose up to scale), so squashed
    // and stretched shapes still light correctly; the sign of the determinant undoes a mirror.
    vec3 c0 = vec3(aModel0.x, aModel1.x, aModel2.x);
    vec3 c1 = vec3(aModel0.y, aModel1.y, aModel2.y);
    vec3 c2 = vec3(aModel0.z, aModel1.z, aModel2.z);
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float mirror = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vec3 normal = normalize(cofactor * aNormal) * mirror;

    vWorldPosition = world;
    vNormal = normal;
    vColor = aBaseColor * aColor;
    vEmission = aEmission.rgb;
    vFlags = aEmission.a;
    // Normal offset: look the shadow up a little off the surface, which keeps lit faces free of
    // acne without the large depth bias that would lift shadows off their casters.
    vec4 shadow = uLightViewProjection * vec4(world + normal * uShadowNormalOffset, 1.0);
    vShadowCoord = shadow.xyz * 0.5 + 0.5;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// GLSL ES gives fragment floats and sampler2DShadow no default precision, so both are declared.
// Bit 1 of the flags skips lighting and bit 2 enables the shadow lookup; fog applies either way.
// Points outside the shadow map count as lit, and at 0.03 from its border the fade is 0.5, so a
// fully shadowed point reads 0.5. Light wraps past the terminator: facing 0 gives 0.15 / 1.15 =
// 0.13, eased to about 0.09. Shoulder maps 1.0 to about 0.93 and stays below 1. Colour leaves
// multiplied by alpha, after the display curve, so blending must expect premultiplied colour.
const char* const SceneFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;

in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
in vec3 vShadowCoord;
flat in float vFlags;

uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPosition;
uniform vec3 uToSun;          // unit, towards the sun
uniform vec3 uSunLight;       // linear colour x intensity
uniform vec3 uAmbientSky;     // linear, x intensity
uniform vec3 uAmbientGround;  // linear, x intensity
uniform vec3 uSky;            // linear fog colour
uniform vec4 uFog;            // start, 1 / (end - start), max amount, rim strength
uniform vec4 uShadow;         // strength, texel (uv), on (1 / 0), alpha used (1 / 0)

out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
// A soft shoulder above Knee instead of a hard clip, so a saturated colour in full sun keeps
// its shading instead of flattening to one value.
const float Knee = 0.8;
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - Knee, 0.0);
    return min(c, vec3(Knee)) + (1.0 - Knee) * (1.0 - exp(-over / (1.0 - Knee)));
}
vec3 ToDisplay(vec3 c) { return pow(clamp(Shoulder(c), 0.0, 1.0), vec3(1.0 / 2.2)); }

// 3 x 3 taps of the hardware's 2 x 2 comparison filter: a soft edge about four texels wide.
float SunVisibility() {
    vec3 c = vShadowCoord;
    if (uShadow.z < 0.5 || c.z >= 1.0) return 1.0;
    vec2 border = min(c.xy, 1.0 - c.xy);
    if (min(border.x, border.y) <= 0.0) return 1.0;
    float texel = uShadow.y;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            lit += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * texel * 1.25, c.z));
        }
    }
    lit /= 9.0;
    // Fade out towards the map's border so the shadow ends softly at the shadow distance.
    float fade = smoothstep(0.0, 0.06, min(border.x, border.y));
    return mix(1.0, lit, fade);
}

void main() {
    int flags = int(vFlags + 0.5);
    bool unlit = (flags & 1) != 0;
    bool receivesShadow = (flags & 2) != 0;
    vec3 albedo = ToLinear(vColor.rgb);
    vec3 emission = ToLinear(vEmission);
    vec3 color;
    if (unlit) {
        color = albedo + emission;
    } else {
        vec3 n = normalize(vNormal);
        vec3 toEye = normalize(uCameraPosition - vWorldPosition);
        float facing = dot(n, uToSun);
        // Wrapped, eased light: faces step clearly from top to side to back, the terminator
        // stays soft, and nothing turns black.
        float sun = clamp((facing + 0.15) / 1.15, 0.0, 1.0);
        sun = mix(sun, sun * sun * (3.0 - 2.0 * sun), 0.5);
        float visibility = receivesShadow ? SunVisibility() : 1.0;
        sun *= mix(1.0, visibility, uShadow.x);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        // Soft rim on silhouettes, stronger on upward faces, so shapes separate from the ground.
        float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * uFog.w * (0.6 + 0.4 * max(n.y, 0.0));
        color = albedo * (ambient + uSunLight * sun) + rim * (uAmbientSky + uSunLight * 0.25) + emission;
    }
    float eyeDistance = length(vWorldPosition - uCameraPosition);
    float fog = clamp((eyeDistance - uFog.x) * uFog.y, 0.0, 1.0);
    color = mix(color, uSky, fog * fog * (3.0 - 2.0 * fog) * uFog.z);
    float alpha = uShadow.w > 0.5 ? vColor.a : 1.0;
    fragColor = vec4(ToDisplay(color) * alpha, alpha);
}
)";

// World positions are computed exactly as in SceneVertex; change both together, or shadows drift
// off their casters. The attribute locations match too, gaps included, so the same vertex and
// instance layout serves both passes. The normal offset is deliberately absent, since it moves
// only the lookup point and not the stored depth. Clip depth from -1 to 1 lands in the map as 0 to
// 1 under the default depth range, which is what the 0.5 scale and bias on vShadowCoord reproduce.
const char* const ShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;

uniform mat4 uLightViewProjection;

void main() {
    vec4 local = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aModel0, local), dot(aModel1, local), dot(aModel2, local));
    gl_Position = uLightViewProjection * vec4(world, 1.0);
}
)";

// The body is empty because the rasteriser writes depth by itself, yet an ES 3.00 program needs a
// fragment stage to link. Nothing is discarded and no alpha is read, so a translucent mesh drawn
// with it casts as solid a shadow as an opaque one.
const char* const ShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

}  // namespace detail::shaders
