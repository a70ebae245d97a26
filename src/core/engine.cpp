#include "core/engine.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/chunk_manager.h"
#include "core/chunk_storage.h"
#include "core/loaded_world_size.h"
#include "runtime/files/files.h"
#include "runtime/log/log.h"
#include "runtime/physics/layers.h"
#include "runtime/platform/device.h"
#include "runtime/platform/quality_settings.h"
#include "runtime/prefs/prefs.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/render/render_settings.h"
#include "runtime/text/parse.h"

namespace Voxaria {

namespace {

constexpr std::string_view kWorldNumberKey = "worldInt";
constexpr int kNoCollideLayer = 26;
constexpr float kSmallestChunkTimeout = 0.00001f;
// Seeds are drawn from [0, 65535): the terrain noise is sampled at world position + seed in floats,
// which stay exact this far out.
constexpr int kSeedRangeEnd = 65535;
// The largest side whose cube of voxels still fits a 32-bit count (1290^3 < 2^31 <= 1291^3).
constexpr int kLargestChunkSideLength = 1290;
// A seed is a few digits; white space around them is allowed, but not a file of it.
constexpr std::uint64_t kMaxSeedFileBytes = 4096;

// ---- small helpers ----

// A start-up error: logged, and a pause for inspection requested.
template <typename... Args>
void StartupError(fmt::format_string<Args...> format, Args&&... args) {
  rt::Log::Error(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
  rt::Log::RequestDebugPause();
}

// The whole text as a signed 32-bit decimal integer, white space around it and a leading sign allowed.
// A UTF-8 byte-order mark that an editor put in front is skipped rather than costing the world its seed.
std::optional<std::int32_t> ParseSeedText(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return rt::text::ParseDecimalInt32(text);
}

rt::Object* TableEntry(std::uint16_t voxelId) {
  const std::vector<rt::Handle<rt::Object>>& blocks = Engine::Blocks;
  return voxelId < blocks.size() ? blocks[voxelId].get() : nullptr;
}

rt::Object* EmptyBlockTemplate() { return TableEntry(0); }

// A voxel id's entry of the block table and its block type; both none, with an error line, for an id
// without an entry or whose entry has no Voxel. An id of a chunk that is not loaded reads as 0.
struct BlockEntry {
  rt::Object* object = nullptr;
  Voxel* type = nullptr;
};

BlockEntry LookUpBlock(std::uint16_t voxelId) {
  const std::uint16_t id = voxelId == kUnloadedVoxel ? 0 : voxelId;
  rt::Object* entry = TableEntry(id);
  if (!entry) {
    rt::Log::Error("Voxaria: Invalid voxel id: {}", id);
    return {};
  }
  Voxel* type = entry->GetComponent<Voxel>();
  if (!type) {
    rt::Log::Error("Voxaria: Voxel id {} does not have the Voxel component attached!", id);
    return {};
  }
  return {entry, type};
}

// The world's save files; none, with an error line, in a program that links none.
WorldStorage* SaveFiles() {
  WorldStorage* storage = WorldStorage::Installed();
  if (!storage) rt::Log::Error("Voxaria: Cannot save the world: this program has no save files.");
  return storage;
}

// 0 when the chunk manager, its chunk template or the template's renderer is missing.
int ChunkTemplateMaterialCount() {
  const ChunkManager* manager = Engine::ChunkManagerInstance->get();
  const rt::Object* chunkTemplate = manager ? manager->ChunkObject.get() : nullptr;
  const rt::MeshRenderer* renderer = chunkTemplate ? chunkTemplate->GetComponent<rt::MeshRenderer>() : nullptr;
  return renderer ? static_cast<int>(renderer->sharedMaterials.size()) : 0;
}

// ---- the seed file ----

void DrawSeedUntilNonZero() {
  rt::Random& random = rt::Runtime::Current().random();
  while (Engine::WorldSeed == 0) Engine::WorldSeed = random.Range(0, kSeedRangeEnd);
}

void WriteSeedFile(const std::string& path) {
  std::string error;
  if (!rt::files::CreateDirectories(Engine::WorldPath.get(), &error)) {
    rt::Log::Error("Voxaria: Cannot create the world folder {}: {}. The seed {} is kept for this session only.",
                   Engine::WorldPath.get(), error, Engine::WorldSeed.get());
    return;
  }
  if (!rt::files::WriteWholeFileAtomic(path, std::to_string(Engine::WorldSeed), &error))
    rt::Log::Error("Voxaria: Cannot write the seed file {}: {}. The seed {} is kept for this session only.", path,
                   error, Engine::WorldSeed.get());
}

void NewSeedForFile(const std::string& path) {
  DrawSeedUntilNonZero();
  WriteSeedFile(path);
}

void SeedFromReadFile(const std::string& path, std::string_view bytes) {
  const std::optional<std::int32_t> seed = ParseSeedText(bytes);
  if (seed && *seed != 0) {
    Engine::WorldSeed = *seed;
    return;
  }
  // 0 means "no seed" to the terrain generator, which would ask for one for ever.
  rt::Log::Error("Voxaria: The seed file {} does not hold a non-zero 32-bit decimal number; a new seed replaces it.",
                 path);
  NewSeedForFile(path);
}

// ---- world start steps ----

void CopySettings(const Engine& e) {
  Engine::BlocksPath = e.lBlocksPath;
  Engine::Blocks = e.lBlocks;
  Engine::TargetFPS = e.lTargetFPS;
  Engine::MaxChunkSaves = e.lMaxChunkSaves;
  Engine::MaxChunkDataRequests = e.lMaxChunkDataRequests;
  Engine::TextureUnit = e.lTextureUnit;
  Engine::TexturePadding = e.lTexturePadding;
  Engine::GenerateColliders = e.lGenerateColliders;
  Engine::ShowBorderFaces = e.lShowBorderFaces;
  Engine::EnableMultiplayer = e.lEnableMultiplayer;
  Engine::MultiplayerTrackPosition = e.lMultiplayerTrackPosition;
  Engine::SaveVoxelData = e.lSaveVoxelData;
  Engine::GenerateMeshes = e.lGenerateMeshes;
  Engine::ChunkSpawnDistance = e.lChunkSpawnDistance;
  Engine::HeightRange = e.lHeightRange;
  Engine::ChunkDespawnDistance = e.lChunkDespawnDistance;
  Engine::SendCameraLookEvents = e.lSendCameraLookEvents;
  Engine::SendCursorEvents = e.lSendCursorEvents;
  Engine::ChunkSideLength = e.lChunkSideLength;
  // Computed wide: a side length that large is refused below, but the product must not overflow first.
  const std::int64_t squared = std::int64_t(e.lChunkSideLength) * e.lChunkSideLength;
  Engine::SquaredSideLength = squared <= std::numeric_limits<std::int32_t>::max() ? static_cast<int>(squared) : 0;
}

void ApplyChunkTimeout(float timeout) {
  if (timeout <= kSmallestChunkTimeout) {
    Engine::EnableChunkTimeout = false;
    return;
  }
  Engine::EnableChunkTimeout = true;
  Engine::ChunkTimeout = timeout;
}

void DisableSavingOnWebPlayer(Engine& e) {
  if (!rt::device::IsWebPlayer()) return;
  e.lSaveVoxelData = false;
  Engine::SaveVoxelData = false;
}

void SetUpNoCollideLayer(rt::LayerTable& layers) {
  const std::string& name = layers.LayerToName(kNoCollideLayer);
  if (!name.empty() && name != "VoxariaNoCollide")
    rt::Log::Warning(
        "Voxaria: Layer 26 is reserved for Voxaria; it is automatically set to ignore collision with all layers.");
  for (int layer = 0; layer <= 30; ++layer) layers.IgnoreLayerCollision(layer, kNoCollideLayer, true);
}

// False when the table is empty: nothing can be built, so the start-up ends.
bool CheckBlockTable() {
  if (Engine::Blocks->empty()) {
    StartupError("Voxaria: The blocks array is empty! Use the Block Editor to update the blocks array.");
    return false;
  }
  const rt::Object* emptyBlock = EmptyBlockTemplate();
  if (!emptyBlock)
    StartupError("Voxaria: Cannot find the empty block prefab (id 0)!");
  else if (!emptyBlock->GetComponent<Voxel>())
    StartupError("Voxaria: Voxel id 0 does not have the Voxel component attached!");
  return true;
}

// False when no chunk could be built with this side length: chunk storage needs side^3 voxels.
bool CheckChunkSideLength() {
  const int side = Engine::ChunkSideLength;
  if (side < 1) {
    StartupError("Voxaria: Chunk side length must be greater than 0!");
    return false;
  }
  if (side > kLargestChunkSideLength) {
    StartupError("Voxaria: Chunk side length {} is too large! A chunk would hold more than {} voxels; use at most {}.",
                 side, std::numeric_limits<std::int32_t>::max(), kLargestChunkSideLength);
    return false;
  }
  return true;
}

// "12.3 GB" or "456.7 MB": figures a player can compare.
std::string MemoryText(double bytes) {
  if (bytes >= 1e9) return fmt::format("{:.1f} GB", bytes / 1e9);
  return fmt::format("{:.1f} MB", bytes / 1e6);
}

// False when the chunks that stay loaded around the player would hold more voxels than the process can
// have memory: such a world only grows until the system ends the program.
bool CheckLoadedWorldFits() {
  const double needed = LoadedWorldBytes(Engine::ChunkSideLength, Engine::ChunkSpawnDistance, Engine::HeightRange);
  const double memory = double(rt::device::MemoryBytes());
  if (needed <= memory) return true;
  StartupError(
      "Voxaria: Chunk side length {} is too large for this machine! The {:.0f} chunks that the spawn distance and "
      "height range keep loaded would need {} of voxels, but only {} of memory can be had. Use a smaller side "
      "length, spawn distance or height range.",
      Engine::ChunkSideLength.get(), ChunksKeptLoaded(Engine::ChunkSpawnDistance, Engine::HeightRange),
      MemoryText(needed), MemoryText(memory));
  return false;
}

// A save cut short by a crash, a kill or a power cut leaves its temporary files behind; nothing else ever
// removes them.
void RemoveLeftoverTemporaryFiles() {
  const int removed = rt::files::RemoveStaleTemporaryFiles(Engine::WorldPath.get());
  if (removed > 0)
    rt::Log::Info("Voxaria: Removed {} temporary file(s) that an interrupted save left in the world folder {}.",
                  removed, Engine::WorldPath.get());
}

void CorrectSpawnLimits() {
  if (Engine::ChunkSpawnDistance < 1) {
    Engine::ChunkSpawnDistance = 0;
    rt::Log::Warning("Voxaria: Chunk spawn distance is 0. No chunks will spawn!");
  }
  if (Engine::HeightRange < 0) {
    Engine::HeightRange = 0;
    rt::Log::Warning("Voxaria: Chunk height range can't be a negative number! Setting chunk height range to 0.");
  }
  if (Engine::MaxChunkDataRequests < 0) {
    Engine::MaxChunkDataRequests = 0;
    rt::Log::Warning(
        "Voxaria: Max chunk data requests can't be a negative number! Setting max chunk data requests to 0.");
  }
}

// The fog closes in where the spawned world ends, so its edge is never seen.
void FogAtTheSpawnDistance(rt::RenderSettings& settings) {
  settings.fogDistance = float(Engine::ChunkSpawnDistance) * float(Engine::ChunkSideLength);
}

void CheckMaterialIndex(std::size_t id, int submeshIndex, int materialCount) {
  if (submeshIndex < 0)
    StartupError("Voxaria: Voxel {} has a material index lower than 0! Material index must be 0 or greater.", id);
  // Without materials no index can be drawn, a negative one included.
  if (submeshIndex > materialCount - 1 || materialCount == 0)
    StartupError(
        "Voxaria: Voxel {} uses material index {}, but the chunk prefab only has {} material(s) attached. Set a lower "
        "material index or attach more materials to the chunk prefab.",
        id, submeshIndex, materialCount);
}

void CheckMaterialIndices() {
  const int materialCount = ChunkTemplateMaterialCount();
  const std::vector<rt::Handle<rt::Object>>& blocks = Engine::Blocks;
  for (std::size_t id = 0; id < blocks.size(); ++id) {
    const rt::Object* entry = blocks[id].get();
    if (!entry) continue;
    const Voxel* type = entry->GetComponent<Voxel>();
    if (!type) {
      // Entry 0 was reported by the block-table check already.
      if (id != 0) StartupError("Voxaria: Voxel id {} does not have the Voxel component attached!", id);
      continue;
    }
    CheckMaterialIndex(id, type->VSubmeshIndex, materialCount);
  }
}

void WarnAboutAntiAliasing(const rt::QualitySettings& quality) {
  if (quality.antiAliasing >= 1)
    rt::Log::Warning(
        "Voxaria: Anti-aliasing is enabled. This may cause seam lines to appear between blocks. If you see lines "
        "between blocks, try disabling anti-aliasing, switching to deferred rendering path, or adding some texture "
        "padding in the engine settings.");
}

}  // namespace

void Engine::Describe(rt::FieldTable<Engine>& f) {
  f.Field("lBlocks", &Engine::lBlocks)
      .Field("lBlocksPath", &Engine::lBlocksPath)
      .Field("lChunkTimeout", &Engine::lChunkTimeout)
      .Field("lHeightRange", &Engine::lHeightRange)
      .Field("lChunkSpawnDistance", &Engine::lChunkSpawnDistance)
      .Field("lChunkSideLength", &Engine::lChunkSideLength)
      .Field("lChunkDespawnDistance", &Engine::lChunkDespawnDistance)
      .Field("lShowBorderFaces", &Engine::lShowBorderFaces)
      .Field("lGenerateColliders", &Engine::lGenerateColliders)
      .Field("lSendCameraLookEvents", &Engine::lSendCameraLookEvents)
      .Field("lSendCursorEvents", &Engine::lSendCursorEvents)
      .Field("lEnableMultiplayer", &Engine::lEnableMultiplayer)
      .Field("lMultiplayerTrackPosition", &Engine::lMultiplayerTrackPosition)
      .Field("lSaveVoxelData", &Engine::lSaveVoxelData)
      .Field("lGenerateMeshes", &Engine::lGenerateMeshes)
      .Field("lTargetFPS", &Engine::lTargetFPS)
      .Field("lMaxChunkSaves", &Engine::lMaxChunkSaves)
      .Field("lMaxChunkDataRequests", &Engine::lMaxChunkDataRequests)
      .Field("lTextureUnit", &Engine::lTextureUnit)
      .Field("lTexturePadding", &Engine::lTexturePadding);
}

void Engine::OnCreate() {
  EngineInstance = this;
  ChunkManagerInstance = GetComponent<ChunkManager>();
  WorldName = std::to_string(runtime().prefs().GetInt(kWorldNumberKey, 0));
  UpdateWorldPath();
  RemoveLeftoverTemporaryFiles();
  CopySettings(*this);
  // Whatever an earlier world left in the region caches is dropped; a save cut short with it is over.
  if (WorldStorage* storage = WorldStorage::Installed()) storage->ResetCaches();
  ApplyChunkTimeout(lChunkTimeout);
  DisableSavingOnWebPlayer(*this);
  SetUpNoCollideLayer(runtime().layers());
  if (!CheckBlockTable()) return;
  if (!CheckChunkSideLength()) return;
  CorrectSpawnLimits();
  if (!CheckLoadedWorldFits()) return;
  FogAtTheSpawnDistance(rt::RenderSettings::Of(runtime()));
  CheckMaterialIndices();
  WarnAboutAntiAliasing(runtime().quality());
  Initialized = true;
}

void Engine::UpdateWorldPath() {
  WorldPath = rt::Runtime::Current().persistentDataPath().string() + "/Worlds/" + WorldName.get() + "/";
}

void Engine::NewWorldName() {
  rt::Prefs& prefs = rt::Runtime::Current().prefs();
  const int current = prefs.GetInt(kWorldNumberKey, 0);
  if (current == std::numeric_limits<int>::max()) {
    rt::Log::Error(
        "Voxaria: Cannot start a new world: world {} has the largest number there can be. Staying on the current "
        "world.",
        current);
    return;
  }
  prefs.SetInt(kWorldNumberKey, current + 1);
  WorldName = std::to_string(prefs.GetInt(kWorldNumberKey, 0));
  WorldSeed = 0;
  UpdateWorldPath();
}

void Engine::GetSeed() {
  if (rt::device::IsWebPlayer()) {
    WorldSeed = rt::Runtime::Current().random().Range(0, kSeedRangeEnd);
    return;
  }
  const std::string path = WorldPath.get() + "seed";
  const rt::files::ReadResult file = rt::files::ReadWholeFile(path, kMaxSeedFileBytes);
  switch (file.status) {
    case rt::files::ReadStatus::Ok:
      SeedFromReadFile(path, file.bytes);
      return;
    case rt::files::ReadStatus::Missing:
      NewSeedForFile(path);
      return;
    case rt::files::ReadStatus::Unreadable:
      // The file may still hold the world's real seed: never write over what could not be read.
      DrawSeedUntilNonZero();
      rt::Log::Error(
          "Voxaria: Cannot read the seed file {}: {}. Using the seed {} for this session only; the file is left as it "
          "is.",
          path, file.error, WorldSeed.get());
      return;
  }
}

void Engine::SaveWorld() {
  Engine* engine = EngineInstance->get();
  if (!engine) {
    rt::Log::Error("Voxaria: Cannot save the world: no engine has started a world.");
    return;
  }
  if (WorldStorage* storage = SaveFiles()) engine->StartTask(storage->SaveAllChunks());
}

void Engine::SaveWorldInstant() {
  if (WorldStorage* storage = SaveFiles()) storage->SaveAllChunksInstant();
}

// ---- block table look-ups ----

Voxel* Engine::GetVoxelType(std::uint16_t voxelId) { return LookUpBlock(voxelId).type; }

rt::Object* Engine::GetVoxelObject(std::uint16_t voxelId) {
  const BlockEntry entry = LookUpBlock(voxelId);
  return entry.object ? entry.object : EmptyBlockTemplate();
}

glm::vec2 Engine::GetTextureOffset(std::uint16_t voxelId, FaceSide side) {
  const Voxel* type = GetVoxelType(voxelId);
  // GetVoxelType has said what is wrong with the id; the face is drawn with the first cell.
  if (!type) return {0.0f, 0.0f};
  const std::vector<glm::vec2>& cells = type->VTexture;
  if (cells.empty()) {
    rt::Log::Warning("Voxaria: Block {} has no defined textures! Using default texture.", voxelId);
    return {0.0f, 0.0f};
  }
  if (!type->VCustomSides) return cells.front();
  const int sideNumber = static_cast<int>(side);
  const int last = static_cast<int>(cells.size()) - 1;
  return sideNumber >= 0 && sideNumber <= last ? cells[std::size_t(sideNumber)] : cells.back();
}

}  // namespace Voxaria
