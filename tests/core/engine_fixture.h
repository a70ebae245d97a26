// A world scene built in code: block templates, a chunk template and an engine object whose fields a test
// sets before the engine object is created (which is when the world starts).
#pragma once

#include <string>

#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/voxel.h"
#include "support/game_test.h"
#include "support/small_world.h"

class EngineFixture : public GameTest {
 protected:
  EngineFixture() {
    const small_world::EngineTemplate engine = small_world::AddEngineTemplate(runtime);
    engineTemplate_ = engine.object;
    settings = engine.settings;
    chunkManager = engine.manager;
    chunkManager->ChunkObject = &ChunkTemplate(2);
    settings->lBlocks = {&Block(0, Voxaria::Transparency::semiTransparent), &Block(1)};
  }

  // A block template "block_N" with a block type (or without one).
  rt::Object& Block(int id, Voxaria::Transparency transparency = Voxaria::Transparency::solid, int submesh = 0) {
    return small_world::AddBlock(runtime, id, small_world::CellBlock(id, transparency, submesh));
  }
  rt::Object& BlockWithoutType(int id) {
    const std::string name = "block_" + std::to_string(id);
    return small_world::AddTemplate(runtime, name, name);
  }

  // A chunk template whose renderer has `materials` materials; a negative count gives it no renderer.
  rt::Object& ChunkTemplate(int materials) {
    return small_world::AddChunkTemplate(runtime, {.chunk = false, .mesher = false, .materials = materials},
                                         "chunk" + std::to_string(materials));
  }

  // Creates the engine object: the world starts inside this call.
  rt::Object& StartWorld() { return runtime.Instantiate(*engineTemplate_); }

  int Warnings() const { return runtime.logger().Count(rt::LogLevel::Warning); }
  int DebugPauses() const { return runtime.logger().DebugPauseRequests(); }

  Voxaria::Engine* settings = nullptr;
  Voxaria::ChunkManager* chunkManager = nullptr;

 private:
  rt::Object* engineTemplate_ = nullptr;
};
