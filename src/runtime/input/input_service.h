// The runtime's input: polls its backend at the start of each frame and keeps the state the game reads
// through rt::Input (input.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "runtime/input/input_backend.h"
#include "runtime/input/input_state.h"
#include "runtime/input/touch_controls.h"
#include "runtime/loop/service.h"

namespace rt {

class Runtime;

class InputService : public Service {
 public:
  InputService(Runtime& runtime, std::unique_ptr<InputBackend> backend);

  // Clears last frame's edges, then applies this frame's events, each touch followed by what the
  // on-screen controls make of it; a quit event asks the runtime to quit.
  void BeginFrame() override;

  const InputState& state() const { return state_; }
  TouchControls& touchControls() { return touchControls_; }
  const TouchControls& touchControls() const { return touchControls_; }
  InputBackend& backend() { return *backend_; }
  // A window brings its own device backend; tests and --input-script bring a script.
  void SetBackend(std::unique_ptr<InputBackend> backend) { backend_ = std::move(backend); }

  // An unknown name is logged once and then reads as no key or a still axis.
  std::optional<KeyCode> KeyByName(std::string_view name);
  float Axis(std::string_view name);

  bool cursorVisible() const { return cursorVisible_; }
  bool cursorLocked() const { return cursorLocked_; }
  void SetCursorVisible(bool visible);
  void SetCursorLocked(bool locked);

 private:
  void ReportUnknownOnce(std::string_view what, std::string_view name);

  Runtime& runtime_;
  std::unique_ptr<InputBackend> backend_;
  InputState state_;
  TouchControls touchControls_;
  std::int64_t frame_ = 0;
  bool cursorVisible_ = true;
  bool cursorLocked_ = false;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace rt
