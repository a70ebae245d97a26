/*
 * Drives one frame of input: it resets the per-frame state, pulls events from the backend, and
 * feeds them to InputState and to the touch controls, whose own events go into the same state. Key
 * and axis lookups by name pass through here so that a wrong name is logged, and cursor changes
 * are handed on to the backend.
 */
#include "runtime/input/input_service.h"

#include <string>

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace rt {

InputService::InputService(Runtime& runtime, std::unique_ptr<InputBackend> backend)
    : runtime_(runtime), backend_(std::move(backend)) {}

void InputService::BeginFrame() {
  // The state must be cleared before the touch controls' events are applied, or the edges those
  // events make would be wiped in the same frame.
  state_.BeginFrame();
  for (const InputEvent& event : touchControls_.BeginFrame()) state_.Apply(event);
  const glm::vec2 screen(float(runtime_.screen().width), float(runtime_.screen().height));
  // The counter is raised before the call, so the first poll asks for frame 1.
  for (const InputEvent& event : backend_->TakeEvents(++frame_)) {
    // A quit does not end the loop; the frame's remaining events are still applied.
    if (event.kind == InputEvent::Kind::Quit) runtime_.Quit();
    state_.Apply(event);
    for (const InputEvent& made : touchControls_.Translate(event, screen)) state_.Apply(made);
  }
  if (state_.ignoredTouches() > 0)
    Log::Warning("Input: {} finger(s) touched the screen in frame {} while {} were down already; ignored",
                 state_.ignoredTouches(), frame_, InputState::kMaxTouches);
  state_.SetStick(touchControls_.stick());
}

std::optional<KeyCode> InputService::KeyByName(std::string_view name) {
  const std::optional<KeyCode> key = KeyCodeFromName(name);
  if (!key) ReportUnknownOnce("key", name);
  return key;
}

float InputService::Axis(std::string_view name) {
  const std::optional<float> value = state_.Axis(name);
  if (!value) ReportUnknownOnce("axis", name);
  return value.value_or(0.0f);
}

void InputService::SetCursorVisible(bool visible) {
  // An unchanged value returns early, so the backend hears of real changes alone, even if the game
  // sets the cursor every frame.
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  backend_->ApplyCursor(cursorVisible_, cursorLocked_);
}

void InputService::SetCursorLocked(bool locked) {
  if (locked == cursorLocked_) return;
  cursorLocked_ = locked;
  backend_->ApplyCursor(cursorVisible_, cursorLocked_);
}

// The game asks every frame; one line per wrong name is enough to find the typo.
void InputService::ReportUnknownOnce(std::string_view what, std::string_view name) {
  std::string key = std::string(what) + ":" + std::string(name);
  // insert reports false in second for a text already in the set. The kind is part of the text, so
  // "key:fire" and "axis:fire" are logged separately.
  if (!reported_.insert(std::move(key)).second) return;
  Log::Error("Input: unknown {} name \"{}\"", what, name);
}

}  // namespace rt
