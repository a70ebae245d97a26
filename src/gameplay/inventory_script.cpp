/*
 * Builds the inventory's grid of block cells and handles presses on them. ChangeInventory empties
 * the list, walks the block table, makes row objects with cells under them, and finally sizes the
 * list. Each cell gets its icon, lock state and block id through its CellInfo, which from then on
 * works alone: a press reads the lock from the overlay and hands the id to the player's
 * controller.
 */
#include "gameplay/inventory_script.h"

#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "core/engine.h"
#include "core/voxel.h"
#include "gameplay/char_control.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/prefs/prefs.h"
#include "runtime/render/texture.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"

namespace Voxaria {

void InventoryScript::Describe(rt::FieldTable<InventoryScript>& f) {
  f.Field("cellPref", &InventoryScript::cellPref)
      .Field("panelPref", &InventoryScript::panelPref)
      .Field("cellCountX", &InventoryScript::cellCountX)
      .Field("cellCountY", &InventoryScript::cellCountY)
      .Field("ItemToUnblock", &InventoryScript::ItemToUnblock)
      .Field("ItemsUnblocked", &InventoryScript::ItemsUnblocked)
      .Field("InvList", &InventoryScript::InvList)
      .Operation("MainMenu", &InventoryScript::MainMenu)
      .Operation("SaveGame", &InventoryScript::SaveGame)
      .Operation("DeleteWorld", &InventoryScript::DeleteWorld);
}

// All the work happens in the first step, in the frame of the opening; the second step only ends it.
rt::Task InventoryScript::ChangeInventory() {
  reportedNoTexture_ = false;
  ClearList();
  const int unlockedCount = UnlockedCount();
  const int columns = ColumnsPerRow();
  const std::vector<rt::Handle<rt::Object>>& blocks = Engine::Blocks.get();
  const CharControl* player = CharControl::charControlScript->get();
  const std::shared_ptr<rt::Texture> texture = player ? player->texture : nullptr;
  int cellIndex = 0;
  int blockIndex = 1;  // id 0, the empty block, never gets a cell
  const int tableLength = static_cast<int>(blocks.size());
  // blockIndex runs on across the rows, and the build ends at cellCountY rows or at the end of the
  // table, whichever comes first. A row is made before its entries are examined, so the last one
  // can stay empty.
  for (int row = 0; row < cellCountY && blockIndex < tableLength; ++row) {
    rt::Object* rowObject = MakeRow();
    // Each pass advances blockIndex, but column advances only past a usable entry, so skipped
    // entries leave no gap. With 3 columns and no textures on id 2, the first row holds ids 1, 3
    // and 4.
    for (int column = 0; column < columns && blockIndex < tableLength; ++blockIndex) {
      const rt::Object* entry = blocks[std::size_t(blockIndex)].get();
      const Voxel* type = entry ? entry->GetComponent<Voxel>() : nullptr;
      // Without a row object nothing is made, yet the loop still runs to the end of the table, so
      // the list is sized for all of it.
      if (!type || !HasIcon(*type, texture) || !rowObject) continue;
      // The lock goes by the number of cells before this one, not by block id: with an
      // unlockedCount of 24, cells 0 to 23 are open however many entries were skipped.
      MakeCell(*rowObject, *type, texture, cellIndex >= unlockedCount);
      ++column;
      ++cellIndex;
    }
  }
  SizeList(columns, blockIndex);
  co_await rt::NextFrame{};
}

int InventoryScript::UnlockedCount() const {
  // The table's length unlocks everything, since id 0 has no cell and cellIndex therefore stays
  // below it.
  const int fallback = ItemsUnblocked ? static_cast<int>(Engine::Blocks->size()) : ItemToUnblock;
  return runtime().prefs().GetInt("unblock", fallback);
}

// The list's height divides by the number of columns: fewer than one would divide by zero.
int InventoryScript::ColumnsPerRow() {
  if (cellCountX >= 1) return cellCountX;
  rt::Log::Warning("Voxaria: InventoryScript.cellCountX is {}; using 1 cell per row.", cellCountX);
  // Storing the corrected value keeps the warning from coming back at the next opening.
  cellCountX = 1;
  return cellCountX;
}

void InventoryScript::ClearList() const {
  rt::Object* list = InvList.get();
  if (!list) return;
  for (const auto& child : list->children()) runtime().Destroy(*child);
}

rt::Object* InventoryScript::MakeRow() const {
  const rt::Object* rowTemplate = panelPref.get();
  rt::Object* list = InvList.get();
  if (!rowTemplate || !list) return nullptr;
  return &runtime().Instantiate(*rowTemplate, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), list);
}

void InventoryScript::MakeCell(rt::Object& row, const Voxel& type, const std::shared_ptr<rt::Texture>& texture,
                               bool locked) const {
  const rt::Object* cellTemplate = cellPref.get();
  if (!cellTemplate) return;
  rt::Object& cell = runtime().Instantiate(*cellTemplate, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &row);
  CellInfo* info = cell.GetComponent<CellInfo>();
  // A cell made from a template without CellInfo stays in the row, with no icon or id set.
  if (!info) return;
  info->SetImage(IconOf(type, texture), locked);
  info->IDblock = type.GetID();
}

void InventoryScript::SizeList(int columns, int blockIndex) const {
  rt::Object* list = InvList.get();
  rt::RectTransform* rect = list ? list->GetComponent<rt::RectTransform>() : nullptr;
  if (!rect) return;
  // Rounds up: a blockIndex of 25 with 4 columns gives 28 / 4 = 7 rows, 24 gives 6. Skipped
  // entries and id 0 count too, so the list can be taller than the rows made.
  const int rows = (blockIndex + columns - 1) / columns;
  rect->SetSize(glm::vec2(float(columns) * kColumnWidth, float(rows) * kRowHeight));
}

// Without a block texture the cells go without icons (said once per build); with one, an entry whose
// first atlas cell lies outside it gets no cell.
bool InventoryScript::HasIcon(const Voxel& type, const std::shared_ptr<rt::Texture>& texture) const {
  // Tested before the texture, so that a type without atlas cells gets no cell even when icons are
  // unavailable.
  if (type.VTexture.empty()) return false;
  if (!texture) {
    // std::exchange sets the flag and returns its former value, so only the first entry of a build
    // logs. The flag is mutable because this method is const.
    if (!std::exchange(reportedNoTexture_, true))
      rt::Log::Warning("Voxaria: The inventory has no block texture to cut icons from; its cells show none.");
    return true;
  }
  return IconOf(type, texture) != nullptr;
}

std::shared_ptr<rt::Sprite> InventoryScript::IconOf(const Voxel& type, const std::shared_ptr<rt::Texture>& texture) {
  if (type.VTexture.empty() || !texture) return nullptr;
  // VTexture counts in atlas cells, not pixels: cell (3, 2) becomes the square from (48, 32) to
  // (64, 48).
  const glm::vec2 cell = type.VTexture.front() * float(kIconPixels);
  const rt::PixelRect rect{cell.x, cell.y, float(kIconPixels), float(kIconPixels)};
  // Touching the edge is allowed: in a texture 64 pixels wide, column 3 ends at 64 and passes,
  // while column 4 ends at 80 and gives no icon.
  if (rect.x < 0.0f || rect.y < 0.0f || rect.x + rect.width > float(texture->width()) ||
      rect.y + rect.height > float(texture->height()))
    return nullptr;
  return rt::Sprite::Create(texture, rect, glm::vec2(0.0f));
}

void InventoryScript::MainMenu() { runtime().LoadScene(0); }

void InventoryScript::SaveGame() { Engine::SaveWorld(); }

// The abandoned world's folder stays; the next world takes the next number.
void InventoryScript::DeleteWorld() {
  Engine::NewWorldName();
  runtime().LoadScene(0);
}

}  // namespace Voxaria

void CellInfo::Describe(rt::FieldTable<CellInfo>& f) {
  f.Field("image", &CellInfo::image)
      .Field("blockObj", &CellInfo::blockObj)
      .Field("IDblock", &CellInfo::IDblock)
      .Operation("ButtonPress", &CellInfo::ButtonPress);
}

void CellInfo::SetImage(std::shared_ptr<rt::Sprite> sprite, bool locked) {
  if (rt::Image* picture = image.get()) picture->sprite = std::move(sprite);
  if (rt::Object* overlay = blockObj.get()) overlay->SetActive(locked);
}

void CellInfo::ButtonPress() {
  const rt::Object* overlay = blockObj.get();
  // The overlay's active state is the only record of the lock, so a cell without an overlay counts
  // as unlocked.
  if (overlay && overlay->activeSelf()) return;
  if (Voxaria::CharControl* player = Voxaria::CharControl::charControlScript->get()) player->ChangeBlockOnHand(IDblock);
}
