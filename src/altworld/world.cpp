/*
 * Creation checks the settings first; a world that passes becomes the current one and gets its
 * seed. Each frame then takes one position, fills the empty cells of the load square around it and
 * picks at most one chunk to destroy. Cells are keyed by their low corner, a multiple of
 * chunkWidth, and one counts as taken when either cells_ or the chunk listing has a chunk there.
 */
#include "altworld/world.h"

#include <cmath>

#include "runtime/log/log.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/loop/runtime.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/render/mesh_filter.h"

namespace {
rt::PerRuntime<rt::Handle<World>> gCurrentWorld;
}

World* World::currentWorld() { return gCurrentWorld.get().get(); }

void World::OnCreate() {
  if (Refuse()) {
    refused_ = true;
    return;
  }
  // A cell's origin can lie almost chunkWidth below the square's low edge. With loadRange 30,
  // chunkWidth 20 and unloadRange 10, a world at x = 9 makes a cell at -40, beyond the bound 9 -
  // 30 - 10 = -31.
  if (unloadRange < float(chunkWidth))
    rt::Log::Warning(
        "World: unloadRange {} is below chunkWidth {}: the chunks at the low edges of the load square will be "
        "unloaded and made again every frame",
        unloadRange, chunkWidth);
  gCurrentWorld = rt::Handle<World>(this);
  if (seed == 0) seed = runtime().random().Range(0, 2147483647);
}

// Settings the load loops cannot work with: each is named in an error line.
bool World::Refuse() {
  // Comes first because the cell count below divides by chunkWidth.
  if (chunkWidth < 1 || chunkWidth > kMaxChunkWidth) {
    rt::Log::Error("World: chunkWidth {} is outside 1 to {}; the world loads nothing", chunkWidth, kMaxChunkWidth);
    return true;
  }
  // A NaN range would slip through the cell count test, since every greater-than comparison with
  // NaN is false.
  if (!std::isfinite(loadRange) || !std::isfinite(unloadRange)) {
    rt::Log::Error("World: loadRange {} and unloadRange {} must be finite; the world loads nothing", loadRange,
                   unloadRange);
    return true;
  }
  if (std::ceil(2.0f * loadRange / float(chunkWidth)) > float(kMaxCellsPerSide)) {
    rt::Log::Error("World: loadRange {} needs more than {} chunks a side at chunkWidth {}; the world loads nothing",
                   loadRange, kMaxCellsPerSide, chunkWidth);
    return true;
  }
  if (!PositionInRange(transform().position())) return true;
  if (!chunkFab) {
    rt::Log::Error("World: no chunk template (chunkFab); the world loads nothing");
    return true;
  }
  if (!chunkFab->GetComponent<rt::MeshFilter>() || !chunkFab->GetComponent<rt::MeshCollider>()) {
    rt::Log::Error("World: the chunk template \"{}\" needs a MeshFilter and a MeshCollider; the world loads nothing",
                   chunkFab->object().name);
    return true;
  }
  return false;
}

// Both ranges count because the unload bound reaches that far: with 30 and 30, x may go up to
// 999940. positionPaused_ remembers the last answer, so the error is logged on leaving the range,
// not every frame.
bool World::PositionInRange(glm::vec3 p) {
  const float reach = std::fabs(loadRange) + std::fabs(unloadRange);
  const bool inRange = std::isfinite(p.x) && std::isfinite(p.z) && std::fabs(p.x) + reach <= kMaxCoordinate &&
                       std::fabs(p.z) + reach <= kMaxCoordinate;
  if (!inRange && !positionPaused_)
    rt::Log::Error("World: position ({}, {}) lies beyond {} with its ranges; no chunk loads there", p.x, p.z,
                   kMaxCoordinate);
  positionPaused_ = !inRange;
  return inRange;
}

void World::OnUpdate() {
  if (refused_) return;
  const glm::vec3 p = transform().position();
  if (!PositionInRange(p)) return;
  LoadAround(p);
  UnloadOneBeyond(p);
}

// The square is laid out from p - L in steps of w; the last step stops short of p + L.
void World::LoadAround(glm::vec3 p) {
  const float w = float(chunkWidth);
  // With p.x = 5, loadRange 30 and w = 20 the steps are -25, -5 and 15, which give the cells -40,
  // -20 and 0; 35 is not below 35 and ends the loop.
  for (float sx = p.x - loadRange; sx < p.x + loadRange; sx += w)
    for (float sz = p.z - loadRange; sz < p.z + loadRange; sz += w) {
      // Rounds down, not toward zero: -5 belongs to cell -20, while truncation would put it in
      // cell 0.
      const int x = int(std::floor(sx / w) * w);
      const int z = int(std::floor(sz / w) * w);
      if (CellTaken(x, z)) continue;
      rt::Object& made =
          runtime().Instantiate(chunkFab->object(), glm::vec3(float(x), 0.0f, float(z)), glm::quat(1, 0, 0, 0));
      cells_[{x, z}] = rt::Handle<Chunk>(made.GetComponent<Chunk>());
    }
}

bool World::CellTaken(int x, int z) {
  const auto it = cells_.find({x, z});
  if (it != cells_.end()) {
    if (it->second) return true;
    cells_.erase(it);  // its chunk is gone
  }
  // A chunk that cells_ does not record can still fill the cell.
  return Chunk::FindChunk(glm::vec3(float(x), 0.0f, float(z))) != nullptr;
}

// Strict comparisons on the chunk's origin, y ignored.
void World::UnloadOneBeyond(glm::vec3 p) {
  const float L = loadRange, U = unloadRange;
  Chunk* picked = Chunk::FirstListed([&](const Chunk& chunk) {
    const glm::vec3 q = chunk.transform().position();
    return q.x < p.x - L - U || q.x > p.x + L + U || q.z < p.z - L - U || q.z > p.z + L + U;
  });
  if (picked) runtime().Destroy(picked->object());
  // Runs even when nothing was picked, so entries of chunks destroyed elsewhere go too.
  std::erase_if(cells_, [](const auto& cell) { return !cell.second; });
}
