// The voxel world's settings and world start.
//
// One Engine sits on the world scene's engine object, next to the chunk manager. When that object is
// created it names the world and its folder, publishes its editor-set settings in the static fields
// below (which every other part of the world reads), checks the block table and marks itself initialised.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/voxel.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"

namespace Voxaria {

class ChunkManager;

class Engine : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.Engine";
  static void Describe(rt::FieldTable<Engine>& f);

  // ---- editor-set fields, copied into the statics of the same name without the leading l ----
  std::vector<rt::Handle<rt::Object>> lBlocks;
  std::string lBlocksPath;
  float lChunkTimeout = 0.0f;
  int lHeightRange = 0;
  int lChunkSpawnDistance = 0;
  int lChunkSideLength = 0;
  int lChunkDespawnDistance = 0;
  bool lShowBorderFaces = false;
  bool lGenerateColliders = false;
  bool lSendCameraLookEvents = false;
  bool lSendCursorEvents = false;
  bool lEnableMultiplayer = false;
  bool lMultiplayerTrackPosition = false;
  bool lSaveVoxelData = false;
  bool lGenerateMeshes = false;
  int lTargetFPS = 0;
  int lMaxChunkSaves = 0;
  int lMaxChunkDataRequests = 0;
  float lTextureUnit = 0.0f;
  float lTexturePadding = 0.0f;

  // ---- the world's statics (one set per runtime) ----
  static inline rt::PerRuntime<std::string> WorldName;
  static inline rt::PerRuntime<std::string> WorldPath;
  static inline rt::PerRuntime<std::string> BlocksPath;
  static inline rt::PerRuntime<int> WorldSeed;
  static inline rt::PerRuntime<std::vector<rt::Handle<rt::Object>>> Blocks;
  static inline rt::PerRuntime<int> HeightRange;
  static inline rt::PerRuntime<int> ChunkSpawnDistance;
  static inline rt::PerRuntime<int> ChunkSideLength;
  static inline rt::PerRuntime<int> ChunkDespawnDistance;
  static inline rt::PerRuntime<float> TextureUnit;
  static inline rt::PerRuntime<float> TexturePadding;
  static inline rt::PerRuntime<int> TargetFPS;
  static inline rt::PerRuntime<int> MaxChunkSaves;
  static inline rt::PerRuntime<int> MaxChunkDataRequests;
  static inline rt::PerRuntime<bool> ShowBorderFaces;
  static inline rt::PerRuntime<bool> GenerateColliders;
  static inline rt::PerRuntime<bool> SendCameraLookEvents;
  static inline rt::PerRuntime<bool> SendCursorEvents;
  static inline rt::PerRuntime<bool> EnableMultiplayer;
  static inline rt::PerRuntime<bool> MultiplayerTrackPosition;
  static inline rt::PerRuntime<bool> SaveVoxelData;
  static inline rt::PerRuntime<bool> GenerateMeshes;
  static inline rt::PerRuntime<float> ChunkTimeout;
  static inline rt::PerRuntime<bool> EnableChunkTimeout;
  static inline rt::PerRuntime<int> SquaredSideLength;
  static inline rt::PerRuntime<rt::Handle<rt::Object>> VoxariaNetwork;
  static inline rt::PerRuntime<rt::Handle<Engine>> EngineInstance;
  static inline rt::PerRuntime<rt::Handle<ChunkManager>> ChunkManagerInstance;
  static inline rt::PerRuntime<glm::vec3> ChunkScale{glm::vec3(1.0f)};
  static inline rt::PerRuntime<bool> Initialized;

  // World start: runs when the engine object is created.
  void OnCreate() override;

  static void NewWorldName();
  static void GetSeed();
  static void SaveWorld();
  static void SaveWorldInstant();

  // ---- block table look-ups ----
  static Voxel* GetVoxelType(std::uint16_t voxelId);
  static rt::Object* GetVoxelObject(std::uint16_t voxelId);
  static glm::vec2 GetTextureOffset(std::uint16_t voxelId, FaceSide side);

 private:
  static void UpdateWorldPath();
};

}  // namespace Voxaria
