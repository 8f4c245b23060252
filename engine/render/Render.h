#pragma once
// Render — meshes, materials and the renderers that place them in the scene; the draw list
// built from a scene on the CPU; the GLES 3.0 renderer that draws it with one sun, its shadow,
// sky, fog, particles and the screen overlay; a headless context for screenshots (desktop).
//
//   // once, with a GL context current (a window's, or an OffscreenContext)
//   GlRenderer renderer;
//   if (RenderResult r = renderer.Initialize(); !r) log.Error(r.error);
//
//   // content: a mesh and a material, shared by every object that looks the same
//   auto crate = Mesh::RoundedBox({1, 1, 1}, 0.1f, 2);
//   auto orange = Material::Create({1.0f, 0.55f, 0.1f, 1.0f});
//   MeshRenderer& look = box.AddComponent<MeshRenderer>();
//   look.mesh = crate;
//   look.material = orange;
//   orange->emissionColor = {1, 0.4f, 0, 1};
//   orange->EnableKeyword("_EMISSION");                    // glows while the keyword is on
//   BoundingBox where = look.bounds();                     // world box around the object
//   scene.Service<RenderSystem>().environment.sunDirection = {0.3f, -1, 0.5f};
//
//   // particles and the overlay: plain arrays that the effects and the UI fill every frame
//   particles[0] = {{0, 2, 0}, 0.8f, {1, 0.85f, 0.2f, 1}, BillboardLook::FaceHappy};
//   OverlayItem& label = overlay[0];
//   label.kind = OverlayItem::Text;
//   label.text = "1,250";
//   glm::vec2 sizePixels = MeasureText(label.text, label.fontSizePixels);   // for layout
//
//   // every frame, after scene.RunFrame() (the camera brain has placed the main camera)
//   BuildDrawList(scene, drawList);                        // CPU only; reuses its storage
//   renderer.Render(drawList, particles, overlay);         // into the bound framebuffer
//
//   // a screenshot without a window (desktop builds)
//   OffscreenContext offscreen;
//   if (RenderResult r = offscreen.Create(256, 256); !r) { /* no EGL here: r.error says why */ }
//   ... BuildDrawList, renderer.Render ...
//   offscreen.ReadPixels(pixels);                          // RGBA8, top row first
//   WritePng("shot.png", 256, 256, pixels.data());
//
// Contents, top to bottom:
//   RenderResult          what an operation that meets the outside world did
//   BoundingBox           an axis-aligned box
//   Mesh                  triangles, built by the shape makers or at run time
//   Material              colour, emission (keyword "_EMISSION"), unlit, transparent
//   MeshRenderer          component drawing a mesh with a material at its object
//   Environment           sun, sky, ambient, fog and shadow settings of a scene
//   RenderSystem          the scene's service: live renderers and the environment
//   DrawList              what one frame draws, sorted into batches; BuildDrawList
//   BillboardParticle     one camera-facing particle and its looks
//   OverlayItem           one rounded rectangle, sprite or text label in screen pixels
//   Font, MeasureText     text metrics for layout; assets found on disk
//   GlRenderer            draws a frame; RenderStats
//   OffscreenContext      headless GL context and framebuffer; WritePng (desktop only)
//
// Conventions:
//   - World: x right, y up, z away from the viewer (left-handed). Triangles wind clockwise seen
//     from their front: cross(b - a, c - a) points out of the front face.
//   - Colours are in display (sRGB) space, 0..1; the scene is lit in linear space and written
//     back to display space. Overlay and particle colours are used as given.
//   - Screen pixels have their origin at the bottom-left, as Input and Camera use them.
//   - Only renderers that are enabled on objects active in the hierarchy of a running scene draw.
//   - Steady frames do not allocate: the draw list, the renderer's buffers and the text layout
//     keep their storage. A mesh changed by SetData re-uses its storage when it fits.
//   - Cost of a frame on the GPU side: one instanced draw per batch (renderers sharing a mesh
//     share a batch, whatever their materials: colour and emission travel per instance), one
//     per shadow caster batch, one for all particles, one for the whole overlay; four programs.
//   - The renderer sets every GL state it relies on at the start of each pass, and leaves
//     them as they fall.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

class RenderSystem;
class DrawList;
namespace detail {
class FontAtlas;
struct GlRendererState;
struct OffscreenState;
}  // namespace detail

// ---- RenderResult -------------------------------------------------------------------------------

// What an operation that touches files or the GL driver did. Look at it: false means error says why.
struct [[nodiscard]] RenderResult {
    bool ok = true;     // it worked
    std::string error;  // what went wrong, for the log; empty when ok

    explicit operator bool() const { return ok; }
    static RenderResult Failure(std::string why) { return {false, std::move(why)}; }
};

// ---- BoundingBox --------------------------------------------------------------------------------

// An axis-aligned box, in world units (or a mesh's local units).
struct BoundingBox {
    glm::vec3 min{0.0f};  // lowest corner
    glm::vec3 max{0.0f};  // highest corner

    glm::vec3 center() const { return (min + max) * 0.5f; }   // middle point
    glm::vec3 size() const { return max - min; }              // edge lengths
    glm::vec3 extents() const { return (max - min) * 0.5f; }  // half the edge lengths
    bool Contains(glm::vec3 point) const;                     // inside or on the surface
    bool Intersects(const BoundingBox& other) const;          // overlapping or touching
    void Encapsulate(glm::vec3 point);                        // grows to hold point
    BoundingBox Transformed(const glm::mat4& matrix) const;   // the box around this one moved by matrix
};

// ---- Mesh ---------------------------------------------------------------------------------------

// Triangles: positions, normals, optional per-vertex colours (multiplied with the material's
// colour) and indices. Shared between renderers through std::shared_ptr. Every shape maker
// centres its shape on the origin (the plane lies at y = 0) with y up.
//
// The mesh keeps one compact copy of its data, laid out as the renderer sends it to the GPU
// (MeshVertex: the position as floats, the normal as 16-bit fractions, the colour as bytes;
// indices of 16 bits while the vertices fit): the CPU copy a headless run holds, and the one a
// screenshot or a window draws from. Read back, a normal is within 1/32767 a component of the
// one given, a colour the nearest of 256 steps.
struct MeshVertex {
    glm::vec3 position;
    std::int16_t normal[4];  // x, y, z as fractions of 32767; the fourth is 0
    std::uint8_t color[4];   // r, g, b, a as fractions of 255
};
static_assert(sizeof(MeshVertex) == 24, "the vertex the GPU is given");

class Mesh : public std::enable_shared_from_this<Mesh> {
public:
    Mesh();
    Mesh(const Mesh& other);             // a copy with an identity of its own
    Mesh& operator=(const Mesh& other);  // copies the data; keeps this mesh's identity

    static std::shared_ptr<Mesh> Create();  // empty, for SetData
    static std::shared_ptr<Mesh> Box(glm::vec3 size);
    // A box whose edges and corners are rounded by radius, segments steps per quarter circle.
    static std::shared_ptr<Mesh> RoundedBox(glm::vec3 size, float radius, int segments);
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments);  // along y, capped
    static std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments);       // rings: pole to pole
    // A cylinder with half-sphere ends; height is from end to end (at least 2 x radius).
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments);
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments);  // base down, tip up
    static std::shared_ptr<Mesh> Plane(float sizeX, float sizeZ);                 // facing +y

    // Replaces the data, keeping storage that fits. Empty normals: smooth normals are computed.
    // Empty colours: white. Indices come in threes, each below the vertex count (asserted).
    void SetData(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                 std::span<const std::uint32_t> indices, std::span<const glm::vec4> colors = {});
    // One vertex as SetData stores it (the normal and colour rounded to their steps), for a
    // maker that writes the compact vertices itself; and the data from such vertices (colored:
    // whether they carry colours of their own, as non-empty colours to SetData).
    static MeshVertex Vertex(glm::vec3 position, glm::vec3 normal, glm::vec4 color);
    static MeshVertex Vertex(glm::vec3 position, glm::vec3 normal, const MeshVertex& colorOf);  // its colour
    void SetVertices(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices, bool colored);

    std::size_t vertexCount() const { return vertices_.size(); }
    glm::vec3 position(std::size_t vertex) const { return vertices_[vertex].position; }
    glm::vec3 normal(std::size_t vertex) const;
    glm::vec4 color(std::size_t vertex) const;  // white when the mesh was given no colours
    bool hasColors() const { return hasColors_; }
    std::size_t indexCount() const { return wideIndices_ ? indices32_.size() : indices16_.size(); }  // three per triangle
    std::uint32_t index(std::size_t at) const { return wideIndices_ ? indices32_[at] : indices16_[at]; }
    std::size_t triangleCount() const { return indexCount() / 3; }
    // For the GPU: the vertices, and the indices as 16-bit numbers (or 32-bit ones when
    // wideIndices(), a mesh of more than 65,536 vertices).
    std::span<const MeshVertex> vertices() const { return vertices_; }
    bool wideIndices() const { return wideIndices_; }
    const void* indexData() const { return wideIndices_ ? static_cast<const void*>(indices32_.data()) : indices16_.data(); }
    const BoundingBox& localBounds() const { return localBounds_; }  // box around the positions
    std::uint32_t version() const { return version_; }               // moves on with every change of the data
    std::uint32_t id() const { return id_; }                         // unique while the program runs

private:
    void SetIndices(std::span<const std::uint32_t> indices);

    std::vector<MeshVertex> vertices_;
    std::vector<std::uint16_t> indices16_;
    std::vector<std::uint32_t> indices32_;
    bool wideIndices_ = false;
    bool hasColors_ = false;
    BoundingBox localBounds_;
    std::uint32_t version_ = 0;
    std::uint32_t id_;
};

// ---- Material -----------------------------------------------------------------------------------

// How a surface looks. Shared between renderers through std::shared_ptr: changing it changes
// every object that uses it (copy it first to change one).
class Material {
public:
    static constexpr std::string_view EmissionKeyword = "_EMISSION";

    Material();
    explicit Material(glm::vec4 baseColor);
    Material(const Material& other);             // a copy with an identity of its own
    Material& operator=(const Material& other);  // copies the settings; keeps this identity
    static std::shared_ptr<Material> Create(glm::vec4 baseColor = glm::vec4(1.0f));

    glm::vec4 baseColor{1.0f};                        // display colour; alpha is used when transparent
    glm::vec4 emissionColor{0.0f, 0.0f, 0.0f, 1.0f};  // light of its own, added while "_EMISSION" is on
    bool unlit = false;                               // shows baseColor (+ emission) without light or shadow
    bool transparent = false;                         // blends by alpha, after opaque, back to front; casts no shadow

    void EnableKeyword(std::string_view keyword);  // e.g. "_EMISSION"
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    bool emissionEnabled() const { return emission_; }  // "_EMISSION" is on
    std::uint32_t id() const { return id_; }            // unique while the program runs

private:
    std::vector<std::string> keywords_;
    bool emission_ = false;
    std::uint32_t id_;
};

// ---- MeshRenderer -------------------------------------------------------------------------------

// Draws mesh with material at its object's world transform. Copied with its template: the
// clone shares the mesh and the material. Without a mesh or a material it draws nothing.
class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);

    std::shared_ptr<Mesh> mesh;          // what to draw
    std::shared_ptr<Material> material;  // how it looks
    bool castShadows = true;             // darkens what lies behind it from the sun
    bool receiveShadows = true;          // is darkened by what lies between it and the sun

    BoundingBox bounds() const;  // world box around the mesh through the object's transform

private:
    friend class RenderSystem;
    friend void BuildDrawList(Scene& scene, DrawList& out);
    void OnEnable() override;
    void OnDisable() override;
    int registryIndex_ = -1;  // place in the render system's list while drawn
    // What the draw list worked out from the world matrix and the mesh's local bounds, kept
    // while the transform's pose version and those bounds (bit for bit) are as they were.
    struct DrawCache {
        bool known = false;
        std::uint32_t poseVersion = 0;
        BoundingBox localBounds;
        BoundingBox worldBounds;
        bool mirrored = false;
    };
    mutable DrawCache drawCache_;
};

// ---- Environment --------------------------------------------------------------------------------

// The light, sky and fog of a scene (RenderSystem::environment). Colours in display space.
struct Environment {
    glm::vec3 sunDirection{0.5f, -0.8f, 0.3f};  // the way the sunlight travels (any length)
    glm::vec3 sunColor{1.0f, 0.95f, 0.85f};
    float sunIntensity = 0.95f;
    glm::vec3 skyColor{0.56f, 0.80f, 0.97f};            // the clear colour and the colour of the fog
    glm::vec3 ambientSkyColor{0.66f, 0.77f, 0.94f};     // light from above
    glm::vec3 ambientGroundColor{0.80f, 0.66f, 0.52f};  // warm bounce from below
    float ambientIntensity = 0.55f;
    float rimStrength = 0.22f;        // soft light on silhouettes, 0 for none
    float fogStartDistance = 45.0f;   // world units from the camera where fog begins
    float fogEndDistance = 120.0f;    // where it reaches fogMaxAmount
    float fogMaxAmount = 0.65f;       // 0 no fog, 1 the sky colour
    bool shadows = true;              // the sun casts shadows
    float shadowDistance = 40.0f;     // world units from the camera shadows reach
    float shadowStrength = 0.72f;     // 1: shadowed surfaces get no sunlight
    float shadowCasterReach = 40.0f;  // how far towards the sun casters are looked for
    float groundHeight = 0.0f;        // world y the shadow is fitted to
    int shadowMapSizePixels = 2048;   // the shadow map's side
};

// ---- RenderSystem -------------------------------------------------------------------------------

// The scene's render service: scene.Service<RenderSystem>(). Mesh renderers join it while they
// are enabled on active objects; BuildDrawList reads it.
class RenderSystem final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Render;  // its place in each phase (Scene.h)
    explicit RenderSystem(Scene& scene);
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    Environment environment;  // this scene's light, sky and fog

    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }  // live ones, any order
    Scene& scene() const { return *scene_; }

    void OnComponentRemoved(Component& component) override;

private:
    friend class MeshRenderer;
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    Scene* scene_;
    std::vector<MeshRenderer*> renderers_;
};

// ---- DrawList -----------------------------------------------------------------------------------

// One instance as the GPU reads it.
struct DrawInstance {
    static constexpr float UnlitFlag = 1.0f;  // bits in emission.a
    static constexpr float ReceiveShadowsFlag = 2.0f;

    glm::vec4 modelRows[3];  // rows of the world matrix's upper 3 x 4 part
    glm::vec4 color;         // material colour (display space); alpha used when transparent
    glm::vec4 emission;      // rgb: emission (zero while the keyword is off); a: flags above
};

// Instances that share a mesh, drawn in one call.
struct DrawBatch {
    const Mesh* mesh = nullptr;       // held by the scene's renderers for the frame
    std::uint32_t firstInstance = 0;  // index into DrawList::instances
    std::uint32_t instanceCount = 0;
    bool mirrored = false;  // scaled negatively on an odd number of axes: winding flips
};

// What one frame draws. Filled by BuildDrawList; the vectors keep their storage between frames.
class DrawList {
public:
    // The view, from the main camera and the view system's screen size.
    bool hasCamera = false;  // false: nothing but the sky is drawn
    glm::ivec2 viewportPixels{1, 1};
    glm::mat4 viewMatrix{1.0f};
    glm::mat4 projectionMatrix{1.0f};
    glm::mat4 viewProjectionMatrix{1.0f};
    glm::vec3 cameraPosition{0.0f};
    Environment environment;

    // The sun's shadow map, fitted around the ground the camera sees.
    bool hasShadows = false;
    glm::mat4 lightViewProjectionMatrix{1.0f};  // world to the shadow map's clip space
    float shadowTexelWorldUnits = 0.0f;         // world size of one shadow map texel

    std::vector<DrawInstance> instances;        // every batch's instances, batch by batch
    std::vector<DrawBatch> opaqueBatches;       // sorted by mesh, then material
    std::vector<DrawBatch> transparentBatches;  // back to front
    std::vector<DrawBatch> shadowBatches;       // shadow casters inside the shadow map

    std::size_t rendererCount = 0;  // live renderers looked at
    std::size_t visibleCount = 0;   // of them, inside the camera's view
    std::size_t casterCount = 0;    // of them, drawn into the shadow map

    void Clear();  // empties the lists, keeping their storage

private:
    friend void BuildDrawList(Scene& scene, DrawList& out);
    struct Candidate {
        DrawInstance instance;
        const Mesh* mesh;
        std::uint64_t sortKey;  // mesh, mirrored, material
        bool mirrored;
        float depth;  // along the camera's forward
        bool transparent;
        bool visible;
        bool caster;
    };
    struct SortEntry {
        std::uint64_t key;
        std::uint32_t candidate;
        bool operator<(const SortEntry& other) const {
            return key != other.key ? key < other.key : candidate < other.candidate;  // steady order
        }
    };
    std::vector<Candidate> candidates_;
    std::vector<SortEntry> opaqueOrder_, transparentOrder_, shadowOrder_;
};

// Fills out from the scene: every live renderer inside the main camera's view (culled by its
// bounds), opaque batches first (grouped by mesh, sorted by mesh then material), then the
// transparent ones back to front, and the shadow casters inside the sun's shadow map.
void BuildDrawList(Scene& scene, DrawList& out);

// ---- BillboardParticle --------------------------------------------------------------------------

// The looks a particle can have, drawn by the particle shader (no textures).
struct BillboardLook {
    enum : int {
        SoftPuff,  // round soft-edged puff
        Smoke,     // ragged grey puff
        Spark,     // bright glowing dot, adds light
        Sparkle,   // four-pointed twinkle, adds light
        Confetti,  // small paper rectangle, turned by rotationDegrees
        Heart,
        FaceHappy,  // emote faces: a round face in color with eyes and a mouth
        FaceSad,
        FaceAngry,
        FaceSurprised,
        FaceLove,
        Count,
    };
};

// One camera-facing quad. Plain data: the effects service fills an array of these each frame.
struct BillboardParticle {
    glm::vec3 position{0.0f};  // world centre
    float size = 1.0f;         // world units across
    glm::vec4 color{1.0f};     // display colour; alpha fades it
    int look = BillboardLook::SoftPuff;
    float rotationDegrees = 0.0f;  // turn in the screen plane
};

// ---- OverlayItem --------------------------------------------------------------------------------

// Horizontal placement of text in its rectangle (it is always centred vertically).
struct OverlayAlign {
    enum : int {
        Left,
        Center,
        Right
    };
};

// Procedural pictures for OverlayItem::sprite, drawn to fill the item's rectangle.
struct OverlaySprite {
    enum : int {
        None,      // a plain (rounded) rectangle
        Circle,    // a disc in color
        Gear,      // a cog wheel in color
        Banknote,  // a bill tinted by color
        Coin,      // a coin tinted by color
        Star,
        Check,  // a tick mark
        Arrow,  // a chunky arrow pointing down, white rim; fits the circle in the rect, so it turns unclipped
        // A vehicle seen from the side, nose to the right: body in color, stripe and wing in
        // outlineColor, proportions from shape: x cabin share of the length (0.3..0.7), y body
        // height over length (0.1..0.25), z roof height over body height (0.6..1.6), w > 0.5
        // a rear wing. A zero shape draws a plain middle-sized one.
        Vehicle,
        Speaker,     // a loudspeaker with sound waves: sound on
        SpeakerOff,  // the loudspeaker with a cross: sound off
        Count,
    };
};

// One thing on the screen overlay, in pixels with the origin at the bottom-left, drawn in the
// order given over the 3D scene. Plain data: the UI toolkit fills an array of these each frame.
struct OverlayItem {
    enum Kind {
        Rect,
        Text
    };

    Kind kind = Rect;
    glm::vec2 minPixels{0.0f};         // bottom-left corner
    glm::vec2 maxPixels{0.0f};         // top-right corner
    glm::vec4 color{1.0f};             // fill, sprite tint or text colour; alpha fades it
    float cornerRadiusPixels = 0.0f;   // rounded corners of a plain rectangle
    std::string_view text;             // UTF-8; read during Render only; '\n' starts a line
    float fontSizePixels = 32.0f;      // the em size; lines are about 1.16 x this apart
    int align = OverlayAlign::Center;  // for text
    int sprite = OverlaySprite::None;  // for a Rect
    float rotationDegrees = 0.0f;      // turns a sprite about its centre (counter-clockwise); plain rects stay upright
    glm::vec4 outlineColor{0.0f};      // border of a rectangle, outline of text, a sprite's second colour
    float outlinePixels = 0.0f;        // its width; 0 for none
    glm::vec4 shape{0.0f};             // proportions for sprites that take them (Vehicle)
};

// ---- Font, MeasureText, assets ------------------------------------------------------------------

// A TrueType font: metrics for layout, and the glyph atlas the renderer draws text from. The
// atlas holds signed distances baked at AtlasGlyphPixels, so text stays sharp at every size.
class Font {
public:
    static constexpr std::string_view DefaultFileName = "DejaVuSans-Bold.ttf";  // among the assets
    static constexpr float AtlasGlyphPixels = 64.0f;                            // glyph height the atlas is baked at

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    RenderResult LoadFile(const std::string& ttfPath);  // reads the file; the atlas is baked on first use
    bool isLoaded() const;
    const std::string& loadError() const { return loadError_; }  // why the last LoadFile failed
    // Width and height in pixels of text at fontSizePixels: the widest line, and the number of
    // lines x LineHeight. Without a loaded font, an estimate. Never allocates.
    glm::vec2 MeasureText(std::string_view text, float fontSizePixels) const;
    float LineHeight(float fontSizePixels) const;  // distance between baselines, pixels

    // The default font: DefaultFileName through FindAsset, loaded on first use.
    static Font& Default();
    const detail::FontAtlas* atlas() const { return atlas_.get(); }  // for the renderer

private:
    std::unique_ptr<detail::FontAtlas> atlas_;
    std::string loadError_;
};

// MeasureText with the default font.
glm::vec2 MeasureText(std::string_view text, float fontSizePixels);

// Where assets (the font) are looked for: the directory set here; else $SCRAPWORKS_ASSETS;
// else an "assets" folder next to the executable or up to three folders above it; else
// "assets" in the working directory.
void SetAssetDirectory(std::string directory);
std::string FindAsset(std::string_view fileName);  // a path that exists, or empty

// ---- GlRenderer ---------------------------------------------------------------------------------

// What the last Render cost.
struct RenderStats {
    int drawCalls = 0;  // all passes
    int shadowDrawCalls = 0;
    int sceneDrawCalls = 0;  // opaque and transparent meshes
    int particleDrawCalls = 0;
    int overlayDrawCalls = 0;
    int programBinds = 0;
    int meshUploads = 0;  // meshes sent to the GPU (new or changed)
    std::size_t instanceCount = 0;
};

// Draws frames with GLES 3.0 (the same shaders run on WebGL 2). Needs a current GL context
// from Initialize until it is destroyed; keeps GPU copies of the meshes it has drawn and
// refreshes one when its version moves on.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();  // frees its GL objects: the same context must still be current
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the buffers. The text atlas comes from Font::Default();
    // without it the result is a failure and text is not drawn (everything else is).
    RenderResult Initialize();
    bool isInitialized() const;

    // One frame into the framebuffer bound now, over drawList.viewportPixels: sky, shadow
    // map, opaque and transparent meshes, particles, then the overlay on top.
    void Render(const DrawList& drawList, std::span<const BillboardParticle> particles = {},
                std::span<const OverlayItem> overlay = {});
    const RenderStats& stats() const { return stats_; }

private:
    std::unique_ptr<detail::GlRendererState> state_;
    RenderStats stats_;
};

// ---- OffscreenContext (desktop builds only) -----------------------------------------------------

// A GLES 3.0 context without a window (EGL, surfaceless where the driver offers it, else a
// small pbuffer) and a framebuffer of a given size to render into. Current on this thread from
// Create until it is destroyed.
class OffscreenContext {
public:
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Starts the context and binds a framebuffer of colour + depth, multisampled when
    // samples > 1. Fails (never throws) when EGL or GLES 3.0 is not there.
    RenderResult Create(int widthPixels, int heightPixels, int samples = 4);
    bool isReady() const;
    void Bind() const;  // makes its framebuffer the one drawn into (Create does it)
    int widthPixels() const;
    int heightPixels() const;
    // The framebuffer's pixels as RGBA8, top row first (width x height x 4 bytes).
    RenderResult ReadPixels(std::vector<std::uint8_t>& rgbaTopDown) const;

private:
    std::unique_ptr<detail::OffscreenState> state_;
};

// Writes RGBA8 pixels (top row first) as a PNG file (desktop builds only).
RenderResult WritePng(const std::string& path, int widthPixels, int heightPixels, const std::uint8_t* rgbaTopDown);
