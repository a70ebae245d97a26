/*
 * Ties five field names to the light's members in one chain of table calls.
 */
#include "runtime/render/light.h"

namespace rt {

void Light::Describe(FieldTable<Light>& f) {
  f.Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle);
}

}  // namespace rt
