// A small frame-rate label in the top-left corner: the game-time frame rate, smoothed over about ten
// frames. Its height is 2 % of the screen's.
#pragma once

#include <string>
#include <string_view>

#include "runtime/object/object.h"

class FrameRateDisplay : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "FrameRateDisplay";

  // "N fps", N the whole number nearest to 1 / smoothed frame time; "0 fps" before any time has passed.
  static std::string Text(float smoothedSeconds);

  float smoothedFrameSeconds() const { return deltaTime; }

  void OnUpdate() override;
  void OnGui() override;

 private:
  float deltaTime = 0.0f;
};
