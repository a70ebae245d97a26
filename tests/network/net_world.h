// Several copies of the game in one process, sharing one world over the in-memory hub: a host and clients,
// each a test runtime with a small world (4-voxel chunks, spawn distance 1, one layer of chunks), the
// network object's template and the connection start-up, all as the world scene has them.
//
// Each copy fills its chunks from a floor of its own height, so a client's chunk that equals the host's
// came from the host. Block 2 carries a handler that writes every event it hears into the copy's event log.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/chunk.h"
#include "core/chunk_loader.h"
#include "core/chunk_manager.h"
#include "core/core_components.h"
#include "core/engine.h"
#include "core/terrain_generator.h"
#include "core/voxel.h"
#include "core/voxel_events.h"
#include "core/voxel_info.h"
#include "meshing/chunk_mesh_creator.h"
#include "meshing/meshing_components.h"
#include "network/connection_initializer.h"
#include "network/network_components.h"
#include "network/voxaria_client.h"
#include "network/voxaria_server.h"
#include "persistence/chunk_data_files.h"
#include "persistence/persistence_components.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/net/memory_hub.h"
#include "runtime/net/network.h"
#include "runtime/render/material.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/runtime_components.h"
#include "runtime/scene/asset_store.h"
#include "runtime/testing/test_runtime.h"

namespace networld {

constexpr int S = 4;
constexpr int kPort = 7777;

class FloorGenerator : public Voxaria::TerrainGenerator {
 public:
  static constexpr std::string_view kTypeName = "networld.FloorGenerator";
  static void Describe(rt::FieldTable<FloorGenerator>& f) { f.Field("floor", &FloorGenerator::floor); }
  int floor = 2;
  void GenerateVoxelData() override {
    Voxaria::Chunk& target = *chunk;
    const int side = target.SideLength();
    for (int z = 0; z < side; ++z)
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
          if (target.ChunkIndex.y * side + y < floor) target.SetVoxelSimple(x, y, z, 1);
  }
};

inline rt::PerRuntime<std::vector<std::string>> heardEvents;

class EventLog : public Voxaria::VoxelEvents {
 public:
  static constexpr std::string_view kTypeName = "networld.EventLog";
  void OnBlockPlace(const VoxelInfo&) override { heardEvents->push_back("place"); }
  void OnBlockDestroy(const VoxelInfo&) override { heardEvents->push_back("destroy"); }
  void OnBlockChange(const VoxelInfo&) override { heardEvents->push_back("change"); }
  void OnBlockPlaceMultiplayer(const VoxelInfo&, const Voxaria::NetworkPlayer& p) override {
    heardEvents->push_back("place from " + std::to_string(p.id));
  }
  void OnBlockDestroyMultiplayer(const VoxelInfo&, const Voxaria::NetworkPlayer& p) override {
    heardEvents->push_back("destroy from " + std::to_string(p.id));
  }
  void OnBlockChangeMultiplayer(const VoxelInfo&, const Voxaria::NetworkPlayer& p) override {
    heardEvents->push_back("change from " + std::to_string(p.id));
  }
};

enum class Role { Host, Client, Alone };

struct PeerOptions {
  Role role = Role::Client;
  int floor = 3;
  bool track = false;
  int maxChunkDataRequests = 0;
  float chunkTimeout = 30.0f;
  float autosave = 0.0f;
  int port = kPort;
  int side = S;
};

inline PeerOptions HostOptions(bool track = false, float autosave = 0.0f) {
  PeerOptions o;
  o.role = Role::Host;
  o.floor = 2;
  o.track = track;
  o.autosave = autosave;
  return o;
}
inline PeerOptions ClientOptions(bool track = false, float autosave = 0.0f) {
  PeerOptions o;
  o.track = track;
  o.autosave = autosave;
  return o;
}

inline rt::TestRuntimeOptions Registered() {
  rt::RegisterRuntimeComponents();
  RegisterCoreComponents();
  RegisterMeshingComponents();
  RegisterPersistenceComponents();
  RegisterNetworkComponents();
  rt::ComponentRegistry::Instance().Register<FloorGenerator>();
  rt::ComponentRegistry::Instance().Register<EventLog>();
  return {};
}

// One copy of the game: its world starts when constructed; it hosts or joins in its first frame.
class Peer {
 public:
  Peer(rt::MemoryHub& hub, PeerOptions options) : Peer(hub.Factory(), options) {}
  Peer(rt::TransportFactory transports, PeerOptions options) : rt(Registered()), options_(options) {
    rt.AddService(std::make_unique<rt::Network>(rt, std::move(transports)));
    Voxaria::Engine::WorldSeed = 7;  // no seed file needed
    BuildTemplates();
    rt.Instantiate(*engine_);
    player = &rt.CreateObject("Player");
    player->transform().SetPosition({1, 1, 1});
    player->AddComponent<Voxaria::ChunkLoader>();
    rt::Object& starter = rt.CreateObject("Network");
    auto& init = starter.AddComponent<Voxaria::ConnectionInitializer>();
    init.StartServerOnAwake = options.role == Role::Host;
    init.ConnectToServerOnAwake = options.role == Role::Client;
    init.Port = options.port;
    init.MaxConnections = 4;
    init.ServerIP = "127.0.0.1";
    init.VoxariaNetworkPrefab = rt::Handle<rt::Object>(rt.assets().Template("network"));
  }

  // Makes this copy's statics the ones the test reads and writes.
  Peer& Use() {
    rt.MakeCurrent();
    return *this;
  }
  rt::Network& net() { return *rt::Network::Of(rt); }
  Voxaria::Chunk* ChunkAt(int x, int y, int z) {
    Use();
    return Voxaria::ChunkManager::GetChunkComponent(x, y, z);
  }
  std::uint16_t VoxelAt(int cx, int cy, int cz, int x, int y, int z) {
    Voxaria::Chunk* c = ChunkAt(cx, cy, cz);
    return c ? c->GetVoxelSimple(x, y, z).value_or(0xdead) : 0xbeef;
  }
  rt::Object* NetworkObject() {
    Use();
    return Voxaria::Engine::VoxariaNetwork->get();
  }
  Voxaria::VoxariaServer* Server() {
    return NetworkObject() ? NetworkObject()->GetComponent<Voxaria::VoxariaServer>() : nullptr;
  }
  rt::NetworkView* View() { return NetworkObject() ? NetworkObject()->GetComponent<rt::NetworkView>() : nullptr; }
  std::vector<std::string> TakeEvents() {
    Use();
    return std::exchange(heardEvents.get(), {});
  }
  bool Logged(rt::LogLevel level, const std::string& text) const { return rt.logger().Contains(level, text); }
  int RegionFiles() const {
    int n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(rt.dataFolder()))
      n += e.path().filename().string().ends_with(".region");
    return n;
  }

  rt::TestRuntime rt;
  rt::Object* player = nullptr;

 private:
  rt::Object& AddTemplate(const std::string& key, const std::string& name) {
    return rt.assets().AddTemplate(key, std::make_unique<rt::Object>(rt, name));
  }
  rt::Object& Block(int id) {
    rt::Object& block = AddTemplate("block_" + std::to_string(id), "block_" + std::to_string(id));
    block.AddComponent<Voxaria::Voxel>().VTexture = {{float(id), 0.0f}};
    return block;
  }
  void BuildTemplates() {
    rt::Object& chunk = AddTemplate("chunk", "Chunk");
    chunk.AddComponent<Voxaria::Chunk>();
    chunk.AddComponent<Voxaria::ChunkMeshCreator>();
    chunk.AddComponent<Voxaria::ChunkDataFiles>();
    chunk.AddComponent<FloorGenerator>().floor = options_.floor;
    chunk.AddComponent<rt::MeshFilter>();
    chunk.AddComponent<rt::MeshRenderer>().sharedMaterials.push_back(std::make_shared<rt::Material>());
    rt::Object& handlerBlock = Block(2);
    handlerBlock.AddComponent<EventLog>();
    rt::Object& network = AddTemplate("network", "VoxariaNetwork");
    network.AddComponent<rt::NetworkView>();
    network.AddComponent<Voxaria::VoxariaServer>().AutosaveTime = options_.autosave;
    network.AddComponent<Voxaria::VoxariaClient>();
    engine_ = &AddTemplate("engine", "Engine");
    auto& e = engine_->AddComponent<Voxaria::Engine>();
    engine_->AddComponent<Voxaria::ChunkManager>().ChunkObject = &chunk;
    // Slot 3 is an empty slot of the table, as the shipped table has many.
    e.lBlocks = {&Block(0), &Block(1), &handlerBlock, nullptr, &Block(4)};
    e.lChunkSideLength = options_.side;
    e.lChunkSpawnDistance = 1;
    e.lHeightRange = 0;
    e.lChunkDespawnDistance = 0;
    e.lTargetFPS = 0;
    e.lMaxChunkSaves = 10;
    e.lGenerateMeshes = true;
    e.lGenerateColliders = false;
    e.lTextureUnit = 0.25f;
    e.lSaveVoxelData = true;
    e.lEnableMultiplayer = options_.role != Role::Alone;
    e.lMultiplayerTrackPosition = options_.track;
    e.lMaxChunkDataRequests = options_.maxChunkDataRequests;
    e.lChunkTimeout = options_.chunkTimeout;
  }

  PeerOptions options_;
  rt::Object* engine_ = nullptr;
};

// Steps every copy one frame at a time, `frames` times.
inline void StepAll(const std::vector<Peer*>& peers, int frames = 1) {
  for (int i = 0; i < frames; ++i)
    for (Peer* p : peers) p->rt.Step(1.0 / 60.0);
}

// A VoxelInfo for a voxel of a chunk of this copy (which is made current).
inline VoxelInfo Info(Peer& p, int cx, int cy, int cz, int x, int y, int z) {
  return VoxelInfo(Index(x, y, z), rt::Handle<Voxaria::Chunk>(p.ChunkAt(cx, cy, cz)));
}

}  // namespace networld
