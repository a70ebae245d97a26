// A small live world for tests of the chunk life, the registry, spawning and the ray casts: a block table,
// a chunk template carrying what the shipped one carries (mesh creator, save files, a flat generator, mesh
// holder, renderer, mesh collider) and an engine object with the chunk manager, started on request.
//
// Chunks are 4 voxels on a side; the generator fills every voxel whose global height is below
// FloorGenerator::kFloor with block 1. The budget clock stands in for real work: it moves on by a fixed
// step each time it is read, so the manager's budget runs out after a known number of budget tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/terrain_generator.h"
#include "core/voxel.h"
#include "meshing/chunk_mesh_creator.h"
#include "persistence/chunk_data_files.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/time/clock.h"
#include "support/game_test.h"
#include "support/small_world.h"

namespace world_fixture {

class FloorGenerator : public Voxaria::TerrainGenerator {
 public:
  static constexpr std::string_view kTypeName = "test.FloorGenerator";
  static constexpr int kFloor = 2;

  // A chunk whose generation fails, as one might when memory runs out.
  static inline std::optional<Index> failAt;

  void GenerateVoxelData() override {
    Voxaria::Chunk& target = *chunk;
    if (failAt && target.ChunkIndex == *failAt) throw std::runtime_error("the generator failed");
    const int side = target.SideLength();
    for (int y = 0; y < side; ++y) {
      if (target.ChunkIndex.y * side + y >= kFloor) continue;
      for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) target.SetVoxelSimple(x, y, z, 1);
    }
  }
};

// Moves on by `step` seconds every time it is read.
class BudgetClock final : public rt::Clock {
 public:
  explicit BudgetClock(double step) : step_(step) {}
  double NowSeconds() const override { return now_ += step_; }

 private:
  double step_;
  mutable double now_ = 0.0;
};

}  // namespace world_fixture

class WorldTest : public GameTest {
 protected:
  static constexpr int S = 4;

  WorldTest() {
    rt::ComponentRegistry::Instance().Register<world_fixture::FloorGenerator>();
    Voxaria::Engine::WorldSeed = 7;  // no seed file needed
    const small_world::EngineTemplate engine = small_world::AddEngineTemplate(runtime, {.chunkSideLength = S,
                                                                                        .chunkSpawnDistance = 1,
                                                                                        .heightRange = 0,
                                                                                        .chunkDespawnDistance = 0,
                                                                                        .targetFps = 0,
                                                                                        .textureUnit = 0.25f,
                                                                                        .generateMeshes = true,
                                                                                        .generateColliders = true});
    engineTemplate_ = engine.object;
    settings = engine.settings;
    templateManager_ = engine.manager;
    templateManager_->ChunkObject = &small_world::AddChunkTemplate<world_fixture::FloorGenerator>(
        runtime, {.saveFiles = true, .meshCollider = true});
    settings->lBlocks = {&Block(0, Voxaria::Transparency::semiTransparent), &Block(1),
                         &Block(2, Voxaria::Transparency::transparent)};
  }

  // Creates the engine object: the world and the chunk manager start inside this call.
  void StartWorld() {
    rt::Object& engine = runtime.Instantiate(*engineTemplate_);
    manager = engine.GetComponent<Voxaria::ChunkManager>();
  }

  // The next budget test after `k` of them in a frame finds the budget used up.
  void ExhaustBudgetEvery(int k) {
    const double budget = 1.0 / double(settings->lTargetFPS);
    runtime.SetWorkClock(std::make_shared<world_fixture::BudgetClock>(budget / k * 1.000001));
  }

  rt::Object& chunkTemplate() const { return *templateManager_->ChunkObject.get(); }

  static Voxaria::Chunk* At(const Index& at) { return Voxaria::ChunkManager::GetChunkComponent(at); }
  static int ChunkCount() { return int(Voxaria::ChunkManager::Chunks->size()); }
  static bool Meshed(const Voxaria::Chunk& chunk) {
    const auto& mesh = chunk.GetComponent<rt::MeshFilter>()->sharedMesh;
    return mesh != nullptr;
  }
  // A chunk made through the registry's SpawnChunk, with its voxels generated.
  static Voxaria::Chunk& SpawnFilled(const Index& at) {
    Voxaria::Chunk& chunk = *Voxaria::ChunkManager::SpawnChunk(at)->GetComponent<Voxaria::Chunk>();
    chunk.CreateVoxel();
    return chunk;
  }
  // Steps frames until no sequence runs and the queue is empty, then a few more for waiting routines.
  void Settle(int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      runtime.Step(1.0 / 60.0);
      if (!Voxaria::ChunkManager::SpawningChunks && Voxaria::ChunkManager::chunkUpdateQueue->empty()) break;
    }
    runtime.StepFrames(3);
  }

  Voxaria::Engine* settings = nullptr;
  Voxaria::ChunkManager* manager = nullptr;  // the live one, once started

 private:
  rt::Object& Block(int id, Voxaria::Transparency transparency = Voxaria::Transparency::solid) {
    return small_world::AddBlock(runtime, id, small_world::CellBlock(id, transparency));
  }

  rt::Object* engineTemplate_ = nullptr;
  Voxaria::ChunkManager* templateManager_ = nullptr;
};
