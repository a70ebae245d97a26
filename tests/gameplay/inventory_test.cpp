// The inventory panel: the grid it builds from the block table, its locks, its icons, its rebuild at
// every opening, its cells' presses and its three buttons.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gameplay/inventory_script.h"
#include "gameplay/player_fixture.h"
#include "runtime/prefs/prefs.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/layout_group.h"
#include "runtime/ui/rect_transform.h"

namespace {

using Voxaria::InventoryScript;

// The usual order is MakePanel, MakeTable, Open: the cells are built at an opening, so table
// entries, lock settings and stored preferences changed while the panel is closed take effect at
// the next Open.
class InventoryTest : public PlayerFixture {
 protected:
  // A player whose atlas is 256 x 256, and its panel built from the shipped cell and row templates.
  void MakePanel(int cellCountX, int cellCountY, int itemToUnblock = 24, bool itemsUnblocked = false) {
    // Has to come first: it creates the controller and the inactive inventory object that the
    // following lines fill in. Because that object is inactive, the panel's fields can be set
    // after AddComponent and still be in place at its first opening.
    MakePlayer();
    auto atlas = std::make_shared<rt::Texture>();
    // Four bytes for each pixel. At 16 pixels to a block cell, 256 x 256 gives columns and rows 0
    // to 15, so column 16 is the first one outside.
    atlas->SetPixels(256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 255));
    controller->texture = atlas;
    inventory->AddComponent<rt::Canvas>();
    inventory->AddComponent<rt::RectTransform>();
    list = &runtime.CreateObject("InvList", inventory);
    list->AddComponent<rt::RectTransform>();
    list->AddComponent<rt::VerticalLayoutGroup>();
    panel = &inventory->AddComponent<InventoryScript>();
    panel->cellPref = runtime.assets().Template("inventory_cell");
    panel->panelPref = runtime.assets().Template("inventory_row");
    panel->cellCountX = cellCountX;
    panel->cellCountY = cellCountY;
    panel->ItemToUnblock = itemToUnblock;
    panel->ItemsUnblocked = itemsUnblocked;
    panel->InvList = list;
    Frame();  // the controller starts and publishes itself
  }
  // `entries` table entries (ids 0 ..), each textured with atlas cell (id % 16, id / 16), but for `bare`.
  void MakeTable(int entries, const std::set<int>& bare = {}) {
    // Id 17, for example, gets atlas cell (1, 1). A bare id keeps its entry in the table but has
    // an empty texture list, so the ids after it do not shift.
    std::vector<chunk_test_world::BlockSpec> blocks(static_cast<std::size_t>(entries));
    for (int id = 0; id < entries; ++id)
      blocks[std::size_t(id)].texture =
          bare.contains(id) ? std::vector<glm::vec2>{} : std::vector{glm::vec2(float(id % 16), float(id / 16))};
    chunk_test_world::InstallBlocks(runtime, blocks);
  }
  void Open() {
    // The switch to active builds the new rows at once; the frame after it lets the rows of the
    // previous build go.
    controller->setActiveInventory(true);
    Frame();
  }
  void Close() {
    controller->setActiveInventory(false);
    Frame();
  }
  // Rows already marked for destruction remain children of the list until the frame ends. Skipping
  // them means that a reopened panel is read by its new build alone.
  std::vector<rt::Object*> Rows() const {
    std::vector<rt::Object*> rows;
    for (const auto& row : list->children())
      if (!row->destroyPending()) rows.push_back(row.get());
    return rows;
  }
  // Row by row, and in child order within a row, so index 0 is the first cell of the first row.
  // With no gaps in the table, index i holds id i + 1.
  std::vector<CellInfo*> Cells() const {
    std::vector<CellInfo*> cells;
    for (const rt::Object* row : Rows())
      for (const auto& cell : row->children()) cells.push_back(cell->GetComponent<CellInfo>());
    return cells;
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const CellInfo* cell : Cells()) ids.push_back(cell->IDblock);
    return ids;
  }
  // A cell counts as locked when its blockObj is switched on.
  std::vector<int> LockedIds() const {
    std::vector<int> ids;
    for (const CellInfo* cell : Cells())
      if (cell->blockObj->activeSelf()) ids.push_back(cell->IDblock);
    return ids;
  }
  // Both ends are included, and a `from` above `to` gives an empty list.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> ids;
    for (int id = from; id <= to; ++id) ids.push_back(id);
    return ids;
  }
  glm::vec2 ListSize() const { return list->GetComponent<rt::RectTransform>()->sizeDelta; }

  rt::Object* list = nullptr;
  InventoryScript* panel = nullptr;
};

// The parameter lists below are built outside the fixture and cannot reach its protected Range.
// Inside a fixture test the member Ids() hides this function, which is why those tests call Range
// for the same sequence.
std::vector<int> Ids(int from, int to) {
  std::vector<int> ids;
  for (int id = from; id <= to; ++id) ids.push_back(id);
  return ids;
}

// The cases fill this by position, so a field added or moved here changes the meaning of their
// values.
struct GridCase {
  std::string name;
  int entries, cellCountX, cellCountY;
  std::set<int> bare;
  std::vector<std::size_t> rowSizes;
  std::vector<int> ids;
  glm::vec2 size;
};

class InventoryGrid : public InventoryTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(InventoryGrid, FillsRowsInTableOrderAndSizesTheListByTheTableIndex) {
  const GridCase& c = GetParam();
  MakePanel(c.cellCountX, c.cellCountY);
  MakeTable(c.entries, c.bare);
  Open();
  // Collected as one vector so that a single comparison checks both the number of rows and the
  // length of each.
  std::vector<std::size_t> rowSizes;
  for (const rt::Object* row : Rows()) rowSizes.push_back(row->childCount());
  EXPECT_EQ(rowSizes, c.rowSizes);
  EXPECT_EQ(Ids(), c.ids);
  EXPECT_EQ(ListSize(), c.size);
  EXPECT_EQ(Errors(), 0);
}

// Id 0 gets no cell, so 24 entries give 23 cells in rows of 6, 6, 6 and 5. The width is 73 for
// each cell in a full row: 6 x 73 = 438. The height is 32 times the stopping index divided by the
// row length, rounded up: 24 / 6 gives 4 and 128, while 25 / 6 gives 5 and 160. With two rows at
// most the loops stop at 13, which gives 3 and 96.
INSTANTIATE_TEST_SUITE_P(
    Inventory, InventoryGrid,
    ::testing::Values(GridCase{"TwentyFourEntries", 24, 6, 10, {}, {6, 6, 6, 5}, Ids(1, 23), {438, 128}},
                      // The height follows the table index the loops stopped at, not the cells: 32 x 5.
                      GridCase{"TwentyFiveEntries", 25, 6, 10, {}, {6, 6, 6, 6}, Ids(1, 24), {438, 160}},
                      GridCase{"TwoRowsAtMost", 40, 6, 2, {}, {6, 6}, Ids(1, 12), {438, 96}},
                      // Entries without textures leave no gap.
                      GridCase{"EntriesWithoutTextures", 10, 4, 10, {3, 7}, {4, 3}, {1, 2, 4, 5, 6, 8, 9}, {292, 96}}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// The unlock count is left at its default of 24, one more than the 23 cells, so no lock shows.
TEST_F(InventoryTest, TwentyFourEntriesGiveCellsForIdsOneToTwentyThreeAllUnlocked) {
  MakePanel(6, 10);
  MakeTable(24);
  Open();
  EXPECT_EQ(Ids(), Range(1, 23));
  EXPECT_TRUE(LockedIds().empty());
  EXPECT_TRUE(controller->isInvOpened);
}

// With a count of 10 the boundary lies between ids 10 and 11. The locked press comes first, while
// lastIDBlock is still 0, so a press that got through would show.
TEST_F(InventoryTest, CellsPastTheUnlockedCountAreLockedAndTheirPressesDoNothing) {
  MakePanel(6, 10, 10);
  MakeTable(24);
  Open();
  EXPECT_EQ(LockedIds(), Range(11, 23));
  Cells()[12]->ButtonPress();  // id 13, locked
  EXPECT_EQ(controller->lastIDBlock, 0);
  Cells()[9]->ButtonPress();  // id 10, the last unlocked
  EXPECT_EQ(controller->lastIDBlock, 10);
  EXPECT_NE(controller->lastObjectOnHand.get(), nullptr);
}

// Id 3 has no cell, so the tenth cell holds id 11. A lock that compared ids with the count would
// have closed 11 as well.
TEST_F(InventoryTest, TheLockCountsCellsNotTableEntries) {
  MakePanel(6, 10, 10);
  MakeTable(24, {3});
  Open();
  // Ten unlocked cells: ids 1, 2 and 4 to 11.
  EXPECT_EQ(LockedIds(), Range(12, 23));
}

TEST_F(InventoryTest, AStoredUnblockWinsOverBothDefaults) {
  struct Case {
    bool itemsUnblocked;
    int itemToUnblock;
    std::optional<int> stored;
    std::vector<int> locked;
  };
  // A stored 5 locks from id 6 even when ItemsUnblocked is set; a stored 40 exceeds the 23 cells
  // and locks none. With no stored value the fields decide: ItemsUnblocked opens all the cells,
  // and a count of 0 without it locks them all.
  for (const Case& c :
       {Case{true, 10, std::nullopt, {}}, Case{true, 10, 5, Range(6, 23)}, Case{false, 10, 5, Range(6, 23)},
        Case{false, 10, 40, {}}, Case{false, 0, std::nullopt, Range(1, 23)}}) {
    SCOPED_TRACE(std::to_string(c.itemsUnblocked) + " " + std::to_string(c.stored.value_or(-1)));
    // Clears the value of the pass before, which would otherwise decide the cases that store
    // nothing.
    runtime.prefs().DeleteKey("unblock");
    if (c.stored) runtime.prefs().SetInt("unblock", *c.stored);
    // The first pass alone creates the panel and table; later passes change the fields of the same
    // panel.
    if (!panel) {
      MakePanel(6, 10);
      MakeTable(24);
    }
    panel->ItemsUnblocked = c.itemsUnblocked;
    panel->ItemToUnblock = c.itemToUnblock;
    // From the second pass on the panel is still open here, and only a fresh opening rebuilds the
    // cells with the new settings.
    Close();
    Open();
    EXPECT_EQ(LockedIds(), c.locked);
  }
}

TEST_F(InventoryTest, EveryOpeningRebuildsTheCellsAndReadsUnblockAgain) {
  MakePanel(6, 10);
  MakeTable(24);
  Open();
  // Handles turn false once their object is destroyed, so the old rows can still be asked about
  // after the frame that removes them. Plain pointers would dangle.
  std::vector<rt::Handle<rt::Object>> firstRows;
  for (rt::Object* row : Rows()) firstRows.emplace_back(row);
  Close();
  EXPECT_EQ(Rows().size(), 4u) << "closed, the panel keeps its last build";
  runtime.prefs().SetInt("unblock", 3);
  // Calls the controller directly instead of Open(), whose frame would already have removed the
  // old rows. In between, 4 old and 4 new rows make 8 children.
  controller->setActiveInventory(true);
  EXPECT_EQ(list->childCount(), 8u) << "the old rows go at the end of the frame";
  Frame();
  for (const rt::Handle<rt::Object>& row : firstRows) EXPECT_FALSE(row);
  EXPECT_EQ(list->childCount(), 4u);
  EXPECT_EQ(LockedIds(), Range(4, 23));
}

TEST_F(InventoryTest, TheIconIsTheBlocksFirstAtlasCellSixteenPixelsSquare) {
  MakePanel(6, 10);
  MakeTable(4);
  std::vector<rt::Handle<rt::Object>>& blocks = Voxaria::Engine::Blocks;
  // The icon comes from the first entry: cell (3, 2) times 16 pixels gives the corner (48, 32).
  // The second entry, (0, 0), would give a different rectangle.
  blocks[1]->GetComponent<Voxaria::Voxel>()->VTexture = {glm::vec2(3, 2), glm::vec2(0, 0)};
  blocks[2]->GetComponent<Voxaria::Voxel>()->VTexture = {glm::vec2(16, 0)};  // beyond the 256-pixel atlas
  // This object carries no Voxel component, so like the out-of-range entry before it, it gets no
  // cell. Only id 1 remains.
  blocks[3] =
      rt::Handle<rt::Object>(&runtime.assets().AddTemplate("plain", std::make_unique<rt::Object>(runtime, "block_3")));
  Open();
  // An assertion that stops the test, because the next line indexes the first cell.
  ASSERT_EQ(Ids(), (std::vector<int>{1}));
  const std::shared_ptr<rt::Sprite>& icon = Cells()[0]->image->sprite;
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->rect(), (rt::PixelRect{48, 32, 16, 16}));
  EXPECT_EQ(icon->pivot(), glm::vec2(0, 0));
  EXPECT_EQ(icon->texture(), controller->texture);
}

// One cell per row and three rows take ids 1 to 3. The loops stop at index 4, hence a height of 32
// x 4, and the width is that of a single cell.
TEST_F(InventoryTest, ACellCountBelowOneIsTakenAsOne) {
  MakePanel(0, 3);
  MakeTable(6);
  Open();
  EXPECT_TRUE(Logged(rt::LogLevel::Warning, "Voxaria: InventoryScript.cellCountX is 0; using 1 cell per row."));
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ListSize(), glm::vec2(73, 32 * 4));
}

TEST_F(InventoryTest, APressOnACellOnScreenPutsItsBlockInTheHand) {
  MakePanel(6, 10);
  MakeTable(24);
  Open();
  Frame();  // laid out
  const rt::RectTransform& cell = *Cells()[4]->GetComponent<rt::RectTransform>();
  const float scale = inventory->GetComponent<rt::Canvas>()->ScaleFor(glm::vec2(1280, 720));
  // The cell's rectangle is in canvas units and the pointer in screen pixels, so the centre is
  // multiplied by the canvas scale for 1280 x 720. Index 4 is the cell of id 5.
  input->MoveTo(cell.rect().center() * scale);
  input->PressButton(0);
  Frame();
  input->ReleaseButton(0);
  Frame();
  EXPECT_EQ(controller->lastIDBlock, 5);
}

TEST_F(InventoryTest, WithoutABlockTextureTheCellsGoWithoutIcons) {
  MakePanel(6, 10);
  MakeTable(4);
  // MakePanel has assigned an atlas, so it is taken away afterwards, and before the opening that
  // would cut icons from it.
  controller->texture = nullptr;
  Open();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  for (const CellInfo* cell : Cells()) EXPECT_EQ(cell->image->sprite, nullptr);
  EXPECT_TRUE(Logged(rt::LogLevel::Warning,
                     "Voxaria: The inventory has no block texture to cut icons from; its cells show none."));
  // Three cells are built without icons, so a warning given per cell would be counted three times.
  int said = 0;
  for (const rt::LogLine& line : runtime.logger().Lines())
    said += line.text == "Voxaria: The inventory has no block texture to cut icons from; its cells show none." ? 1 : 0;
  EXPECT_EQ(said, 1) << "said once per build";
}

// MakePlayer is not called, so no controller has been created when the cell is pressed.
TEST_F(InventoryTest, WithoutAPlayersControllerACellPressDoesNothing) {
  rt::Object& cell = runtime.Instantiate(*runtime.assets().Template("inventory_cell"));
  cell.GetComponent<CellInfo>()->IDblock = 4;
  cell.GetComponent<CellInfo>()->ButtonPress();
  EXPECT_EQ(Errors(), 0);
}

TEST_F(InventoryTest, TheButtonsSaveGoToTheMenuAndStartANewWorld) {
  MakePanel(6, 10);
  panel->SaveGame();
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "Voxaria: Cannot save the world: no engine has started a world."));

  panel->MainMenu();
  EXPECT_NE(runtime.activeScene(), 0);
  Frame();  // the load happens at the end of the frame
  EXPECT_EQ(runtime.activeScene(), 0);
  // The default of -1 comes back only if the key is absent, or holds -1 itself, so this shows that
  // no world number was written.
  EXPECT_EQ(runtime.prefs().GetInt("worldInt", -1), -1) << "the main-menu button keeps the world";

  MakePanel(6, 10);
  runtime.prefs().SetInt("worldInt", 4);
  // Puts the active scene at 1, so that the final check for scene 0 proves that DeleteWorld asked
  // for the menu. The panel is made again afterwards for the newly loaded scene.
  runtime.LoadSceneNow(1);
  MakePanel(6, 10);
  panel->DeleteWorld();
  // The stored 4 goes up by one, and the engine's world name is the same number as text.
  EXPECT_EQ(runtime.prefs().GetInt("worldInt"), 5);
  EXPECT_EQ(Voxaria::Engine::WorldName.get(), "5");
  Frame();
  EXPECT_EQ(runtime.activeScene(), 0);
}

}  // namespace
