// The world's save files: every chunk's voxels in region files of 10 x 10 x 10 chunks, the two caches
// in memory between world saves, and the world saves themselves.
//
// One ChunkDataFiles sits on every chunk object beside its Chunk; its two instance operations act on that
// chunk. Everything else is static and shared by all chunks of the runtime:
//   - TempChunkData: chunks saved since the last write ("x,y,z" -> chunk data string). Chunk removal and
//     every world save put strings here; only WriteLoadedChunks empties it.
//   - LoadedRegions: region files read since the last write ("x,y,z" -> the file's entries, slot order).
// A chunk asks TempChunkData first and the region file second, so data saved since the last write wins.
//
// Files only change in WriteLoadedChunks, each written whole through a temporary file. The files of one
// write go to disk together: every temporary file is flushed before any of them replaces its file, so the
// waits for the disk are shared and a crash still leaves each file old or new. A region file
// that exists but cannot be read or decoded is never replaced: its chunks are generated for the session
// and whatever was saved for them stays in TempChunkData, so the next save tries again.
//
// The work that turns data into data (chunk strings in the instant save, region files in every write) is
// spread over the pool's threads while the main thread takes its share and waits (rt::ParallelFor); what
// touches the caches, the log or the engine stays on the main thread, in the same order as ever.
//
// Contents:
//   statics (the caches)
//   a chunk's own data (LoadData, SaveData)
//   the chunk data string of a chunk (CompressData, DecompressData)
//   the region cache (GetChunkData, StoreChunkData, GetRegionData, LoadRegion)
//   region files (GetRegionIndex, GetChunkSlot, RegionFilePath, CreateRegionFile, WriteRegionFile,
//   WriteLoadedChunks)
//   world saves (SaveAllChunks, SaveAllChunksInstant)
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/chunk_storage.h"
#include "core/index.h"
#include "persistence/chunk_data_string.h"
#include "persistence/region_file.h"
#include "runtime/files/files.h"
#include "runtime/loop/per_runtime.h"
#include "runtime/object/object.h"
#include "runtime/tasks/task.h"

namespace Voxaria {

class Chunk;
struct RegionSplice;  // chunk_data_files.cpp: a region's new file made from its old one's bytes

class ChunkDataFiles : public ChunkStorage {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ChunkDataFiles";

  // ---- statics (one set per runtime; SavingChunks is ChunkStorage's) ----
  // Ordered maps, so that writes and their log lines come in the same order on every run.
  static inline rt::PerRuntime<std::map<std::string, ChunkDataString>> TempChunkData;
  // The entries of each cached region in slot order: 1000 of them, then any the file held beyond those.
  static inline rt::PerRuntime<std::map<std::string, std::vector<ChunkDataString>>> LoadedRegions;

  // World start: both caches empty, no save running.
  static void ResetRegionCaches();

  // ---- a chunk's own data ----
  // Fills the chunk beside this component from its stored string and marks its voxels done. False when
  // nothing is stored, and also when the stored string does not decode or cannot be loaded at all (memory
  // ran out): the chunk is then left zeroed for its terrain generator, and in the last case its region is
  // treated as unreadable, so no save writes over what it holds. It never throws.
  bool LoadData() override;
  // Stores the chunk's current string in TempChunkData. A chunk whose voxels were never filled is not
  // saved: its zeros would replace what the files hold for it.
  void SaveData() override;

  // ---- the chunk data string of a chunk ----
  static ChunkDataString CompressData(const Chunk& chunk);
  // Writes the string's voxels into the chunk (no mesh update) and sets Empty for the one-pair empty
  // form. On corrupt data it logs the error line and stops; false then. It never sets VoxelsDone.
  static bool DecompressData(Chunk& chunk, std::u16string_view data);

  // ---- the region cache ----
  // The string saved since the last write, else the region file's entry, else empty.
  static ChunkDataString GetChunkData(const Index& chunk);
  static void StoreChunkData(const Index& chunk, ChunkDataString data);
  // The cached entries of the region, reading its file when needed; null when it has no readable file.
  static const std::vector<ChunkDataString>* GetRegionData(const Index& region);
  // True when the region is cached after the call.
  static bool LoadRegion(const Index& region);

  // ---- region files ----
  // The region of a chunk and its slot there (region_file.h has the rules).
  static Index GetRegionIndex(const Index& chunk) { return Voxaria::GetRegionIndex(chunk); }
  static int GetChunkSlot(const Index& chunk) { return Voxaria::GetChunkSlot(chunk); }
  static std::string RegionFilePath(const Index& region);
  // Writes the new-file form (999 separators), creating the world folder. False, logged, on failure.
  static bool CreateRegionFile(const Index& region);
  // Writes one cached region back to its file. False, logged, on failure; the file is then unchanged.
  static bool WriteRegionFile(const std::string& region);
  // Writes everything saved since the last write into the region files and rewrites every cached
  // region. Chunks whose region could not be read or written stay in TempChunkData. Both caches are
  // otherwise empty afterwards. False when anything could not be written.
  static bool WriteLoadedChunks();

  // ---- world saves ----
  // A resumable task: saves every registered chunk, MaxChunkSaves + 1 per frame, then writes the files.
  // It waits while another save task runs. SavingChunks is cleared however it ends.
  static rt::Task SaveAllChunks();
  // Saves and writes every registered chunk within the call; does not look at SavingChunks.
  static void SaveAllChunksInstant();

 private:
  static bool HoldsVoxelsToSave(const Chunk& chunk);
  static void SaveChunksAtOnce(const std::vector<rt::Handle<Chunk>>& chunks);
  static bool LoadStoredVoxels(Chunk& chunk);
  enum class RegionRead { Cached, Missing, Unreadable };
  static RegionRead ReadRegion(const Index& region);
  // The bytes of the region's file; Unreadable is logged, and the region then counts as unreadable.
  static RegionRead ReadRegionBytes(const Index& region, std::string& bytes);
  // What a read of the region's file means for it; Unreadable is logged, and the region then counts as
  // unreadable.
  static RegionRead OutcomeOfRead(const Index& region, const rt::files::ReadResult& file);
  static std::uint64_t LargestRegionFileBytes();
  static void MarkRegionDamaged(const Index& region, const std::string& error);
  static bool PrepareRegionForWrite(const Index& region, std::size_t pendingChunks);
  // Writing a region that is not cached: its new file from the old one's bytes (SpliceRegionFile), read
  // and spliced beforehand; this reports what went wrong.
  enum class Splice { Made, NoFile, Failed };
  static Splice FinishSplice(const Index& region, RegionSplice& splice, std::size_t pendingChunks, std::string& bytes);
  // Regions whose file exists but could not be read or decoded since the last write: asked once, not
  // once per chunk, and never created or written over.
  static inline rt::PerRuntime<std::set<std::string>> UnreadableRegions;
};

}  // namespace Voxaria
