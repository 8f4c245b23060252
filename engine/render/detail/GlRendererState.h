#pragma once
// What GlRenderer keeps between frames: programs, GPU copies of meshes, the shadow map, the
// streamed instance buffers, the text atlas, and the CPU scratch the passes refill each frame.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/render/Render.h"

namespace detail {

// A mesh as the GPU holds it.
struct GpuMesh {
    std::weak_ptr<const Mesh> owner;  // tells a live mesh from a new one at a freed address
    std::uint32_t version = 0;
    int uploads = 0;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
};

struct ParticleInstance {
    glm::vec4 centerSize;  // world centre, world size
    glm::vec4 color;
    glm::vec4 look;  // look, rotation (radians), unused, unused
};

struct OverlayInstance {
    glm::vec4 rect;  // min xy, max xy (pixels)
    glm::vec4 uv;    // atlas uv at min, at max
    glm::vec4 color;
    glm::vec4 outline;  // outline colour
    glm::vec4 params;   // mode, then per mode (OverlayShaders.cpp)
};

// A GL array buffer written whole every frame; grows, never shrinks.
struct StreamBuffer {
    GLuint buffer = 0;
    std::size_t capacityBytes = 0;
    void Upload(const void* data, std::size_t bytes);  // leaves it bound to GL_ARRAY_BUFFER
};

struct SceneUniforms {
    GLint viewProjection = -1, lightViewProjection = -1, shadowNormalOffset = -1, shadowMap = -1;
    GLint cameraPosition = -1, toSun = -1, sunLight = -1, ambientSky = -1, ambientGround = -1;
    GLint sky = -1, fog = -1, shadow = -1;
};

struct GlRendererState {
    GLuint sceneProgram = 0;
    SceneUniforms scene;
    GLuint shadowProgram = 0;
    GLint shadowLightViewProjection = -1;
    GLuint shadowTexture = 0;
    GLuint shadowFramebuffer = 0;
    int shadowSizePixels = 0;
    StreamBuffer instances;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::uint64_t frame = 0;

    GLuint particleProgram = 0;
    GLint particleViewProjection = -1, particleCameraRight = -1, particleCameraUp = -1;
    GLuint particleArray = 0;
    StreamBuffer particleBuffer;
    std::vector<ParticleInstance> particleInstances;
    std::vector<std::uint64_t> particleOrder;  // depth bits << 32 | index

    GLuint overlayProgram = 0;
    GLint overlayViewport = -1, overlayAtlas = -1, overlayOnEdge = -1;
    GLuint overlayArray = 0;
    StreamBuffer overlayBuffer;
    std::vector<OverlayInstance> overlayInstances;
    GLuint atlasTexture = 0;
    const FontAtlas* atlas = nullptr;  // the default font's, when it loaded
};

// Compiles and links; 0 and error filled when the driver says no.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* name, std::string& error);

RenderResult InitializeParticles(GlRendererState& state);
void DrawParticles(GlRendererState& state, const DrawList& drawList, std::span<const BillboardParticle> particles,
                   RenderStats& stats);
RenderResult InitializeOverlay(GlRendererState& state);
void DrawOverlay(GlRendererState& state, const DrawList& drawList, std::span<const OverlayItem> overlay, RenderStats& stats);
void ReleaseEffects(GlRendererState& state);  // the particle and overlay GL objects

}  // namespace detail
