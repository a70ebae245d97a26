// The voxel world's settings and world start.
//
// One Engine sits on the world scene's engine object, next to the chunk manager. When that object is
// created it names the world and its folder, publishes its editor-set settings in the static fields
// below (which every other part of the world reads), checks the block table and marks itself initialised.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/index.h"
#include "core/voxel.h"
#include "core/voxel_info.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"
#include "runtime/physics/ray.h"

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

  // ---- ray casts and position conversions ----
  // The voxel a ray meets on a chunk's colliders within `range`, with the empty cell in front of the
  // face it meets. None when nothing is met or something that is not part of a chunk is met first. With
  // ignoreTransparent a block that is not solid is passed over: the search goes on straight down from
  // half a unit below the hit, with the length that is left.
  static std::optional<VoxelInfo> VoxelRaycast(const rt::Ray& ray, float range, bool ignoreTransparent);
  static std::optional<VoxelInfo> VoxelRaycast(glm::vec3 origin, glm::vec3 direction, float range,
                                               bool ignoreTransparent);
  // The chunk index of a world position: each component divided by ChunkScale and rounded (halves to
  // even), then divided by ChunkSideLength rounding down. None, with an error line, for a position that
  // is not finite or lies outside the world.
  static std::optional<Index> PositionToChunkIndex(glm::vec3 position);
  // The registered chunk's object at PositionToChunkIndex(position), or none.
  static rt::Object* PositionToChunk(glm::vec3 position);
  // The voxel of the registered chunk that holds the position, without an adjacent cell; or none.
  static std::optional<VoxelInfo> PositionToVoxelInfo(glm::vec3 position);
  // The centre of the voxel; none (logged) when its chunk is gone.
  static std::optional<glm::vec3> VoxelInfoToPosition(const VoxelInfo& voxelInfo);
  // The world is what 32-bit voxel indices can address: every voxel of a chunk at this index has a
  // global index within 32 bits, and the index survives the float position its object is placed at.
  static bool ChunkIndexInWorld(const Index& index);

 private:
  static void UpdateWorldPath();
};

}  // namespace Voxaria
