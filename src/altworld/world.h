// The second world: keeps a square of chunk columns loaded around its own object. Every frame it creates
// the missing chunks of the square from its template and destroys at most one listed chunk that has
// drifted beyond the unload bound.
//
// Settings that would make the load loops run forever or convert out of range (a chunkWidth below 1 or
// above kMaxChunkWidth, a non-finite load or unload range, a square of more than kMaxCellsPerSide cells a
// side, a position beyond kMaxCoordinate) are refused with an error when the world is created: such a
// world loads nothing and is not the current world. An unloadRange below chunkWidth is kept, with a
// warning: the square's lowest cells then lie beyond the unload bound and are made again and again. A
// world object that later moves beyond kMaxCoordinate pauses its loading, with an error, until it is back.
#pragma once

#include <map>
#include <string_view>
#include <utility>

#include "altworld/chunk.h"
#include "runtime/object/component_registry.h"
#include "runtime/object/object.h"

class World : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "World";
  static constexpr int kMaxChunkWidth = 128;  // a map is width³ bytes: 2 MiB here
  static constexpr int kMaxCellsPerSide = 64;
  static constexpr float kMaxCoordinate = 1.0e6f;  // where float steps of one voxel are still exact
  static void Describe(rt::FieldTable<World>& f) {
    f.Field("loadRange", &World::loadRange)
        .Field("unloadRange", &World::unloadRange)
        .Field("chunkWidth", &World::chunkWidth)
        .Field("chunkHeight", &World::chunkHeight)
        .Field("seed", &World::seed)
        .Field("chunkFab", &World::chunkFab);
  }

  // The world created last (and not refused), or none; chunks read their sizes and seed from it.
  static World* currentWorld();

  float loadRange = 30.0f;
  float unloadRange = 30.0f;
  int chunkWidth = 20;
  int chunkHeight = 20;  // kept with the settings; the chunk height is chunkWidth
  int seed = 0;          // 0: drawn when the world is created
  rt::Handle<Chunk> chunkFab;

  bool refused() const { return refused_; }

  void OnCreate() override;
  void OnUpdate() override;

 private:
  bool Refuse();
  bool PositionInRange(glm::vec3 p);
  void LoadAround(glm::vec3 p);
  bool CellTaken(int x, int z);
  void UnloadOneBeyond(glm::vec3 p);

  bool refused_ = false;
  bool positionPaused_ = false;
  // The chunks this world made, by cell origin (x, z), from their creation until they are destroyed.
  std::map<std::pair<int, int>, rt::Handle<Chunk>> cells_;
};
