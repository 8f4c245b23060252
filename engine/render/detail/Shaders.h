#pragma once
// The GLSL ES 3.00 sources of every pass (they compile unchanged on WebGL 2).
namespace detail::shaders {

// Lit meshes. Vertex inputs: 0 position, 1 normal, 2 colour (RGBA8), 3-5 instance world matrix
// rows, 6 instance colour, 7 instance emission + flags (DrawInstance).
extern const char* const SceneVertex;
extern const char* const SceneFragment;
// Depth only, into the sun's shadow map; same inputs as SceneVertex.
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;
// Camera-facing quads. Instance inputs: 0 position + size, 1 colour, 2 look + rotation.
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
// Screen overlay quads. Instance inputs: 0 rectangle, 1 atlas coordinates, 2 colour,
// 3 outline colour, 4 mode + parameters.
extern const char* const OverlayVertex;
extern const char* const OverlayFragment;

}  // namespace detail::shaders
