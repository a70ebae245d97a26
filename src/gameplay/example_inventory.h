// A plain example of an inventory window: E shows and hides an empty immediate-mode window titled
// "Inventory" with a close button, and the digit keys choose a block id (the static HeldBlock). Nothing
// else in the game reads HeldBlock; the block the player places comes from the inventory panel.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string_view>

#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"

namespace rt {
class Texture;
}

namespace Voxaria {

class ExampleInventory : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ExampleInventory";
  static void Describe(rt::FieldTable<ExampleInventory>& f);

  static inline rt::PerRuntime<std::uint16_t> HeldBlock{0};

  std::shared_ptr<rt::Texture> btn_Close;  // editor-set: the close button's picture
  glm::vec2 windowScroll{0.0f};
  int windowSlot = -1;
  bool showInventory = false;

  void OnUpdate() override;
  void OnGui() override;
  void InventoryWindow(int windowId);

 private:
  void ToggleWithE();
  void ChooseWithDigits();
};

}  // namespace Voxaria
