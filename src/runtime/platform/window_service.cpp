/*
 * Shows finished frames and turns window events into runtime changes: Draw copies the back buffer
 * if asked, swaps, then paces, and EndFrame drains the event queue through Handle.
 */
#include "runtime/platform/window_service.h"

#include <SDL2/SDL.h>

#include "runtime/loop/runtime.h"

namespace rt::platform {

WindowService::WindowService(Runtime& runtime, Window& window) : runtime_(runtime), window_(window) {
  UpdateScreenSize();
}

void WindowService::Draw() {
  // Read before showing: once swapped, the back buffer's content is undefined.
  if (keepLastFrame_) lastFrame_ = ReadFramebuffer(runtime_.screen().width, runtime_.screen().height);
  window_.Present();
  // Without vsync the swap may return at once, so the pacer holds the rate; offscreen frames run
  // unthrottled.
  if (!window_.offscreen() && !window_.vsync()) pacer_.WaitForNextFrame();
}

void WindowService::EndFrame() {
  window_.PollEvents([this](const SDL_Event& event) { Handle(event); });
}

void WindowService::Handle(const SDL_Event& event) {
  if (event.type == SDL_QUIT) runtime_.Quit();
  // Runs before the consumers, so they already see the new screen size while handling this event.
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
  for (const auto& consume : consumers_) consume(event);
}

void WindowService::UpdateScreenSize() {
  const glm::ivec2 size = window_.DrawableSize();
  if (size.x <= 0 || size.y <= 0) return;  // minimised: keep drawing at the last real size
  runtime_.screen().width = size.x;
  runtime_.screen().height = size.y;
}

}  // namespace rt::platform
