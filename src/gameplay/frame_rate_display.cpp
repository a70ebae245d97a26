/*
 * Smooths the frame time in OnUpdate and turns it into text only when OnGui draws the label.
 */
#include "gameplay/frame_rate_display.h"

#include <fmt/format.h>

#include <cmath>

#include "runtime/loop/runtime.h"
#include "runtime/ui/gui.h"

namespace {

constexpr float kSmoothing = 0.1f;
const glm::vec4 kTextColour(0.0f, 0.0f, 0.5f, 1.0f);

}  // namespace

std::string FrameRateDisplay::Text(float smoothedSeconds) {
  // Written as a negated test so that NaN also ends here, before the division.
  if (!(smoothedSeconds > 0.0f)) return "0 fps";
  return fmt::format("{} fps", std::llround(double(1.0f / smoothedSeconds)));
}

// Moves a tenth of the way to the newest frame: from 0, a 0.02 s frame gives 0.002, so the label
// starts high and settles.
void FrameRateDisplay::OnUpdate() { deltaTime += (runtime().time().deltaTime - deltaTime) * kSmoothing; }

void FrameRateDisplay::OnGui() {
  const rt::Screen& screen = runtime().screen();
  const int size = screen.height * 2 / 100;
  rt::GuiStyle style = rt::GuiStyle::Label();
  style.fontSize = size;
  style.textColor = kTextColour;
  style.alignment = rt::TextAnchor::UpperLeft;
  rt::Gui::Label(rt::Rect{0.0f, 0.0f, float(screen.width), float(size)}, Text(deltaTime), style);
}
