/*
 * Turns a list of lights into the plain values a shader takes. Gather makes one pass, keeping the
 * first usable directional light as the sun and turning the others into Local entries, which
 * KeepNearest then orders and cuts to the limit.
 */
#include "runtime/render/gl_lights.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "runtime/render/light.h"

namespace rt {

namespace {

glm::vec3 Radiance(const Light& light) { return glm::vec3(light.color) * light.intensity; }

GlLights::Local LocalOf(const Light& light) {
  GlLights::Local local;
  local.position = light.transform().position();
  local.range = light.range;
  local.color = Radiance(light);
  if (light.type == Light::Type::Spot) {
    local.direction = light.transform().forward();
    const float halfAngle = glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f);
    // A 60 degree spot stores cos(30°), about 0.866. Point lights skip this and keep -2, which the
    // shader's Cone reads as no cone.
    local.cosHalfAngle = std::cos(halfAngle);
  }
  return local;
}

// How far the eye is from the light's reach: 0 inside it.
float Remoteness(const GlLights::Local& local, const glm::vec3& eye) {
  return std::max(0.0f, glm::distance(local.position, eye) - local.range);
}

// Lights whose range covers the eye all score 0; the stable sort leaves those ties in their
// incoming order.
void KeepNearest(std::vector<GlLights::Local>& locals, const glm::vec3& eye, std::size_t maxLocals) {
  std::stable_sort(locals.begin(), locals.end(), [&](const GlLights::Local& a, const GlLights::Local& b) {
    return Remoteness(a, eye) < Remoteness(b, eye);
  });
  if (locals.size() > maxLocals) locals.resize(maxLocals);
}

}  // namespace

GlLights GlLights::Gather(const std::vector<Light*>& lights, const glm::vec3& eye, std::size_t maxLocals) {
  GlLights out;
  bool haveSun = false;
  for (const Light* light : lights) {
    // Tested before the sun is chosen, so a directional light with no intensity does not take the
    // sun's place.
    if (!light->isActiveAndEnabled() || light->intensity <= 0.0f) continue;
    if (light->type != Light::Type::Directional) {
      if (light->range > 0.0f) out.locals.push_back(LocalOf(*light));
    } else if (!haveSun) {
      out.sunDirection = light->transform().forward();
      out.sunColor = Radiance(*light);
      haveSun = true;
    }
  }
  KeepNearest(out.locals, eye, maxLocals);
  return out;
}

}  // namespace rt
