// The root of a piece of retained user interface. Its rectangle is the screen, measured in canvas units:
// with ScaleWithScreenSize a canvas unit is `referenceResolution`-relative, so a layout made for one
// screen keeps its proportions on another; with ConstantPixelSize a unit is `scaleFactor` pixels.
//
// Canvases draw in `sortOrder` (lower first, equal ones in scene order); later ones are on top and get
// the pointer first. From kOverImmediateGui up they are drawn over the immediate-mode GUI as well, for
// what must cover everything (an advertisement).
#pragma once

#include <glm/vec2.hpp>
#include <string_view>

#include "runtime/object/object.h"

namespace rt {

class Canvas : public Component {
 public:
  static constexpr std::string_view kTypeName = "Canvas";
  static void Describe(FieldTable<Canvas>& f) {
    f.Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortOrder", &Canvas::sortOrder);
  }

  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  static constexpr int kOverImmediateGui = 1000;

  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{800.0f, 600.0f};
  // 0 follows the screen's width, 1 its height, values between blend the two (logarithmically).
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1.0f;  // ConstantPixelSize only
  int sortOrder = 0;

  // Pixels per canvas unit on a screen of `screenSize` pixels; never 0.
  float ScaleFor(glm::vec2 screenSize) const;

  // Joins and leaves the runtime's user interface (UiService).
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace rt
