// Camera-facing particles. Every look is drawn from distance functions in the quad's own
// coordinates (-1..1), so no textures are needed and edges stay smooth at any size. Output is
// premultiplied; looks that add light write zero alpha, which makes them additive.
#include "engine/render/detail/Shaders.h"

namespace detail::shaders {

// Holds the two GLSL stages that InitializeParticles links into the particle program. The vertex
// stage builds a quad facing the camera from one instance, and the fragment stage picks a drawing
// by look number. Solid looks output colour times alpha, while the glowing ones put their
// brightness in the colour and leave alpha at zero. Both kinds rely on the blend function
// DrawParticles sets, and the look numbers must match those it packs into the instance.
const char* const ParticleVertex = R"(#version 300 es
layout(location = 0) in vec4 aCenterSize;  // world centre, world size
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aLook;        // look, rotation (radians)

uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;

out vec2 vUv;
out vec4 vColor;
flat out int vLook;
flat out float vSeed;

void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    float c = cos(aLook.y);
    float s = sin(aLook.y);
    vec2 turned = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y);
    vec3 world = aCenterSize.xyz + (uCameraRight * turned.x + uCameraUp * turned.y) * (aCenterSize.w * 0.5);
    vUv = corner;
    vColor = aColor;
    vLook = int(aLook.x + 0.5);
    vSeed = aLook.y;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Cover divides by how much the distance changes over a pixel, so edges stay equally sharp at
// every size; the 1e-4 floor prevents dividing by zero. HeartAt shifts by 0.55, half the heart's
// height, to centre it, and multiplies by size to undo the scaling of the distance. Arc keeps the
// part of a ring where keep is not negative: the smile passes -(p.y + 0.12), which leaves what
// lies below y = -0.12, and the frown keeps the top of a lower circle.
const char* const ParticleFragment = R"(#version 300 es
precision highp float;

in vec2 vUv;
in vec4 vColor;
flat in int vLook;
flat in float vSeed;

out vec4 fragColor;

const int SoftPuff = 0;
const int Smoke = 1;
const int Spark = 2;
const int Sparkle = 3;
const int Confetti = 4;
const int Heart = 5;
const int FaceHappy = 6;
const int FaceSad = 7;
const int FaceAngry = 8;
const int FaceSurprised = 9;
const int FaceLove = 10;

const vec3 Ink = vec3(0.22, 0.14, 0.12);
const vec3 LoveRed = vec3(0.93, 0.20, 0.30);

// Coverage of the inside of a distance (negative inside), smoothed over one screen pixel.
float Cover(float d) {
    float w = max(fwidth(d), 1e-4);
    return clamp(0.5 - d / w, 0.0, 1.0);
}

float Dot2(vec2 v) { return dot(v, v); }

// Heart with its tip at the origin, about 1.1 tall.
float HeartShape(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return sqrt(Dot2(p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
    return sqrt(min(Dot2(p - vec2(0.0, 1.0)), Dot2(p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}

float HeartAt(vec2 p, vec2 centre, float size) {
    return HeartShape((p - centre) / size + vec2(0.0, 0.55)) * size;
}

float Box(vec2 p, vec2 halfSize) {
    vec2 d = abs(p) - halfSize;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

// A band along a circle of radius r round c, width w, kept where keep >= 0.
float Arc(vec2 p, vec2 c, float r, float w, float keep) {
    return max(abs(length(p - c) - r) - w, -keep);
}

vec4 Face(vec2 p, int look) {
    vec3 skin = vColor.rgb;
    if (look == FaceAngry) skin = mix(skin, vec3(0.95, 0.32, 0.22), 0.45);
    float disc = length(p) - 0.92;
    // Shade the lower half a little so the face reads as a ball.
    vec3 color = skin * (0.88 + 0.12 * clamp(p.y + 0.6, 0.0, 1.0));
    color = mix(color, vec3(1.0), 0.35 * Cover(length(p - vec2(-0.35, 0.45)) - 0.16));
    float ink = Cover(abs(disc) - 0.06);
    vec2 eyeL = vec2(-0.32, 0.18);
    vec2 eyeR = vec2(0.32, 0.18);
    if (look == FaceLove) {
        float hearts = min(HeartAt(p, eyeL, 0.3), HeartAt(p, eyeR, 0.3));
        color = mix(color, LoveRed, Cover(hearts));
    } else {
        float eyeSize = look == FaceSurprised ? 0.14 : 0.11;
        ink = max(ink, Cover(min(length(p - eyeL), length(p - eyeR)) - eyeSize));
    }
    if (look == FaceHappy || look == FaceLove) {
        ink = max(ink, Cover(Arc(p, vec2(0.0, 0.05), 0.48, 0.065, -(p.y + 0.12))));
    } else if (look == FaceSad) {
        ink = max(ink, Cover(Arc(p, vec2(0.0, -0.78), 0.42, 0.065, p.y + 0.5)));
        color = mix(color, vec3(0.45, 0.75, 1.0), Cover(length((p - vec2(0.34, -0.05)) * vec2(1.4, 1.0)) - 0.1));
    } else if (look == FaceAngry) {
        ink = max(ink, Cover(Arc(p, vec2(0.0, -0.82), 0.42, 0.065, p.y + 0.52)));
        vec2 q = vec2(abs(p.x), p.y);
        float brow = Box(mat2(0.94, -0.34, 0.34, 0.94) * (q - vec2(0.3, 0.42)), vec2(0.2, 0.05));
        ink = max(ink, Cover(brow));
    } else if (look == FaceSurprised) {
        ink = max(ink, Cover(abs(length((p - vec2(0.0, -0.36)) * vec2(1.0, 0.8)) - 0.16) - 0.06));
    }
    color = mix(color, Ink, ink);
    float alpha = Cover(disc - 0.06) * vColor.a;
    return vec4(color * alpha, alpha);
}

void main() {
    vec2 p = vUv;
    float r = length(p);
    vec4 result = vec4(0.0);
    if (vLook == SoftPuff) {
        float a = smoothstep(1.0, 0.25, r) * vColor.a;
        vec3 color = vColor.rgb * (0.9 + 0.15 * p.y);
        result = vec4(color * a, a);
    } else if (vLook == Smoke) {
        // A cartoon cloud: a few soft blobs round the middle, placed by the particle's turn.
        float a = smoothstep(0.62, 0.2, length(p - vec2(0.0, -0.12)));
        for (int i = 0; i < 4; ++i) {
            float angle = vSeed + float(i) * 1.57 + 0.4 * sin(vSeed * 3.0 + float(i));
            vec2 centre = vec2(cos(angle), sin(angle)) * 0.42;
            a = max(a, smoothstep(0.5, 0.15, length(p - centre)));
        }
        a *= 0.9 * vColor.a;
        vec3 color = vColor.rgb * (0.82 + 0.22 * clamp(p.y + 0.5, 0.0, 1.0));
        result = vec4(color * a, a);
    } else if (vLook == Spark) {
        float glow = exp(-r * r * 6.0) + 0.6 * exp(-r * r * 40.0);
        result = vec4(vColor.rgb * glow * vColor.a, 0.0);
    } else if (vLook == Sparkle) {
        float rays = max(0.0, 1.0 - 14.0 * abs(p.x * p.y)) * max(0.0, 1.0 - r);
        float glow = clamp(rays + exp(-r * r * 18.0), 0.0, 1.0);
        result = vec4(vColor.rgb * glow * vColor.a, 0.0);
    } else if (vLook == Confetti) {
        float a = Cover(Box(p, vec2(0.42, 0.8))) * vColor.a;
        vec3 color = vColor.rgb * (0.8 + 0.3 * (p.x * 0.5 + 0.5));
        result = vec4(color * a, a);
    } else if (vLook == Heart) {
        float d = HeartAt(p, vec2(0.0, 0.0), 1.55);
        vec3 color = vColor.rgb * (0.85 + 0.2 * p.y);
        color = mix(color, vec3(1.0), 0.4 * Cover(length(p - vec2(-0.35, 0.4)) - 0.15));
        float a = Cover(d) * vColor.a;
        result = vec4(color * a, a);
    } else {
        result = Face(p, vLook);
    }
    if (result.a <= 0.0 && dot(result.rgb, vec3(1.0)) <= 0.0) discard;
    fragColor = result;
}
)";

}  // namespace detail::shaders
