/*
 * Registers a canvas with the runtime's UiService on creation and removes it on destruction, if
 * there is such a service, and computes the canvas scale from the screen size.
 */
#include "runtime/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "runtime/loop/runtime.h"
#include "runtime/ui/ui_service.h"

namespace rt {

void Canvas::OnCreate() {
  if (UiService* ui = runtime().GetService<UiService>()) ui->AddCanvas(*this);
}

void Canvas::OnDestroy() {
  if (UiService* ui = runtime().GetService<UiService>()) ui->RemoveCanvas(*this);
}

float Canvas::ScaleFor(glm::vec2 screenSize) const {
  constexpr float kSmallest = 1e-4f;
  if (scaleMode == ScaleMode::ConstantPixelSize) return std::max(scaleFactor, kSmallest);
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f)
    return 1.0f;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float byWidth = std::log2(screenSize.x / referenceResolution.x);
  const float byHeight = std::log2(screenSize.y / referenceResolution.y);
  // A 1600 by 600 screen against 800 by 600 with match 0.5 gives logarithms 1 and 0, so the scale
  // is 2 to the power 0.5, about 1.41.
  return std::max(std::exp2(byWidth + (byHeight - byWidth) * match), kSmallest);
}

}  // namespace rt
