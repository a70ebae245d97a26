// Input from a script: the same events a player would make, set frame by frame. Tests use it, and so does
// `voxaria --input-script FILE` for reproducible runs.
//
// Script format, one event per line:
//
//   # comments run from '#' to the end of the line; blank lines are ignored
//   frame 120 down v              key v goes down in frame 120 (frame 1 is the first frame)
//   frame 121 up v                and up in frame 121
//   frame 5 down left shift       key names are the lower-case names of key_code.h, spaces included
//   frame 10 mouse 640 360        the pointer moves to (640, 360): pixels, origin bottom left, y up
//   frame 11 mouse-by 12 -4       the pointer moves by (12, -4) and stays put (as a locked cursor does)
//   frame 10 button-down 0        mouse button 0 (left), 1 (right) or 2 (middle) goes down
//   frame 12 button-up 0
//   frame 20 touch-down 0 100 200 finger 0 touches the screen at (100, 200)
//   frame 21 touch-move 0 110 200
//   frame 22 touch-up 0
//   frame 300 quit                the program ends after that frame
//
// Events of one frame happen in the order of their lines, so a down and an up of the same key in one
// frame make a press and a release within that frame. Lines need not be in frame order. A malformed line
// is logged with its line number and skipped; the rest of the script still runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/input/input_backend.h"

namespace rt {

class ScriptedInput : public InputBackend {
 public:
  // Hours of recorded play at a line per event; a larger file is refused unread.
  static constexpr std::uint64_t kMaxScriptFileBytes = std::uint64_t(64) << 20;
  // A missing or unreadable file (not a regular file, or larger than the limit) is logged and gives nullptr.
  static std::unique_ptr<ScriptedInput> FromFile(const std::filesystem::path& path);
  // Adds the events of a script's text; `source` names it in log lines. Returns the number of bad lines.
  int Load(std::string_view text, std::string_view source);

  // The programmatic feed: each event happens in the next frame polled, after that frame's script events.
  void Press(KeyCode key);
  void Release(KeyCode key);
  void PressButton(int button);
  void ReleaseButton(int button);
  void MoveTo(glm::vec2 position);
  void MoveBy(glm::vec2 delta);
  void TouchDown(int finger, glm::vec2 position);
  void TouchMove(int finger, glm::vec2 position);
  void TouchUp(int finger);
  void RequestQuit();
  void Feed(const InputEvent& event) { now_.push_back(event); }

  std::vector<InputEvent> TakeEvents(std::int64_t frame) override;

 private:
  struct Timed {
    std::int64_t frame;
    InputEvent event;
  };
  std::vector<Timed> script_;  // in frame order, lines of one frame in file order
  std::size_t next_ = 0;
  std::vector<InputEvent> now_;
};

}  // namespace rt
