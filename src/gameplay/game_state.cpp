/*
 * Stores no pause flag of its own: the time scale is the state, which Escape flips through
 * SetIsPause.
 */
#include "gameplay/game_state.h"

#include "runtime/input/input.h"
#include "runtime/loop/runtime.h"

bool GameState::IsPause() { return rt::Runtime::Current().time().timeScale <= kPausedTimeScale; }

void GameState::SetIsPause(bool pause) {
  rt::Runtime::Current().time().timeScale = pause ? kPausedTimeScale : 1.0f;
  rt::Input::SetCursorVisible(pause);
}

// Starts unpaused with the cursor hidden, whatever time scale was set before.
void GameState::OnStart() { SetIsPause(false); }

void GameState::OnUpdate() {
  rt::Input::SetCursorLocked(!rt::Input::cursorVisible());
  if (rt::Input::GetKeyDown(rt::KeyCode::Escape)) SetIsPause(!IsPause());
}
