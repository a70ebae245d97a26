/*
 * Polls the keys in OnUpdate and draws in OnGui, with showInventory as the link between them: E or
 * a pause changes it, the close button clears it, and OnGui draws nothing while it is false. The
 * digit keys work apart from the window, whether it is open, closed or the game is paused.
 */
#include "gameplay/example_inventory.h"

#include "core/engine.h"
#include "gameplay/game_state.h"
#include "runtime/input/input.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/render/texture_field.h"
#include "runtime/ui/gui.h"

namespace Voxaria {

namespace {

constexpr float kWindowShare = 0.9f;
constexpr float kCloseButtonSize = 60.0f;
constexpr float kCloseButtonFromRight = 80.0f;

}  // namespace

void ExampleInventory::Describe(rt::FieldTable<ExampleInventory>& f) {
  f.Field("btn_Close", &ExampleInventory::btn_Close);
}

void ExampleInventory::OnUpdate() {
  ToggleWithE();
  ChooseWithDigits();
}

void ExampleInventory::ToggleWithE() {
  if (GameState::IsPause()) {
    showInventory = false;  // a pause closes the window and leaves the cursor as it is
    return;
  }
  if (!rt::Input::GetKeyDown(rt::KeyCode::E)) return;
  showInventory = !showInventory;
  rt::Input::SetCursorVisible(showInventory);
}

void ExampleInventory::ChooseWithDigits() {
  for (int digit = 0; digit <= 9; ++digit) {
    // Relies on the key codes of the digits being consecutive from Alpha0.
    const auto key = static_cast<rt::KeyCode>(int(rt::KeyCode::Alpha0) + digit);
    // A digit without a block type leaves HeldBlock as it was; of two pressed in one frame the
    // higher wins.
    if (!rt::Input::GetKeyDown(key) || !Engine::GetVoxelType(std::uint16_t(digit))) continue;
    HeldBlock = std::uint16_t(digit);
    rt::Log::Info("Held block is now:{}", digit);
  }
}

void ExampleInventory::OnGui() {
  if (!showInventory) return;
  const glm::vec2 screen = rt::Gui::ScreenSize();
  const glm::vec2 size = screen * kWindowShare;
  // Centred: a screen 1000 wide gives a window 900 wide starting at 50.
  const rt::Rect window{(screen.x - size.x) / 2.0f, (screen.y - size.y) / 2.0f, size.x, size.y};
  rt::Gui::Window(0, window, "Inventory", [this](int id) { InventoryWindow(id); });
  const rt::Rect close{screen.x - kCloseButtonFromRight, 0.0f, kCloseButtonSize, kCloseButtonSize};
  if (rt::Gui::Button(close, btn_Close)) showInventory = false;
}

void ExampleInventory::InventoryWindow(int /*windowId*/) {}

}  // namespace Voxaria
