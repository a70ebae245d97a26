// The main menu as shipped (scene 0): its buttons write the world type and enter the world, and the
// world's terrain is the one chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/chunk.h"
#include "meshing/example_terrain_generator_with_trees.h"
#include "runtime/prefs/prefs.h"
#include "runtime/ui/button.h"
#include "shell/menu_manager.h"
#include "shell/shell_components.h"
#include "support/game_test.h"

namespace {

class MenuTest : public GameTest {
 protected:
  MenuTest() {
    RegisterShellComponents();
    EXPECT_TRUE(runtime.LoadSceneNow(0));
  }
  void Press(const std::string& buttonName) {
    rt::Object* object = runtime.Find(buttonName);
    ASSERT_NE(object, nullptr) << buttonName;
    ASSERT_NE(object->GetComponent<rt::Button>(), nullptr) << buttonName;
    object->GetComponent<rt::Button>()->Click();
  }
  int StoredWorldType() { return rt::Prefs(runtime.prefs().file()).GetInt("WorldType", -1); }
};

TEST_F(MenuTest, TheSceneLoadsWithEveryButtonBound) {
  EXPECT_EQ(Errors(), 0);
  EXPECT_NE(runtime.FindObjectOfType<MenuManager>(), nullptr);
  for (const char* name : {"NewGameButton", "ContinueButton", "SurvivalButton", "FlatButton"}) {
    rt::Object* object = runtime.Find(name);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_EQ(object->GetComponent<rt::Button>()->onClick.size(), 1u) << name;
  }
}

// The last choice is what the store keeps, on disk at once (it outlasts the application).
struct ChoiceCase {
  std::string name;
  std::vector<std::string> presses;
  int stored;
};

class MenuChoices : public MenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MenuChoices, TheLastPressedWorldTypeIsStored) {
  for (const std::string& press : GetParam().presses) Press(press);
  EXPECT_EQ(runtime.prefs().GetInt("WorldType", -1), GetParam().stored);
  EXPECT_EQ(StoredWorldType(), GetParam().stored);
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(runtime.activeScene(), 0);  // choosing does not leave the menu
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuChoices,
                         ::testing::Values(ChoiceCase{"Flat", {"FlatButton"}, 1},
                                           ChoiceCase{"Survival", {"SurvivalButton"}, 0},
                                           ChoiceCase{"FlatThenSurvival", {"FlatButton", "SurvivalButton"}, 0},
                                           ChoiceCase{"SurvivalThenFlat", {"SurvivalButton", "FlatButton"}, 1}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST_F(MenuTest, NoChoiceStoresNothing) { EXPECT_FALSE(runtime.prefs().HasKey("WorldType")); }

// Both buttons enter the current world at the end of the frame, and neither changes its number.
class MenuEntries : public MenuTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(MenuEntries, EnterTheCurrentWorld) {
  runtime.prefs().SetInt("worldInt", 7);
  Press(GetParam());
  EXPECT_EQ(runtime.activeScene(), 0);
  runtime.Step(1.0 / 60.0);
  EXPECT_EQ(runtime.activeScene(), 1);
  EXPECT_EQ(runtime.prefs().GetInt("worldInt", -1), 7);
  EXPECT_FALSE(runtime.prefs().HasKey("WorldType"));
  EXPECT_EQ(Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuEntries, ::testing::Values("NewGameButton", "ContinueButton"));

// The world type chosen in the menu is the one the world's terrain generators use.
struct TerrainCase {
  std::string name;
  std::string choice;  // empty: a first start, nothing chosen
  int worldType;
  bool holdsStone;
};

class MenuTerrain : public MenuTest, public ::testing::WithParamInterface<TerrainCase> {};

TEST_P(MenuTerrain, TheChosenWorldTypeReachesTheTerrainGenerators) {
  const TerrainCase& c = GetParam();
  if (!c.choice.empty()) Press(c.choice);
  Press("NewGameButton");
  runtime.Step(1.0 / 60.0);
  ASSERT_EQ(runtime.activeScene(), 1);
  std::vector<Voxaria::ExampleTerrainGeneratorWithTrees*> generators;
  for (int frame = 0; frame < 600 && generators.size() < 8; ++frame) {
    runtime.Step(1.0 / 60.0);
    generators = runtime.FindObjectsOfType<Voxaria::ExampleTerrainGeneratorWithTrees>();
  }
  ASSERT_GE(generators.size(), 8u);
  runtime.StepFrames(30);
  bool stone = false;
  for (auto* generator : runtime.FindObjectsOfType<Voxaria::ExampleTerrainGeneratorWithTrees>()) {
    EXPECT_EQ(generator->worldType, c.worldType);
    const auto voxels = generator->GetComponent<Voxaria::Chunk>()->VoxelData();
    stone = stone || std::find(voxels.begin(), voxels.end(), 1) != voxels.end();
  }
  EXPECT_EQ(stone, c.holdsStone);  // the flat world is grass only
  EXPECT_EQ(Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuTerrain,
                         ::testing::Values(TerrainCase{"FirstStart", "", 0, true},
                                           TerrainCase{"Survival", "SurvivalButton", 0, true},
                                           TerrainCase{"Flat", "FlatButton", 1, false}),
                         [](const ::testing::TestParamInfo<TerrainCase>& info) { return info.param.name; });

}  // namespace
