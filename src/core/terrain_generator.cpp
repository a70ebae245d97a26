#include "core/terrain_generator.h"

#include <algorithm>

#include "core/engine.h"
#include "runtime/log/log.h"

namespace Voxaria {

namespace {
// GetSeed draws from 1 upwards or reads a stored seed, so one call normally settles it; the bound only
// keeps a seed source that keeps giving 0 from hanging the frame.
constexpr int kSeedAttempts = 8;
}  // namespace

void TerrainGenerator::EnsureWorldSeed() {
  for (int attempt = 0; Engine::WorldSeed == 0 && attempt < kSeedAttempts; ++attempt) Engine::GetSeed();
  if (Engine::WorldSeed == 0)
    rt::Log::Error("Voxaria: TerrainGenerator: no world seed could be obtained; generating with seed 0.");
}

void TerrainGenerator::InitializeGenerator() {
  EnsureWorldSeed();
  seed = Engine::WorldSeed;
  chunk = rt::Handle<Chunk>(GetComponent<Chunk>());
  Chunk* target = chunk.get();
  if (!target) {
    rt::Log::Error("Voxaria: TerrainGenerator on {} has no chunk beside it; nothing generated.", object().name);
    return;
  }
  GenerateVoxelData();
  MarkEmptyOrNot(*target);
  target->VoxelsDone = true;
}

void TerrainGenerator::MarkEmptyOrNot(Chunk& target) const {
  const auto voxels = target.VoxelData();
  target.Empty = std::none_of(voxels.begin(), voxels.end(), [](std::uint16_t id) { return id != 0; });
}

}  // namespace Voxaria
