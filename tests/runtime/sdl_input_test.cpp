/*
 * Feeds hand-built SDL events to an SdlInput and checks what an InputState then answers.
 * HandleEvent takes the events in; they wait there until Frame collects them with TakeEvents and
 * applies them to the state. The fixture's 800 x 600 screen sets the scale: SDL counts y down from
 * the top, the state up from the bottom. No event passes through SDL's own queue, so each frame
 * holds just what the test put in.
 */
#include "runtime/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "runtime/input/input_state.h"

namespace rt {
namespace {

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Motion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

// The backend's events for one frame, applied to a fresh frame of `state`.
std::vector<InputEvent> Frame(SdlInput& sdl, InputState& state) {
  // Must come before the events are applied: it ends answers that last a single frame, such as
  // KeyDown, which would otherwise carry over from the frame before.
  state.BeginFrame();
  std::vector<InputEvent> events = sdl.TakeEvents(1);
  for (const InputEvent& e : events) state.Apply(e);
  return events;
}

class SdlInputTest : public ::testing::Test {
 protected:
  // Declared before sdl_, which is constructed from it: members are built in the order of their
  // declaration.
  Screen screen_{800, 600};
  SdlInput sdl_{screen_};
  InputState state_;
};

TEST_F(SdlInputTest, KeysMapToKeyCodes) {
  const std::vector<std::pair<SDL_Keycode, KeyCode>> cases{
      {SDLK_v, KeyCode::V},
      {SDLK_a, KeyCode::A},
      {SDLK_1, KeyCode::Alpha1},
      {SDLK_0, KeyCode::Alpha0},
      {SDLK_SPACE, KeyCode::Space},
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_AC_BACK, KeyCode::Escape},
      {SDLK_LSHIFT, KeyCode::LeftShift},
      {SDLK_UP, KeyCode::UpArrow},
      {SDLK_F1, KeyCode::F1},
      {SDLK_F12, KeyCode::F12},
  };
  // Two symbols share KeyCode::Escape, so each key is released before the next goes down;
  // otherwise the second Escape would not be a new press.
  for (const auto& [sym, code] : cases) {
    sdl_.HandleEvent(Key(SDL_KEYDOWN, sym));
    Frame(sdl_, state_);
    EXPECT_TRUE(state_.KeyDown(code)) << SDL_GetKeyName(sym);
    sdl_.HandleEvent(Key(SDL_KEYUP, sym));
    Frame(sdl_, state_);
    EXPECT_TRUE(state_.KeyUp(code)) << SDL_GetKeyName(sym);
  }
  sdl_.HandleEvent(Key(SDL_KEYDOWN, SDLK_KP_5));  // not a key the game knows
  EXPECT_TRUE(Frame(sdl_, state_).empty());
}

TEST_F(SdlInputTest, AutoRepeatIsNotANewPress) {
  sdl_.HandleEvent(Key(SDL_KEYDOWN, SDLK_w));
  Frame(sdl_, state_);
  // The repeat flag marks a key-down sent because the key is still held. It yields no event, so W
  // stays held from the first press.
  sdl_.HandleEvent(Key(SDL_KEYDOWN, SDLK_w, 1));
  EXPECT_TRUE(Frame(sdl_, state_).empty());
  EXPECT_TRUE(state_.Key(KeyCode::W));
  EXPECT_FALSE(state_.KeyDown(KeyCode::W));
}

TEST_F(SdlInputTest, ButtonsAndPointerInGameCoordinates) {
  // SDL numbers the middle button 2 and the right one 3; the state has right as 1 and middle as 2.
  const std::vector<std::pair<Uint8, int>> buttons{{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
  for (const auto& [sdlButton, button] : buttons) {
    // Press and release arrive within one frame, and both must show, or a quick click would be
    // lost.
    sdl_.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, sdlButton, 100, 50));
    sdl_.HandleEvent(Button(SDL_MOUSEBUTTONUP, sdlButton, 100, 50));
    Frame(sdl_, state_);
    EXPECT_TRUE(state_.ButtonDown(button)) << button;
    EXPECT_TRUE(state_.ButtonUp(button)) << button;
    EXPECT_EQ(state_.pointer(), glm::vec2(100, 550)) << "y counts up from the bottom of the 600-pixel screen";
  }
  sdl_.HandleEvent(Motion(110, 40, 10, -10));
  Frame(sdl_, state_);
  EXPECT_EQ(state_.pointer(), glm::vec2(110, 560));
  EXPECT_EQ(state_.pointerDelta(), glm::vec2(10, 10)) << "moving up the window is positive y";
}

TEST_F(SdlInputTest, LockedCursorReportsOnlyRelativeMotion) {
  sdl_.HandleEvent(Motion(400, 300, 0, 0));
  Frame(sdl_, state_);
  sdl_.ApplyCursor(false, true);
  // The pointer stays where it was before the lock, while the motion still counts: 7 right and 3
  // down give (7, -3), and the axes read a tenth of that.
  sdl_.HandleEvent(Motion(400, 300, 7, 3));
  Frame(sdl_, state_);
  EXPECT_EQ(state_.pointer(), glm::vec2(400, 300));
  EXPECT_EQ(state_.pointerDelta(), glm::vec2(7, -3));
  EXPECT_FLOAT_EQ(*state_.Axis("Mouse X"), 0.7f);
  EXPECT_FLOAT_EQ(*state_.Axis("Mouse Y"), -0.3f);
}

TEST_F(SdlInputTest, FingersAndQuit) {
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 2;
  // SDL gives finger positions as fractions of the window: 0.25 * 800 = 200 across, and 600 - 0.25
  // * 600 = 450 up from the bottom.
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.25f;
  sdl_.HandleEvent(finger);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  sdl_.HandleEvent(quit);
  const std::vector<InputEvent> events = Frame(sdl_, state_);
  ASSERT_EQ(state_.touches().size(), 1u);
  EXPECT_EQ(state_.touches()[0].fingerId, 2);
  EXPECT_EQ(state_.touches()[0].position, glm::vec2(200, 450));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, InputEvent::Kind::Quit);
  EXPECT_TRUE(Frame(sdl_, state_).empty()) << "events are handed over once";
}

}  // namespace
}  // namespace rt
