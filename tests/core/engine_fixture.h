// A world scene built in code: block templates, a chunk template and an engine object whose fields a test
// sets before the engine object is created (which is when the world starts).
#pragma once

#include <memory>
#include <string>

#include "core/chunk_manager.h"
#include "core/engine.h"
#include "core/voxel.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/scene/asset_store.h"
#include "support/game_test.h"

class EngineFixture : public GameTest {
 protected:
  EngineFixture() {
    engineTemplate_ = &AddTemplate("engine", "Engine");
    settings = &engineTemplate_->AddComponent<Voxaria::Engine>();
    chunkManager = &engineTemplate_->AddComponent<Voxaria::ChunkManager>();
    chunkManager->ChunkObject = &ChunkTemplate(2);
    settings->lBlocks = {&Block(0, Voxaria::Transparency::semiTransparent), &Block(1)};
    settings->lChunkSideLength = 16;
    settings->lChunkSpawnDistance = 4;
    settings->lHeightRange = 2;
    settings->lChunkDespawnDistance = 3;
    settings->lTargetFPS = 60;
    settings->lMaxChunkSaves = 10;
    settings->lTextureUnit = 0.0625f;
  }

  // A block template "block_N" with a block type (or without one).
  rt::Object& Block(int id, Voxaria::Transparency transparency = Voxaria::Transparency::solid, int submesh = 0) {
    rt::Object& block = AddTemplate("block_" + std::to_string(id), "block_" + std::to_string(id));
    Voxaria::Voxel& type = block.AddComponent<Voxaria::Voxel>();
    type.VTransparency = transparency;
    type.VSubmeshIndex = submesh;
    type.VTexture = {{float(id), 0.0f}};
    return block;
  }
  rt::Object& BlockWithoutType(int id) {
    return AddTemplate("block_" + std::to_string(id), "block_" + std::to_string(id));
  }

  // A chunk template whose renderer has `materials` materials; a negative count gives it no renderer.
  rt::Object& ChunkTemplate(int materials) {
    rt::Object& chunk = AddTemplate("chunk" + std::to_string(materials), "Chunk");
    if (materials < 0) return chunk;
    rt::MeshRenderer& renderer = chunk.AddComponent<rt::MeshRenderer>();
    for (int i = 0; i < materials; ++i) renderer.sharedMaterials.push_back(std::make_shared<rt::Material>());
    return chunk;
  }

  // Creates the engine object: the world starts inside this call.
  rt::Object& StartWorld() { return runtime.Instantiate(*engineTemplate_); }

  int Warnings() const { return runtime.logger().Count(rt::LogLevel::Warning); }
  int DebugPauses() const { return runtime.logger().DebugPauseRequests(); }

  Voxaria::Engine* settings = nullptr;
  Voxaria::ChunkManager* chunkManager = nullptr;

 private:
  rt::Object& AddTemplate(const std::string& key, const std::string& name) {
    return runtime.assets().AddTemplate(key, std::make_unique<rt::Object>(runtime, name));
  }

  rt::Object* engineTemplate_ = nullptr;
};
