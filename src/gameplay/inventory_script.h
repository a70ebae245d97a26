// The inventory panel: the object that the player's controller opens and closes with Escape. Each
// opening builds a grid of block cells in `InvList`, one per block type of the block table that has
// textures, in table order from id 1 on; the cells after the first N are locked, N coming from the
// preference "unblock" (by default the table's length with `ItemsUnblocked`, else `ItemToUnblock`).
// Pressing an unlocked cell puts its block in the player's hand. The panel's other buttons go back to the
// main menu, save the world, or start a new world.
//
// The build sets only the list's size, 73 units per cell column and 32 per row of the table index it
// reached; the rows' layout and any scroll view around the list are the scene's.
//
// Where the settings cannot be followed: `cellCountX` below 1 is taken as 1 (with a warning); a table
// entry without a block type, without textures, or whose icon would lie outside the block texture gets
// no cell, like an entry without textures. Without a block texture (no player's controller) the cells are
// made without icons.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "gameplay/inventory_panel.h"
#include "runtime/object/handle.h"
#include "runtime/object/object.h"
#include "runtime/render/sprite.h"
#include "runtime/ui/image.h"

namespace rt {
class Texture;
}

namespace Voxaria {

class Voxel;

class InventoryScript : public rt::Component, public InventoryPanel {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.InventoryScript";
  static void Describe(rt::FieldTable<InventoryScript>& f);

  static constexpr float kColumnWidth = 73.0f;
  static constexpr float kRowHeight = 32.0f;
  static constexpr int kIconPixels = 16;

  rt::Handle<rt::Object> cellPref;   // one cell: CellInfo, its picture, its lock overlay, its button
  rt::Handle<rt::Object> panelPref;  // one row of cells
  int cellCountX = 0;
  int cellCountY = 0;
  int ItemToUnblock = 24;
  bool ItemsUnblocked = false;
  rt::Handle<rt::Object> InvList;

  // The build routine, not yet started: the controller starts it at each opening.
  rt::Task ChangeInventory() override;
  void MainMenu();
  void SaveGame();
  void DeleteWorld();

  // The icon of a block type: its first atlas cell, 16 pixels square, pivot at its lower-left corner.
  // None when the type has no texture cell or the cell lies outside the texture.
  static std::shared_ptr<rt::Sprite> IconOf(const Voxel& type, const std::shared_ptr<rt::Texture>& texture);

 private:
  bool HasIcon(const Voxel& type, const std::shared_ptr<rt::Texture>& texture) const;
  int UnlockedCount() const;
  int ColumnsPerRow();
  void ClearList() const;
  rt::Object* MakeRow() const;
  void MakeCell(rt::Object& row, const Voxel& type, const std::shared_ptr<rt::Texture>& texture, bool locked) const;
  void SizeList(int columns, int blockIndex) const;

  mutable bool reportedNoTexture_ = false;
};

}  // namespace Voxaria

// The component on every inventory cell: its picture, its lock overlay (active while the cell is locked)
// and the block id it puts in the hand.
class CellInfo : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "CellInfo";
  static void Describe(rt::FieldTable<CellInfo>& f);

  rt::Handle<rt::Image> image;
  rt::Handle<rt::Object> blockObj;
  std::uint16_t IDblock = 0;

  void SetImage(std::shared_ptr<rt::Sprite> sprite, bool locked);
  // Bound to the cell's button: an unlocked cell puts its block in the player's hand; without a player's
  // controller nothing happens.
  void ButtonPress();
};
