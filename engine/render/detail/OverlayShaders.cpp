// The screen overlay: rounded rectangles, procedural sprites and text, all one instanced quad
// per item (per glyph for text) in one draw, so the order given is the order drawn.
#include "engine/render/detail/Shaders.h"

namespace detail::shaders {

// Holds the two GLSL stages that InitializeOverlay links into the overlay program. The vertex
// stage expands one instance into a quad and hands on positions in pixels, measured from the
// rectangle's centre. The fragment stage branches on the mode: glyphs take their distance from the
// atlas, while sprites and rectangles compute theirs from formulas. Each branch turns distance
// into coverage about one pixel wide and ends in a premultiplied colour, which the blend function
// set by DrawOverlay expects. Attribute locations, mode numbers and sprite numbers are shared with
// the C++ side by value, so both must change together.
const char* const OverlayVertex = R"(#version 300 es
layout(location = 0) in vec4 aRect;     // min xy, max xy (pixels)
layout(location = 1) in vec4 aUv;       // atlas uv at min, at max
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;  // outline colour
layout(location = 4) in vec4 aParams;   // mode, then per mode (see the fragment shader)

uniform vec2 uViewportPixels;

out vec2 vLocal;      // pixels from the rectangle's centre
out vec2 vHalfSize;   // pixels
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
flat out vec4 vParams;
flat out vec4 vShape;  // sprites: their proportions (the uv slot, unused by them)

void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 pixels = mix(aRect.xy, aRect.zw, corner);
    vHalfSize = (aRect.zw - aRect.xy) * 0.5;
    vLocal = pixels - (aRect.xy + aRect.zw) * 0.5;
    vUv = mix(aUv.xy, aUv.zw, corner);
    vColor = aColor;
    vOutline = aOutline;
    vParams = aParams;
    vShape = aUv;
    gl_Position = vec4(pixels / uViewportPixels * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Distances are negative inside a shape, and Cover expects them in pixels: -0.5 gives 1, 0 gives
// 0.5 and 0.5 gives 0. RoundedBox limits the radius to the shorter half side, so a radius of 50 on
// a 40 by 20 rectangle becomes 10 and yields a capsule. Segment and RightOf divide by the length
// between their two points, so those must differ. Taking the max of RightOf over the edges of a
// counter-clockwise polygon gives its inside; min joins shapes and max intersects them. Over needs
// premultiplied inputs, with the upper layer first.
const char* const OverlayFragment = R"(#version 300 es
precision highp float;

in vec2 vLocal;
in vec2 vHalfSize;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
flat in vec4 vParams;
flat in vec4 vShape;

uniform sampler2D uAtlas;
uniform float uAtlasOnEdge;  // atlas value on a glyph's edge

out vec4 fragColor;

const int ModeRect = 0;     // params: corner radius, outline width
const int ModeSprite = 1;   // params: sprite, rotation (radians)
const int ModeGlyph = 2;    // params: screen pixels per atlas unit, outline width

const int SpriteCircle = 1;
const int SpriteGear = 2;
const int SpriteBanknote = 3;
const int SpriteCoin = 4;
const int SpriteStar = 5;
const int SpriteCheck = 6;
const int SpriteArrow = 7;
const int SpriteVehicle = 8;
const int SpriteSpeaker = 9;
const int SpriteSpeakerOff = 10;

// Coverage of the inside of a distance in pixels (negative inside).
float Cover(float dPixels) { return clamp(0.5 - dPixels, 0.0, 1.0); }

float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    radius = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

float Star5(vec2 p, float r, float inner) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = inner * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

// Signed distance to the right of the line a -> b (outside a counter-clockwise polygon).
float RightOf(vec2 p, vec2 a, vec2 b) {
    vec2 e = normalize(b - a);
    return (p.x - a.x) * e.y - (p.y - a.y) * e.x;
}

// Premultiplied a over b.
vec4 Over(vec4 a, vec4 b) { return a + b * (1.0 - a.a); }
vec4 Paint(vec3 color, float coverage) { return vec4(color, 1.0) * coverage; }

// Sprites in units where the shorter half side is 1; unit is one pixel in those units.
vec4 Sprite(int sprite, vec2 p, vec2 halfUnits, float unit) {
    vec3 tint = vColor.rgb;
    vec3 dark = tint * 0.62;
    vec3 light = mix(tint, vec3(1.0), 0.45);
    if (sprite == SpriteCircle) {
        return Paint(tint, Cover((length(p) - 0.96) / unit));
    }
    if (sprite == SpriteGear) {
        float angle = atan(p.y, p.x);
        float tooth = clamp(cos(angle * 8.0) * 2.2 + 0.4, -1.0, 1.0) * 0.5 + 0.5;
        float outer = length(p) - (0.74 + 0.22 * tooth);
        float body = max(outer, 0.34 - length(p));
        return Paint(tint, Cover(body / unit));
    }
    if (sprite == SpriteBanknote) {
        float note = RoundedBox(p, halfUnits * 0.96, 0.16);
        float frame = abs(RoundedBox(p, halfUnits * 0.96 - 0.2, 0.1)) - 0.05;
        float seal = length(p) - 0.42 * min(halfUnits.x, halfUnits.y);
        float sealRing = abs(seal + 0.06) - 0.05;
        vec4 color = Paint(tint, Cover(note / unit));
        color = Over(Paint(light, Cover(frame / unit) * color.a), color);
        color = Over(Paint(dark, Cover(seal / unit)), color);
        color = Over(Paint(light, Cover(sealRing / unit)), color);
        return color;
    }
    if (sprite == SpriteCoin) {
        float r = length(p);
        vec4 color = Paint(dark, Cover((r - 0.96) / unit));
        color = Over(Paint(tint, Cover((r - 0.8) / unit)), color);
        color = Over(Paint(light, Cover((abs(r - 0.62) - 0.05) / unit)), color);
        float mark = Star5(p, 0.34, 0.45);
        color = Over(Paint(dark, Cover(mark / unit)), color);
        return color;
    }
    if (sprite == SpriteStar) {
        return Paint(tint, Cover(Star5(p, 0.98, 0.45) / unit));
    }
    if (sprite == SpriteCheck) {
        float d = min(Segment(p, vec2(-0.62, 0.02), vec2(-0.18, -0.46)), Segment(p, vec2(-0.18, -0.46), vec2(0.68, 0.5)));
        return Paint(tint, Cover((d - 0.17) / unit));
    }
    if (sprite == SpriteArrow) {
        // Tip at the bottom; everything within 0.97 of the centre, so a turn never clips it.
        vec2 tip = vec2(0.0, -0.84);
        vec2 right = vec2(0.66, -0.08);
        vec2 left = vec2(-0.66, -0.08);
        float head = max(max(RightOf(p, tip, right), RightOf(p, right, left)), RightOf(p, left, tip));
        float shaft = RoundedBox(p - vec2(0.0, 0.33), vec2(0.25, 0.45), 0.07);
        float body = min(head, shaft);
        vec4 color = Paint(tint, Cover(body / unit));
        return Over(color, Paint(vec3(1.0), Cover((body - 0.1) / unit)));
    }
    if (sprite == SpriteVehicle) {
        // Side view across the whole width (x in -1..1 whatever the rect's shape), standing on
        // y = -0.5; uv holds the shape.
        float across = max(halfUnits.x, 1.0);
        p /= across;
        unit /= across;
        vec4 shape = vShape;
        float cabin = shape.x > 0.0 ? clamp(shape.x, 0.3, 0.7) : 0.5;
        float bodyRatio = shape.y > 0.0 ? clamp(shape.y, 0.1, 0.25) : 0.17;
        float roofRatio = shape.z > 0.0 ? clamp(shape.z, 0.6, 1.6) : 1.0;
        vec3 accent = vOutline.a > 0.0 ? vOutline.rgb : light;
        float halfLength = 0.94;
        float bodyHalf = bodyRatio * 2.0 * halfLength * 0.5 + 0.06;
        float wheelR = 0.2;
        float groundY = -0.5;
        float bodyY = groundY + wheelR + bodyHalf - 0.08;
        float body = RoundedBox(p - vec2(0.0, bodyY), vec2(halfLength, bodyHalf), 0.12);
        float roofH = bodyHalf * 2.0 * roofRatio * 0.62;
        float cabinHalf = cabin * halfLength;
        float cabinX = -0.08;
        float top = bodyY + bodyHalf;
        // A cabin leaning back at the front: a box cut by a slanted windscreen.
        float cabinBox = RoundedBox(p - vec2(cabinX, top + roofH * 0.5), vec2(cabinHalf, roofH * 0.5 + 0.02), 0.08);
        float screen = RightOf(p, vec2(cabinX + cabinHalf - roofH * 0.7, top + roofH), vec2(cabinX + cabinHalf + 0.05, top));
        float cabinShape = max(cabinBox, -screen);
        float window = max(RoundedBox(p - vec2(cabinX, top + roofH * 0.45), vec2(cabinHalf - 0.1, roofH * 0.5 - 0.07), 0.05),
                           -screen + 0.07);
        float stripe = RoundedBox(p - vec2(0.0, bodyY + bodyHalf * 0.15), vec2(halfLength - 0.06, 0.035), 0.02);
        float wing = shape.w > 0.5
                         ? min(RoundedBox(p - vec2(-halfLength + 0.14, top + 0.13), vec2(0.16, 0.03), 0.02),
                               RoundedBox(p - vec2(-halfLength + 0.16, top + 0.06), vec2(0.025, 0.07), 0.01))
                         : 1e3;
        vec4 color = Paint(tint, Cover(min(body, cabinShape) / unit));
        color = Over(Paint(mix(vec3(0.62, 0.82, 0.95), vec3(1.0), 0.2), Cover(window / unit)), color);
        color = Over(Paint(accent, Cover(stripe / unit)), color);
        color = Over(Paint(accent, Cover(wing / unit)), color);
        for (int i = 0; i < 2; ++i) {
            vec2 hub = vec2(i == 0 ? -0.56 : 0.56, groundY + wheelR);
            color = Over(Paint(vec3(0.16, 0.16, 0.19), Cover((length(p - hub) - wheelR) / unit)), color);
            color = Over(Paint(vec3(0.85, 0.86, 0.9), Cover((length(p - hub) - wheelR * 0.45) / unit)), color);
        }
        return color;
    }
    if (sprite == SpriteSpeaker || sprite == SpriteSpeakerOff) {
        // The box and its cone on the left half; waves (or a cross) on the right.
        float box = RoundedBox(p - vec2(-0.55, 0.0), vec2(0.15, 0.2), 0.04);
        float cone = max(max(-0.42 - p.x, p.x + 0.05), (abs(p.y) - (0.2 + (p.x + 0.42) * 0.95)) * 0.72);
        float body = min(box, cone);
        float marks;
        if (sprite == SpriteSpeaker) {
            vec2 w = p - vec2(-0.05, 0.0);
            float r = length(w);
            float inArc = max(abs(atan(w.y, max(w.x, 1e-4))) - 0.8, -w.x);
            marks = min(max(abs(r - 0.3) - 0.06, inArc), max(abs(r - 0.55) - 0.06, inArc));
        } else {
            vec2 c = p - vec2(0.45, 0.0);
            marks = min(Segment(c, vec2(-0.2, -0.2), vec2(0.2, 0.2)), Segment(c, vec2(-0.2, 0.2), vec2(0.2, -0.2))) - 0.07;
        }
        return Paint(tint, Cover(min(body, marks) / unit));
    }
    return vec4(0.0);
}

void main() {
    int mode = int(vParams.x + 0.5);
    vec4 result;
    if (mode == ModeGlyph) {
        float d = (texture(uAtlas, vUv).r - uAtlasOnEdge) * vParams.y;  // pixels, positive inside
        float fill = clamp(d + 0.5, 0.0, 1.0);
        result = vec4(vColor.rgb * vColor.a, vColor.a) * fill;
        if (vParams.z > 0.0) {
            float ring = clamp(d + vParams.z + 0.5, 0.0, 1.0);
            result = Over(result, vec4(vOutline.rgb * vOutline.a, vOutline.a) * ring);
        }
    } else if (mode == ModeSprite) {
        float c = cos(vParams.z);
        float s = sin(vParams.z);
        vec2 p = mat2(c, -s, s, c) * vLocal;  // turns the picture counter-clockwise by the angle
        float scale = min(vHalfSize.x, vHalfSize.y);
        result = Sprite(int(vParams.y + 0.5), p / scale, vHalfSize / scale, 1.0 / scale) * vColor.a;
    } else {
        float d = RoundedBox(vLocal, vHalfSize, vParams.y);
        float inside = Cover(d);
        result = vec4(vColor.rgb * vColor.a, vColor.a) * inside;
        if (vParams.z > 0.0) {
            float band = Cover(-(d + vParams.z)) * inside;
            vec4 outline = vec4(vOutline.rgb * vOutline.a, vOutline.a) * band;
            result = outline + result * (1.0 - band);
        }
    }
    if (result.a <= 0.0) discard;
    fragColor = result;
}
)";

}  // namespace detail::shaders
