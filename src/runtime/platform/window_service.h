// Joins the window to the frame: shows the finished frame at the end of the draw step and pumps the
// window's events after it, so the next frame's input poll sees them.
//
// Add it after every service that draws, so that its Draw runs last. A closed window asks the runtime to
// quit; a resized one updates runtime.screen(). Other event consumers (the SDL input backend, Dear ImGui)
// subscribe with OnEvent.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "runtime/loop/service.h"
#include "runtime/platform/frame_pacer.h"
#include "runtime/platform/window.h"
#include "runtime/render/screenshot.h"

namespace rt {
class Runtime;
}

namespace rt::platform {

class WindowService : public Service {
 public:
  // `window` must outlive the service.
  WindowService(Runtime& runtime, Window& window);

  void Draw() override;
  void EndFrame() override;

  void OnEvent(std::function<void(const SDL_Event&)> consumer) { consumers_.push_back(std::move(consumer)); }
  // Keeps a copy of every finished frame (before it is shown, when it is still readable) for a screenshot.
  void KeepLastFrame(bool on) { keepLastFrame_ = on; }
  const std::optional<FrameImage>& lastFrame() const { return lastFrame_; }

 private:
  void Handle(const SDL_Event& event);
  void UpdateScreenSize();

  Runtime& runtime_;
  Window& window_;
  std::vector<std::function<void(const SDL_Event&)>> consumers_;
  FramePacer pacer_;
  bool keepLastFrame_ = false;
  std::optional<FrameImage> lastFrame_;
};

}  // namespace rt::platform
