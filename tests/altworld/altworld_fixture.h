// A runtime with the second world's components, a chunk template made in code and a world object whose
// settings a test chooses before the world is created. Uses the real thread pool.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "altworld/altworld_components.h"
#include "altworld/chunk.h"
#include "altworld/world.h"
#include "runtime/async_gate.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/runtime_components.h"
#include "runtime/scene/asset_store.h"
#include "runtime/testing/test_runtime.h"

namespace altworld_test {

inline rt::TestRuntimeOptions Processors(int n) {
  rt::TestRuntimeOptions options;
  options.processorCount = n;
  return options;
}

class AltWorld {
 public:
  explicit AltWorld(int processors) : runtime(Processors(processors)) {
    rt::RegisterRuntimeComponents();
    RegisterAltworldComponents();
    chunkTemplate = &MakeTemplate("chunk", true);
  }

  // A chunk template; without a mesh filter when asked, as a broken template would be.
  rt::Object& MakeTemplate(std::string name, bool withMeshFilter) {
    auto object = std::make_unique<rt::Object>(runtime, "Chunk");
    object->AddComponent<Chunk>();
    if (withMeshFilter) object->AddComponent<rt::MeshFilter>();
    object->AddComponent<rt::MeshCollider>();
    return runtime.assets().AddTemplate(std::move(name), std::move(object));
  }

  // A world object at `position`; `settings` runs on the template's fields before the world is created.
  World& MakeWorld(glm::vec3 position, const std::function<void(World&)>& settings = {}) {
    auto object = std::make_unique<rt::Object>(runtime, "World");
    World& fields = object->AddComponent<World>();
    fields.chunkFab = rt::Handle<Chunk>(chunkTemplate->GetComponent<Chunk>());
    fields.seed = 12345;
    if (settings) settings(fields);
    rt::Object& worldTemplate = runtime.assets().AddTemplate("world" + std::to_string(worlds_++), std::move(object));
    return *runtime.Instantiate(worldTemplate, position).GetComponent<World>();
  }

  void Step() { runtime.Step(1.0 / 60.0); }

  std::vector<Chunk*> ChunkObjects() const { return runtime.FindObjectsOfType<Chunk>(); }
  static std::set<std::pair<int, int>> Origins(const std::vector<Chunk*>& chunks) {
    std::set<std::pair<int, int>> origins;
    for (Chunk* c : chunks) origins.emplace(int(c->transform().position().x), int(c->transform().position().z));
    return origins;
  }
  int MeshingCount() const {
    int n = 0;
    for (Chunk* c : ChunkObjects()) n += c->meshing() ? 1 : 0;
    return n;
  }
  bool StepUntilListed(std::size_t count) {
    return rt::testing_support::StepUntil(runtime, [&] { return Chunk::ListedChunks().size() >= count; });
  }

  rt::TestRuntime runtime;
  rt::Object* chunkTemplate = nullptr;

 private:
  int worlds_ = 0;
};

}  // namespace altworld_test
