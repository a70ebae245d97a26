// Pause on Escape (a phone's Back key): the time scale drops to 0.0001, so everything timed in game time
// nearly stops, and the cursor shows; the next Escape resumes at scale 1 and hides it. A hidden cursor is
// locked (from the frame after it was hidden), so the mouse turns the view instead of leaving the window.
#pragma once

#include <string_view>

#include "runtime/object/object.h"

class GameState : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "GameState";
  static constexpr float kPausedTimeScale = 0.0001f;

  // Paused whenever the time scale is at most kPausedTimeScale, whoever set it.
  static bool IsPause();
  static void SetIsPause(bool pause);
  static bool IsPlaying() { return !IsPause(); }
  static void SetIsPlaying(bool playing) { SetIsPause(!playing); }

  void OnStart() override;
  void OnUpdate() override;
};
