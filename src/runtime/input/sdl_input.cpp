/*
 * Turns SDL events into the runtime's InputEvents and holds them until the next poll. HandleEvent
 * sorts an event by type to a handler, which translates key codes, button numbers or coordinates
 * and appends the result to pending_; TakeEvents then hands the batch over in order of arrival.
 * ApplyCursor sets locked_, which decides whether the mouse handlers report positions or relative
 * motion, so a change of lock affects events handled after it and not those already queued.
 */
#include "runtime/input/sdl_input.h"

#include <SDL.h>

#include <optional>

namespace rt {
namespace {

// A run of SDL key codes, both ends included. Its keys map to KeyCode by their distance from
// `first`, so the KeyCode values from `code` on must keep the same order without gaps.
struct KeyRange {
  SDL_Keycode first;
  SDL_Keycode last;
  KeyCode code;
};

// SDL numbers letters, digits and function keys contiguously, as KeyCode does.
constexpr KeyRange kRanges[] = {
    {SDLK_a, SDLK_z, KeyCode::A},
    {SDLK_0, SDLK_9, KeyCode::Alpha0},
    {SDLK_F1, SDLK_F12, KeyCode::F1},
};

constexpr std::pair<SDL_Keycode, KeyCode> kSingles[] = {
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_AC_BACK, KeyCode::Escape},  // a phone's Back key does what Escape does on a desktop
    {SDLK_RETURN, KeyCode::Return},
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_LSHIFT, KeyCode::LeftShift},
    {SDLK_RSHIFT, KeyCode::RightShift},
    {SDLK_LCTRL, KeyCode::LeftControl},
    {SDLK_RCTRL, KeyCode::RightControl},
    {SDLK_LALT, KeyCode::LeftAlt},
    {SDLK_RALT, KeyCode::RightAlt},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_INSERT, KeyCode::Insert},
    {SDLK_DELETE, KeyCode::Delete},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_END, KeyCode::End},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
};

// For example, SDLK_c lies 2 past SDLK_a and so gives the value of KeyCode::A plus 2. A key in
// neither table gives nullopt, and HandleKey then queues nothing for it.
std::optional<KeyCode> FromSdlKey(SDL_Keycode sym) {
  for (const KeyRange& r : kRanges)
    if (sym >= r.first && sym <= r.last) return static_cast<KeyCode>(static_cast<int>(r.code) + (sym - r.first));
  for (const auto& [sdl, code] : kSingles)
    if (sdl == sym) return code;
  return std::nullopt;
}

// SDL counts left, middle, right from 1, while the runtime has right as 1 and middle as 2;
// subtracting one would swap those two.
std::optional<int> FromSdlButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return std::nullopt;
  }
}

}  // namespace

void SdlInput::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Fingers press button 0 through the on-screen controls (TouchControls), not through SDL's copy.
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      HandleButton(event);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      HandleMotion(event);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(event);
      break;
    case SDL_QUIT:
      pending_.push_back(InputEvent{InputEvent::Kind::Quit});
      break;
    default:
      break;
  }
}

void SdlInput::HandleKey(const SDL_Event& event) {
  if (event.key.repeat) return;  // auto-repeat is not a new press
  const std::optional<KeyCode> key = FromSdlKey(event.key.keysym.sym);
  if (!key) return;
  InputEvent e{event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
  e.key = *key;
  pending_.push_back(e);
}

// While the cursor is free a click queues two events, the position first, so that a reader
// applying them in order has the pointer in place when the button changes. While it is locked the
// button event goes alone, since a position would move a pointer that should stay put.
void SdlInput::HandleButton(const SDL_Event& event) {
  const std::optional<int> button = FromSdlButton(event.button.button);
  if (!button) return;
  if (!locked_) {  // the pointer is where the press happened, even without a motion event before it
    InputEvent at{InputEvent::Kind::PointerTo};
    at.position = FromWindow(float(event.button.x), float(event.button.y));
    pending_.push_back(at);
  }
  InputEvent e{event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp};
  e.button = *button;
  pending_.push_back(e);
}

void SdlInput::HandleMotion(const SDL_Event& event) {
  if (locked_) {
    // For PointerBy, `position` holds a distance. SDL's yrel grows downwards, hence the minus
    // sign: a mouse pushed up by 4 reports yrel -4 and gives +4 here.
    InputEvent by{InputEvent::Kind::PointerBy};
    by.position = glm::vec2(float(event.motion.xrel), -float(event.motion.yrel));
    pending_.push_back(by);
    return;
  }
  InputEvent to{InputEvent::Kind::PointerTo};
  to.position = FromWindow(float(event.motion.x), float(event.motion.y));
  pending_.push_back(to);
}

// The fractions are scaled to window pixels first and flipped by FromWindow after that: on a 1000
// by 500 screen, a finger at (0.25, 0.2) is at (250, 100) from the top left and is queued as (250,
// 400).
void SdlInput::HandleFinger(const SDL_Event& event) {
  const InputEvent::Kind kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchDown
                                : event.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                                             : InputEvent::Kind::TouchMove;
  InputEvent e{kind};
  e.finger = static_cast<int>(event.tfinger.fingerId);
  // Finger positions come normalised to 0..1 of the window.
  e.position = FromWindow(event.tfinger.x * float(screen_.width), event.tfinger.y * float(screen_.height));
  pending_.push_back(e);
}

// The height is read as the event is handled, so a position already queued keeps the conversion of
// the screen size at that time.
glm::vec2 SdlInput::FromWindow(float x, float y) const { return glm::vec2(x, float(screen_.height) - y); }

std::vector<InputEvent> SdlInput::TakeEvents(std::int64_t /*frame*/) {
  std::vector<InputEvent> events;
  // The swap leaves pending_ empty, so an event is delivered once, to whichever frame polls next.
  events.swap(pending_);
  return events;
}

void SdlInput::ApplyCursor(bool visible, bool locked) {
  // Stored before the early return, so that the handlers follow the lock even when SDL's video is
  // not running.
  locked_ = locked;
  // Without a window (tests, headless runs) there is no system cursor to change.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

}  // namespace rt
