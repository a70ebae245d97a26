// The lights one frame is drawn with, chosen from the scene's Light components: the first directional light
// as the sun, and the point and spot lights (lamps, torch, flashlight) that reach nearest to the eye, as many
// as the shader takes. A light counts while its object is active and the component enabled, so switching
// the flashlight is switching its Light off.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace rt {

class Light;

struct GlLights {
  struct Local {
    glm::vec3 position{0.0f};
    float range = 0.0f;
    glm::vec3 color{0.0f};       // colour times intensity
    glm::vec3 direction{0.0f};   // spot lights: where the cone points
    float cosHalfAngle = -2.0f;  // below -1 for point lights: no cone
  };

  glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};  // the way the light travels: the light object's forward (+z)
  glm::vec3 sunColor{0.0f};                   // black when the scene has no directional light
  std::vector<Local> locals;                  // nearest first

  static GlLights Gather(const std::vector<Light*>& lights, const glm::vec3& eye, std::size_t maxLocals);
};

}  // namespace rt
