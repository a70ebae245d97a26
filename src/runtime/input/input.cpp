/*
 * Answers the static input calls by looking up the current runtime's InputService anew on every
 * call, so no pointer is kept from one runtime to the next. Reads by key code, mouse button and
 * touch go through State(), which falls back to an empty state; key names and axes go to the
 * service itself, since it resolves names and logs unknown ones. Device state moves on in
 * InputService::BeginFrame, while the cursor setters take effect at once.
 */
#include "runtime/input/input.h"

#include <functional>

#include "runtime/input/input_service.h"
#include "runtime/loop/runtime.h"

namespace rt::Input {
namespace {

InputService* Service() {
  Runtime* runtime = Runtime::CurrentOrNull();
  return runtime ? runtime->GetService<InputService>() : nullptr;
}

// The reference is to the live state, not a snapshot: it shows new values after the service's next
// BeginFrame.
const InputState& State() {
  static const InputState kNoInput;
  const InputService* service = Service();
  return service ? service->state() : kNoInput;
}

// The three by-name queries differ just in the InputState member they pass as query, so the lookup
// and its fallbacks to false live here once.
bool ByName(std::string_view name, bool (InputState::*query)(KeyCode) const) {
  InputService* service = Service();
  if (!service) return false;
  const std::optional<KeyCode> key = service->KeyByName(name);
  return key && std::invoke(query, service->state(), *key);
}

}  // namespace

bool GetKey(KeyCode key) { return State().Key(key); }
bool GetKeyDown(KeyCode key) { return State().KeyDown(key); }
bool GetKeyUp(KeyCode key) { return State().KeyUp(key); }
bool GetKey(std::string_view name) { return ByName(name, &InputState::Key); }
bool GetKeyDown(std::string_view name) { return ByName(name, &InputState::KeyDown); }
bool GetKeyUp(std::string_view name) { return ByName(name, &InputState::KeyUp); }

bool GetMouseButton(int button) { return State().Button(button); }
bool GetMouseButtonDown(int button) { return State().ButtonDown(button); }
bool GetMouseButtonUp(int button) { return State().ButtonUp(button); }

float GetAxis(std::string_view name) {
  InputService* service = Service();
  return service ? service->Axis(name) : 0.0f;
}

// A locked cursor stays in the middle of the screen, so rays through the pointer go where the view looks.
glm::vec3 mousePosition() {
  Runtime* runtime = Runtime::CurrentOrNull();
  // With a 1280 by 720 screen a locked cursor reads (640, 360, 0), whatever pointer position the
  // state holds.
  if (runtime && cursorLocked())
    return glm::vec3(float(runtime->screen().width) / 2.0f, float(runtime->screen().height) / 2.0f, 0.0f);
  return glm::vec3(State().pointer(), 0.0f);
}

int touchCount() { return static_cast<int>(State().touches().size()); }

Touch GetTouch(int index) {
  const auto& touches = State().touches();
  // The range check runs before the cast; a negative index cast to size_t would become a huge one.
  return index >= 0 && index < touchCount() ? touches[static_cast<std::size_t>(index)] : Touch{};
}

bool cursorVisible() {
  const InputService* service = Service();
  // Without a service this is true while cursorLocked() is false, the same values a new
  // InputService starts with.
  return !service || service->cursorVisible();
}

void SetCursorVisible(bool visible) {
  if (InputService* service = Service()) service->SetCursorVisible(visible);
}

bool cursorLocked() {
  const InputService* service = Service();
  return service && service->cursorLocked();
}

void SetCursorLocked(bool locked) {
  if (InputService* service = Service()) service->SetCursorLocked(locked);
}

}  // namespace rt::Input
