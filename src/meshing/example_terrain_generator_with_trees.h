// The world chosen in the main menu: the survival world (gentle noise terrain with plants, tall plants,
// trees and a bottom layer) or the flat world.
//
// The terrain's shape depends only on the seed; plants and trees come from the game's shared random
// source, so they differ each time a chunk is generated.
#pragma once

#include <string_view>
#include <vector>

#include "core/terrain_generator.h"
#include "runtime/tasks/task.h"

namespace Voxaria {

class ExampleTerrainGeneratorWithTrees : public TerrainGenerator {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ExampleTerrainGeneratorWithTrees";
  static void Describe(rt::FieldTable<ExampleTerrainGeneratorWithTrees>& f) {
    f.Field("Mobs", &ExampleTerrainGeneratorWithTrees::Mobs)
        .Field("Objects", &ExampleTerrainGeneratorWithTrees::Objects);
  }

  static constexpr int kSurvivalWorld = 0;
  static constexpr int kFlatWorld = 1;

  int worldType = kSurvivalWorld;  // read from the preference "WorldType" when the chunk is created
  std::vector<rt::Handle<rt::Object>> Mobs;
  std::vector<rt::Handle<rt::Object>> Objects;

  void OnCreate() override;
  // Runs the whole pass in the task's first step, so the voxels are complete when this returns.
  void GenerateVoxelData() override;
  rt::Task GenerateRoutine();
  // One tree whose trunk starts at (x, y, z); voxels outside the chunk go to its neighbours or are dropped.
  void PlaceTree(int x, int y, int z);

 private:
  void SurvivalPass();
  void DecorateAbove(int x, int y, int z);
};

}  // namespace Voxaria
