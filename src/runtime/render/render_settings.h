// How the world around the meshes looks: the light that reaches every face, and the distance fog that hides
// where the loaded world ends (it fades into the camera's background colour, the sky). Kept per runtime, so
// game code sets it whether or not anything draws (a headless run has no renderer).
#pragma once

#include <glm/vec3.hpp>

namespace rt {

class Runtime;

struct RenderSettings {
  glm::vec3 ambientLight{0.45f, 0.45f, 0.45f};
  // Fog starts at kFogStart of this distance from the camera and hides everything beyond it; 0 draws
  // without fog.
  float fogDistance = 0.0f;

  static constexpr float kFogStart = 0.6f;

  // The current runtime's settings.
  static RenderSettings& Current();
  static RenderSettings& Of(Runtime& runtime);
};

}  // namespace rt
