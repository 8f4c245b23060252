// GlRenderer: the frame, the shadow map pass and the lit mesh pass. Particles and the overlay
// live in detail/ParticlePass.cpp and detail/OverlayPass.cpp.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Render.h"
#include "engine/render/detail/GlRendererState.h"
#include "engine/render/detail/Shaders.h"

namespace detail {

// Compiles both stages and links them, returning the program name, or 0 with error set to the
// stage and the driver's log, as in "scene vertex shader: ...". On success error is left
// untouched, so callers test the returned name. Each failure path deletes what was made before it,
// so a 0 leaves no GL objects behind.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* name, std::string& error) {
    const auto compile = [&](GLenum kind, const char* source) -> GLuint {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok == GL_TRUE) return shader;
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    };
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    if (vertex == 0) return 0;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it: GL keeps it until the program that holds it goes.
    // Doing it here covers both the linked and the failed case, and glDeleteProgram is then enough
    // to free everything.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string(name) + " program: " + log;
    glDeleteProgram(program);
    return 0;
}

// Replaces the whole contents and leaves the buffer bound to GL_ARRAY_BUFFER. The GL buffer is
// made on first use.
void StreamBuffer::Upload(const void* data, std::size_t bytes) {
    if (buffer == 0) glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Capacity at least doubles when it grows and is never reduced here, so slowly rising sizes
    // don't change it every frame: with 100 bytes held, a request for 120 gives 200, while one for
    // 500 gives 500.
    if (bytes > capacityBytes) capacityBytes = std::max(bytes, capacityBytes * 2);
    // Re-specifying the whole store first lets the driver hand over fresh memory instead of
    // waiting for last frame's draws to finish with the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacityBytes), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace detail

namespace {

using detail::GlRendererState;
using detail::GpuMesh;

// Frames between sweeps of GPU copies whose meshes are gone.
constexpr std::uint64_t MeshSweepFrames = 600;
// How far (in shadow map texels) a receiver looks up its shadow off its own surface.
constexpr float ShadowNormalOffsetTexels = 1.5f;

// Approximates display to linear with a 2.2 power, so 0.5 becomes about 0.22. Negative parts are
// clamped to 0 first because pow is undefined for them; values above 1 pass through and grow.
glm::vec3 ToLinear(glm::vec3 display) { return glm::pow(glm::max(display, glm::vec3(0.0f)), glm::vec3(2.2f)); }

// With a buffer bound, GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer; this makes the cast.
const void* ByteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Records the layout of one mesh in a new vertex array and leaves it bound. Locations 0 to 2 read
// the mesh's own vertices; 3 to 7 are only enabled here, and DrawBatches points them at the
// instance buffer before each draw.
void MakeVertexArray(GpuMesh& gpu) {
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, ByteOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    // GL_TRUE normalizes integers as they are read: a short of 32767 arrives as 1.0, and below a
    // color byte of 255 does too.
    glVertexAttribPointer(1, 3, GL_SHORT, GL_TRUE, stride, ByteOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, ByteOffset(offsetof(MeshVertex, color)));
    for (GLuint location = 3; location <= 7; ++location) {
        glEnableVertexAttribArray(location);
        // A divisor of 1 advances these once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
    // The element buffer binding is part of the vertex array, so binding the array later brings
    // the indices along. EnsureMesh and DrawBatches both count on this.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
}

void ReleaseMesh(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vertexArray);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
    // Zeroed names make the entry read as never made, so EnsureMesh would build it again and a
    // second release does nothing, as GL ignores deletes of 0.
    gpu = {};
}

// The GPU copy of mesh, sent (again) when it is new or its data moved on.
GpuMesh& EnsureMesh(GlRendererState& state, const Mesh& mesh, RenderStats& stats) {
    // Indexing adds an empty entry for an unknown mesh; its vertexArray of 0 marks it as new.
    GpuMesh& gpu = state.meshes[&mesh];
    // The key is an address, which a new mesh can reuse after an old one is destroyed, perhaps
    // even with the same version number. The expired owner tells the two apart and forces a fresh
    // upload into the existing buffers.
    if (gpu.vertexArray != 0 && !gpu.owner.expired() && gpu.version == mesh.version()) return gpu;
    if (gpu.vertexArray == 0) MakeVertexArray(gpu);
    // Needs a mesh owned by a shared_ptr. Otherwise the weak pointer is empty, counts as expired,
    // and the mesh is sent again on every draw.
    gpu.owner = mesh.weak_from_this();
    gpu.version = mesh.version();
    // The mesh keeps its data as the GPU reads it: sent as it is.
    // A mesh sent more than once is one that changes: tell the driver so.
    const GLenum usage = gpu.uploads++ > 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Bound before the uploads because the GL_ELEMENT_ARRAY_BUFFER call below writes to whichever
    // index buffer the current vertex array holds. With another array bound, it would overwrite
    // that mesh's indices.
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size_bytes()), mesh.vertices().data(), usage);
    const std::size_t indexBytes = mesh.wideIndices() ? sizeof(std::uint32_t) : sizeof(std::uint16_t);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indexCount() * indexBytes), mesh.indexData(), usage);
    gpu.indexCount = static_cast<GLsizei>(mesh.indexCount());
    gpu.indexType = mesh.wideIndices() ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    ++stats.meshUploads;
    return gpu;
}

// Frees GPU copies whose mesh has been destroyed. The map holds only weak owners, so it never
// keeps a mesh alive, and erase hands back the next entry to visit.
void SweepMeshes(GlRendererState& state) {
    for (auto it = state.meshes.begin(); it != state.meshes.end();) {
        if (it->second.owner.expired()) {
            ReleaseMesh(it->second);
            it = state.meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws batches with the program bound now; the instance rows start at the batch's first.
void DrawBatches(GlRendererState& state, const std::vector<DrawBatch>& batches, RenderStats& stats, int& counter) {
    constexpr auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
    // Assumes GL_CW is the front face on entry, which both passes set before calling. The winding
    // is changed only when a batch differs from the one before, and put back to GL_CW at the end.
    bool mirrored = false;
    for (const DrawBatch& batch : batches) {
        // A mirrored object winds the other way on screen; flip which side counts as the front.
        if (batch.mirrored != mirrored) {
            mirrored = batch.mirrored;
            glFrontFace(mirrored ? GL_CCW : GL_CW);
        }
        GpuMesh& gpu = EnsureMesh(state, *batch.mesh, stats);
        glBindVertexArray(gpu.vertexArray);
        // Must come after EnsureMesh, which can leave the mesh's vertex buffer bound:
        // glVertexAttribPointer captures whichever GL_ARRAY_BUFFER is bound at the call.
        glBindBuffer(GL_ARRAY_BUFFER, state.instances.buffer);
        // glDrawElementsInstanced takes no first instance, so the attribute pointers are moved
        // instead. For firstInstance 10, row 2 starts at 10 * sizeof(DrawInstance) + 32 bytes, and
        // instance 0 of the draw reads list entry 10.
        const std::size_t base = static_cast<std::size_t>(batch.firstInstance) * sizeof(DrawInstance);
        for (GLuint i = 0; i < 5; ++i) {
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(base + i * sizeof(glm::vec4)));
        }
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, gpu.indexType, nullptr,
                                static_cast<GLsizei>(batch.instanceCount));
        ++counter;
        ++stats.drawCalls;
    }
    if (mirrored) glFrontFace(GL_CW);
}

// Makes the depth texture and its framebuffer, or resizes the texture when the size differs;
// otherwise it returns without touching GL. When it does work it leaves texture unit 1 active and
// the shadow framebuffer bound, so callers must bind their own target afterwards.
void EnsureShadowMap(GlRendererState& state, int sizePixels) {
    if (state.shadowSizePixels == sizePixels) return;
    if (state.shadowTexture == 0) glGenTextures(1, &state.shadowTexture);
    if (state.shadowFramebuffer == 0) glGenFramebuffers(1, &state.shadowFramebuffer);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, state.shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, sizePixels, sizePixels, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Comparison with linear filtering gives 2 x 2 filtered lookups for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes lookups return the result of comparing a reference depth with the stored one, rather
    // than the depth itself: a reference less than or equal to the map passes, meaning lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, state.shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, state.shadowTexture, 0);
    // The framebuffer has depth only, so color drawing and reading are switched off for it.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    state.shadowSizePixels = sizePixels;
}

// Renders the casters' depth as seen from the light. Leaves the shadow framebuffer and viewport
// set, culling off; Render rebinds its target and ScenePass turns culling back on.
void ShadowPass(GlRendererState& state, const DrawList& list, RenderStats& stats) {
    EnsureShadowMap(state, list.environment.shadowMapSizePixels);
    glBindFramebuffer(GL_FRAMEBUFFER, state.shadowFramebuffer);
    glViewport(0, 0, state.shadowSizePixels, state.shadowSizePixels);
    // NOTE: depth is only written with the depth test on.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Returns only after the clear, so a frame without casters doesn't keep the shadows of an
    // earlier one.
    if (list.shadowBatches.empty()) return;
    glUseProgram(state.shadowProgram);
    ++stats.programBinds;
    glUniformMatrix4fv(state.shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(list.lightViewProjectionMatrix));
    // Both faces cast, so open shapes (a sign, a plane) shadow from either side; a slope-scaled
    // offset keeps the map just behind lit faces.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    DrawBatches(state, list.shadowBatches, stats, stats.shadowDrawCalls);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the opaque batches, then the transparent ones over them, into the framebuffer Render has
// bound and cleared. Sets its own depth, cull and blend state, since the shadow pass and the
// previous frame's passes may have left it otherwise.
void ScenePass(GlRendererState& state, const DrawList& list, RenderStats& stats) {
    const Environment& environment = list.environment;
    const detail::SceneUniforms& u = state.scene;
    glUseProgram(state.sceneProgram);
    ++stats.programBinds;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjectionMatrix));
    glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(list.lightViewProjectionMatrix));
    // Turns texels into world units: at 0.04 units per texel the offset is 0.06, so it shrinks as
    // the map gets finer.
    glUniform1f(u.shadowNormalOffset, list.shadowTexelWorldUnits * ShadowNormalOffsetTexels);
    // The sampler takes a texture unit index, so this 1 must match the GL_TEXTURE1 used for the
    // shadow texture below and in EnsureShadowMap.
    glUniform1i(u.shadowMap, 1);
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(list.cameraPosition));
    const float sunLength = glm::length(environment.sunDirection);
    // sunDirection is the way the light travels, so it is negated: (0, -2, 0) gives (0, 1, 0). A
    // near-zero direction falls back to straight up instead of dividing by zero.
    const glm::vec3 toSun = sunLength > 1e-6f ? -environment.sunDirection / sunLength : glm::vec3(0.0f, 1.0f, 0.0f);
    glUniform3fv(u.toSun, 1, glm::value_ptr(toSun));
    const glm::vec3 sunLight = ToLinear(environment.sunColor) * environment.sunIntensity;
    glUniform3fv(u.sunLight, 1, glm::value_ptr(sunLight));
    const glm::vec3 ambientSky = ToLinear(environment.ambientSkyColor) * environment.ambientIntensity;
    const glm::vec3 ambientGround = ToLinear(environment.ambientGroundColor) * environment.ambientIntensity;
    glUniform3fv(u.ambientSky, 1, glm::value_ptr(ambientSky));
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(ambientGround));
    const glm::vec3 sky = ToLinear(environment.skyColor);
    glUniform3fv(u.sky, 1, glm::value_ptr(sky));
    // The floor keeps the reciprocal finite and positive when end is at or before start. Fog from
    // 20 to 70 sends 1 / 50 = 0.02 per unit; equal distances send 1000, close to a hard edge.
    const float fogRange = std::max(environment.fogEndDistance - environment.fogStartDistance, 1e-3f);
    glUniform4f(u.fog, environment.fogStartDistance, 1.0f / fogRange, environment.fogMaxAmount, environment.rimStrength);
    // Follows the same hasShadows flag that decides whether Render runs ShadowPass; without it the
    // map still holds older or undefined depths.
    const float shadowsOn = list.hasShadows && state.shadowSizePixels > 0 ? 1.0f : 0.0f;
    const float texel = state.shadowSizePixels > 0 ? 1.0f / static_cast<float>(state.shadowSizePixels) : 0.0f;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, state.shadowTexture);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see the winding convention in Render.h
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glUniform4f(u.shadow, environment.shadowStrength, texel, shadowsOn, 0.0f);
    DrawBatches(state, list.opaqueBatches, stats, stats.sceneDrawCalls);

    if (list.transparentBatches.empty()) return;
    glEnable(GL_BLEND);
    // The source is added unscaled, so colors must arrive already multiplied by their alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against opaque depth but don't write their own, so
    // they can't hide one another; their look depends on the batch order.
    glDepthMask(GL_FALSE);
    // Same values as for the opaque batches except the last, which is 1 for transparent ones.
    // Uniforms hold for later draws, so this must be set before DrawBatches.
    glUniform4f(u.shadow, environment.shadowStrength, texel, shadowsOn, 1.0f);
    DrawBatches(state, list.transparentBatches, stats, stats.sceneDrawCalls);
    glDepthMask(GL_TRUE);
}

}  // namespace

GlRenderer::GlRenderer() = default;

// Needs the GL context still current. state_ is null when Initialize never ran or a program failed
// to build, and then there is nothing to free here.
GlRenderer::~GlRenderer() {
    if (!state_) return;
    GlRendererState& s = *state_;
    for (auto& [mesh, gpu] : s.meshes) ReleaseMesh(gpu);
    detail::ReleaseEffects(s);
    glDeleteBuffers(1, &s.instances.buffer);
    glDeleteTextures(1, &s.shadowTexture);
    glDeleteFramebuffers(1, &s.shadowFramebuffer);
    glDeleteProgram(s.sceneProgram);
    glDeleteProgram(s.shadowProgram);
}

bool GlRenderer::isInitialized() const { return state_ != nullptr; }

RenderResult GlRenderer::Initialize() {
    assert(!state_ && "Initialize runs once");
    // Errors left over from before are not ours to report.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    auto state = std::make_unique<GlRendererState>();
    std::string error;
    state->sceneProgram = detail::BuildProgram(detail::shaders::SceneVertex, detail::shaders::SceneFragment, "scene", error);
    if (state->sceneProgram == 0) return RenderResult::Failure(error);
    state->shadowProgram = detail::BuildProgram(detail::shaders::ShadowVertex, detail::shaders::ShadowFragment, "shadow", error);
    if (state->shadowProgram == 0) return RenderResult::Failure(error);
    const GLuint scene = state->sceneProgram;
    detail::SceneUniforms& u = state->scene;
    u.viewProjection = glGetUniformLocation(scene, "uViewProjection");
    u.lightViewProjection = glGetUniformLocation(scene, "uLightViewProjection");
    u.shadowNormalOffset = glGetUniformLocation(scene, "uShadowNormalOffset");
    u.shadowMap = glGetUniformLocation(scene, "uShadowMap");
    u.cameraPosition = glGetUniformLocation(scene, "uCameraPosition");
    u.toSun = glGetUniformLocation(scene, "uToSun");
    u.sunLight = glGetUniformLocation(scene, "uSunLight");
    u.ambientSky = glGetUniformLocation(scene, "uAmbientSky");
    u.ambientGround = glGetUniformLocation(scene, "uAmbientGround");
    u.sky = glGetUniformLocation(scene, "uSky");
    u.fog = glGetUniformLocation(scene, "uFog");
    u.shadow = glGetUniformLocation(scene, "uShadow");
    state->shadowLightViewProjection = glGetUniformLocation(state->shadowProgram, "uLightViewProjection");
    glGenBuffers(1, &state->instances.buffer);
    // A small map from the start, so the sampler always has a texture behind it (WebGL insists).
    // Making the shadow map binds its framebuffer: leave the caller's bound, since Render draws
    // into whatever is bound when it is called.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    EnsureShadowMap(*state, 16);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));

    RenderResult effects = detail::InitializeParticles(*state);
    if (effects) effects = detail::InitializeOverlay(*state);
    const GLenum glError = glGetError();
    // Ownership moves before the results are checked, so the destructor releases the GL objects
    // even when one of the failures below is returned.
    state_ = std::move(state);
    if (!effects) return effects;
    if (glError != GL_NO_ERROR) return RenderResult::Failure("GL error " + std::to_string(glError) + " while starting the renderer");
    if (state_->atlas == nullptr) return RenderResult::Failure("no text: " + Font::Default().loadError());
    return {};
}

// Draws one frame into the framebuffer bound by the caller: shadows, scene, particles, then the
// overlay on top. Without a camera only the clear and the overlay happen.
void GlRenderer::Render(const DrawList& list, std::span<const BillboardParticle> particles, std::span<const OverlayItem> overlay) {
    assert(state_ && "Initialize the renderer (with a current GL context) first");
    GlRendererState& s = *state_;
    stats_ = {};
    ++s.frame;
    GLint target = 0;
    // Read before ShadowPass binds its own framebuffer, and bound again after it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // glClear obeys the scissor box and the color mask, so leftovers from other GL code would
    // leave parts of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    stats_.instanceCount = list.instances.size();
    // One upload serves both passes: shadow, opaque and transparent batches all index into this
    // buffer by firstInstance, so it must come before any of them draws.
    if (list.hasCamera) s.instances.Upload(list.instances.data(), list.instances.size() * sizeof(DrawInstance));
    if (list.hasCamera && list.hasShadows) ShadowPass(s, list, stats_);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, list.viewportPixels.x, list.viewportPixels.y);
    const glm::vec3 sky = list.environment.skyColor;
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClearDepthf(1.0f);
    // glClear skips depth while depth writes are off, so the mask is opened first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (list.hasCamera) {
        ScenePass(s, list, stats_);
        detail::DrawParticles(s, list, particles, stats_);
    }
    detail::DrawOverlay(s, list, overlay, stats_);
    // Keeps later GL code from changing the last mesh's vertex array by accident, its index buffer
    // binding above all.
    glBindVertexArray(0);
    if (s.frame % MeshSweepFrames == 0) SweepMeshes(s);
}
