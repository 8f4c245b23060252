// The particle pass: camera-facing quads, sorted back to front, in one instanced draw.
#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/detail/GlRendererState.h"
#include "engine/render/detail/Shaders.h"
#include "engine/render/detail/SortKey.h"

namespace detail {

// Streams one instance per particle, in an order computed from the view matrix each frame, and
// draws them all as one instanced strip. InitializeParticles must succeed before DrawParticles,
// since it creates the program and the vertex array that fixes the instance layout. DrawParticles
// sorts packed keys instead of the particles, then copies the particles in key order into scratch
// storage and uploads that. ReleaseEffects deletes the GL objects of both this pass and the
// overlay.
RenderResult InitializeParticles(GlRendererState& state) {
    std::string error;
    state.particleProgram = BuildProgram(shaders::ParticleVertex, shaders::ParticleFragment, "particle", error);
    if (state.particleProgram == 0) return RenderResult::Failure(error);
    state.particleViewProjection = glGetUniformLocation(state.particleProgram, "uViewProjection");
    state.particleCameraRight = glGetUniformLocation(state.particleProgram, "uCameraRight");
    state.particleCameraUp = glGetUniformLocation(state.particleProgram, "uCameraUp");
    glGenVertexArrays(1, &state.particleArray);
    glBindVertexArray(state.particleArray);
    // The upload binds the buffer that the attribute pointers below will record.
    state.particleBuffer.Upload(nullptr, 0);
    constexpr auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
    // Three vec4 members at byte offsets 0, 16 and 32 with a stride of 48, in the order of
    // ParticleInstance and of the shader's locations.
    for (GLuint location = 0; location < 3; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<std::size_t>(location) * sizeof(glm::vec4)));
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return {};
}

void DrawParticles(GlRendererState& state, const DrawList& list, std::span<const BillboardParticle> particles,
                   RenderStats& stats) {
    if (particles.empty()) return;
    const glm::mat4& view = list.viewMatrix;
    // glm indexes columns first, so view[0][0], view[1][0], view[2][0] is a row. The rows of a
    // rotation are the camera's axes in world space, which spares inverting the matrix.
    const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
    const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
    const glm::vec3 forward{view[0][2], view[1][2], view[2][2]};

    // Back to front, so soft puffs layer the way they would in the world.
    state.particleOrder.clear();
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const float depth = glm::dot(particles[i].position - list.cameraPosition, forward);
        // Complementing the depth bits makes an ascending sort visit the highest bits first. The
        // index in the low half breaks ties, so equal depths keep their list order, and it must
        // fit in 32 bits.
        state.particleOrder.push_back((static_cast<std::uint64_t>(~SortableBits(depth)) << 32) | i);
    }
    std::sort(state.particleOrder.begin(), state.particleOrder.end());
    state.particleInstances.clear();
    for (std::uint64_t key : state.particleOrder) {
        const BillboardParticle& p = particles[static_cast<std::size_t>(key & 0xffffffffu)];
        // A look outside the range is pulled to the nearest valid one, so -1 becomes 0.
        const int look = std::clamp(p.look, 0, BillboardLook::Count - 1);
        state.particleInstances.push_back({glm::vec4(p.position, p.size), p.color,
                                           glm::vec4(static_cast<float>(look), glm::radians(p.rotationDegrees), 0.0f, 0.0f)});
    }
    state.particleBuffer.Upload(state.particleInstances.data(), state.particleInstances.size() * sizeof(ParticleInstance));

    glUseProgram(state.particleProgram);
    ++stats.programBinds;
    glUniformMatrix4fv(state.particleViewProjection, 1, GL_FALSE, glm::value_ptr(list.viewProjectionMatrix));
    glUniform3fv(state.particleCameraRight, 1, glm::value_ptr(right));
    glUniform3fv(state.particleCameraUp, 1, glm::value_ptr(up));
    glEnable(GL_DEPTH_TEST);
    // Particles are still tested against the scene's depth but do not write their own, or the
    // clear corners of one quad would hide particles drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Serves both kinds of look in one draw: a source of 0.3 with alpha 0 over 0.5 adds up to 0.8,
    // while a source with alpha 1 replaces what is behind it.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(state.particleArray);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(state.particleInstances.size()));
    // Depth clears obey this mask too, so leaving it off would stop a later clear from working.
    glDepthMask(GL_TRUE);
    ++stats.particleDrawCalls;
    ++stats.drawCalls;
}

// GL ignores deletion of name 0, so this also works after a failed initialization. The handles
// keep their old values, so the state must not be drawn with afterwards.
void ReleaseEffects(GlRendererState& state) {
    glDeleteProgram(state.particleProgram);
    glDeleteVertexArrays(1, &state.particleArray);
    glDeleteBuffers(1, &state.particleBuffer.buffer);
    glDeleteProgram(state.overlayProgram);
    glDeleteVertexArrays(1, &state.overlayArray);
    glDeleteBuffers(1, &state.overlayBuffer.buffer);
    glDeleteTextures(1, &state.atlasTexture);
}

}  // namespace detail
