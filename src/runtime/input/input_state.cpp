/*
 * Folds a frame's input events into held flags, down and up edges, pointer motion and a list of
 * touches. BeginFrame must run before a frame's first Apply: it drops the edges and motion of the
 * previous frame but keeps what is held. Several events in one frame add up rather than replace
 * one another, so quick presses and split movements are not lost. Axis derives its values from
 * that state on demand.
 */
#include "runtime/input/input_state.h"

#include <algorithm>

namespace rt {

template <std::size_t N>
void InputState::Edges<N>::Press(std::size_t i) {
  if (i >= N || held[i]) return;  // a held key repeating is not a new press
  held[i] = true;
  down[i] = true;
}

template <std::size_t N>
void InputState::Edges<N>::Release(std::size_t i) {
  // A release without a press before it leaves no up edge.
  if (i >= N || !held[i]) return;
  held[i] = false;
  up[i] = true;
}

template <std::size_t N>
void InputState::Edges<N>::ClearEdges() {
  down.fill(false);
  up.fill(false);
}

void InputState::BeginFrame() {
  keys_.ClearEdges();
  buttons_.ClearEdges();
  pointerDelta_ = glm::vec2(0.0f);
  ignoredTouches_ = 0;
  // A lifted finger stays in the list as Ended for the rest of its frame, so the game can see it
  // end; it goes here, at the start of the next.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
}

void InputState::Apply(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  const auto index = [](auto value) { return static_cast<std::size_t>(std::max(0, static_cast<int>(value))); };
  switch (event.kind) {
    case Kind::KeyDown:
      keys_.Press(index(event.key));
      break;
    case Kind::KeyUp:
      keys_.Release(index(event.key));
      break;
    case Kind::ButtonDown:
      buttons_.Press(index(event.button));
      break;
    case Kind::ButtonUp:
      buttons_.Release(index(event.button));
      break;
    case Kind::PointerTo:
      // The difference must be taken before pointer_ is overwritten. Moves from x 100 to 110 and
      // then to 115 in one frame add 10 and 5, a motion of 15.
      pointerDelta_ += event.position - pointer_;
      pointer_ = event.position;
      break;
    case Kind::PointerBy:
      pointerDelta_ += event.position;
      break;
    case Kind::PointerPlace:
      // No motion is added, so a finger landing far from the last pointer position does not read
      // as a sudden mouse movement.
      pointer_ = event.position;
      break;
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp:
      ApplyTouch(event);
      break;
    case Kind::Quit:
      break;  // the service's business, not a device state
  }
}

// Ended touches are still in the list but no longer count towards the limit, so a new finger can
// land in the frame another lifts. The list can therefore briefly hold more than kMaxTouches
// entries.
int InputState::TouchesDown() const {
  return static_cast<int>(
      std::count_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase != TouchPhase::Ended; }));
}

// The pointer goes into the vector, so adding or erasing a touch can invalidate it.
Touch* InputState::FindTouch(int finger) {
  const auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == finger; });
  return it == touches_.end() ? nullptr : &*it;
}

void InputState::ApplyTouch(const InputEvent& event) {
  Touch* touch = FindTouch(event.finger);
  if (event.kind == InputEvent::Kind::TouchDown) {
    // The limit applies to fingers not in the list; one that is already there has its entry
    // restarted instead of getting a second.
    if (!touch && TouchesDown() >= kMaxTouches) {
      ++ignoredTouches_;
      return;
    }
    if (!touch) touch = &touches_.emplace_back();
    *touch = Touch{event.finger, event.position, glm::vec2(0.0f), TouchPhase::Began};
    return;
  }
  if (!touch) return;  // a finger we never saw land
  if (event.kind == InputEvent::Kind::TouchUp) {
    touch->phase = TouchPhase::Ended;
    return;
  }
  // Moves within a frame are summed like pointer motion, so the old position is needed before the
  // next line replaces it.
  touch->deltaPosition += event.position - touch->position;
  touch->position = event.position;
  // A finger that lands and moves in one frame stays Began, so the game does not miss the landing;
  // its position and delta are still updated.
  if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
}

float InputState::KeyPair(KeyCode negative, KeyCode positive) const {
  // Opposite keys held together cancel out to 0.
  return (Key(positive) ? 1.0f : 0.0f) - (Key(negative) ? 1.0f : 0.0f);
}

std::optional<float> InputState::Axis(std::string_view name) const {
  // The clamp keeps sources from adding up: D and the right arrow together give 2, which reads as
  // 1.
  if (name == "Horizontal")
    return std::clamp(KeyPair(KeyCode::A, KeyCode::D) + KeyPair(KeyCode::LeftArrow, KeyCode::RightArrow) + stick_.x,
                      -1.0f, 1.0f);
  if (name == "Vertical")
    return std::clamp(KeyPair(KeyCode::S, KeyCode::W) + KeyPair(KeyCode::DownArrow, KeyCode::UpArrow) + stick_.y, -1.0f,
                      1.0f);
  // Mouse axes are not clamped: 25 pixels of motion read as about 2.5.
  if (name == "Mouse X") return pointerDelta_.x * kMouseSensitivity;
  if (name == "Mouse Y") return pointerDelta_.y * kMouseSensitivity;
  return std::nullopt;
}

}  // namespace rt
