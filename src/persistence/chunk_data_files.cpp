#include "persistence/chunk_data_files.h"

#include <optional>
#include <utility>

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "runtime/files/files.h"
#include "runtime/log/log.h"

namespace Voxaria {

namespace {

constexpr std::string_view kSavingDisabled = "Voxaria: Saving is disabled. You can enable it in the Engine Settings.";
constexpr std::string_view kSaveFailed =
    "Voxaria: The world was not saved completely: some region files could not be written (see above). The "
    "chunks meant for them are kept and written by the next save.";

// Holds SavingChunks for one save task and clears it however the task ends: finished, failed, or cut off
// with its owner. Otherwise every later save would wait for ever and chunk removal would stop.
class SavingChunksGuard {
 public:
  SavingChunksGuard() : flag_(ChunkDataFiles::SavingChunks.get()) { flag_ = true; }
  ~SavingChunksGuard() { flag_ = false; }
  SavingChunksGuard(const SavingChunksGuard&) = delete;
  SavingChunksGuard& operator=(const SavingChunksGuard&) = delete;

 private:
  bool& flag_;
};

std::vector<rt::Handle<Chunk>> RegisteredChunks() {
  std::vector<rt::Handle<Chunk>> chunks;
  for (const auto& [key, chunk] : ChunkManager::Chunks.get())
    if (chunk) chunks.push_back(chunk);
  return chunks;
}

void SaveChunk(const Chunk& chunk) {
  auto* files = chunk.GetComponent<ChunkDataFiles>();
  if (!files) {
    rt::Log::Error("Voxaria: Chunk {} has no ChunkDataFiles component; it is not saved.", chunk.ChunkIndex.ToString());
    return;
  }
  files->SaveData();
}

void LogSaveResult(bool written, std::string_view success) {
  if (written)
    rt::Log::Info(success);
  else
    rt::Log::Error(kSaveFailed);
}

// ---- writing: the chunks saved since the last write, grouped by region ----

using TempEntry = std::map<std::string, ChunkDataString>::iterator;

struct PendingChunk {
  TempEntry entry;  // its place in TempChunkData, which stays put until the chunk is written
  Index chunk;
};

// Region text -> its chunks in TempChunkData. Keys are made from indices, so a key that does not parse
// back cannot be placed anywhere; it is dropped (the parser has logged it).
std::map<std::string, std::vector<PendingChunk>> PendingByRegion() {
  std::map<std::string, std::vector<PendingChunk>> pending;
  auto& temp = ChunkDataFiles::TempChunkData.get();
  for (auto it = temp.begin(); it != temp.end();) {
    const std::optional<Index> chunk = Index::FromString(it->first);
    if (!chunk) {
      it = temp.erase(it);
      continue;
    }
    pending[GetRegionIndex(*chunk).ToString()].push_back({it, *chunk});
    ++it;
  }
  return pending;
}

void LogRegionKept(const Index& region, std::size_t chunks, std::string_view why) {
  rt::Log::Error("Voxaria: The region file {} {}; {} saved chunk(s) of it are kept for the next save.",
                 ChunkDataFiles::RegionFilePath(region), why, chunks);
}

// False (logged) for a string the file form cannot carry (block ids from 55296 up): the slot keeps its
// earlier entry and the chunk stays pending.
bool FitsRegionFile(const PendingChunk& pending) {
  const auto& [key, data] = *pending.entry;
  const std::optional<std::size_t> unit = FindUnitUnfitForRegion(data);
  if (!unit) return true;
  rt::Log::Error(
      "Voxaria: Chunk {} cannot be stored in a region file: unit {} of its data is {}, which the file form cannot "
      "carry. The file keeps its earlier data for this chunk.",
      key, *unit, unsigned(data[*unit]));
  return false;
}

// Puts each chunk's string into its slot; returns the chunks placed.
std::vector<TempEntry> PlaceChunks(std::vector<ChunkDataString>& entries, const std::vector<PendingChunk>& chunks) {
  std::vector<TempEntry> placed;
  for (const PendingChunk& pending : chunks) {
    if (!FitsRegionFile(pending)) continue;
    entries[std::size_t(GetChunkSlot(pending.chunk))] = pending.entry->second;
    placed.push_back(pending.entry);
  }
  return placed;
}

// The same for a region written from its file's bytes: the changes to make, pointing into TempChunkData.
std::vector<RegionEntryChange> ChangesFor(const std::vector<PendingChunk>& chunks, std::vector<TempEntry>& placed) {
  std::vector<RegionEntryChange> changes;
  for (const PendingChunk& pending : chunks) {
    if (!FitsRegionFile(pending)) continue;
    changes.push_back({GetChunkSlot(pending.chunk), pending.entry->second});
    placed.push_back(pending.entry);
  }
  return changes;
}

void ForgetWritten(const std::vector<TempEntry>& written) {
  auto& temp = ChunkDataFiles::TempChunkData.get();
  for (const TempEntry& entry : written) temp.erase(entry);
}

// ---- writing: the cached regions back to their files ----

struct RegionWrite {
  std::string region;
  std::string path;
  std::string bytes;
};

// The file of a cached region; false (logged) when its entries cannot make one.
bool EncodeRegionForWrite(const std::string& region, const std::vector<ChunkDataString>& entries, RegionWrite& write) {
  const std::optional<Index> index = Index::FromString(region);
  if (!index) return false;
  write.region = region;
  write.path = ChunkDataFiles::RegionFilePath(*index);
  RegionEncodeResult encoded = EncodeRegionFile(entries);
  if (!encoded.ok) {
    rt::Log::Error("Voxaria: The region file {} is not written: {}.", write.path, encoded.error);
    return false;
  }
  write.bytes = std::move(encoded.bytes);
  return true;
}

void LogRegionNotWritten(const RegionWrite& write, const std::string& error) {
  rt::Log::Error("Voxaria: Cannot write the region file {}: {}. The file is left as it was.", write.path, error);
}

// Every file of the save goes to disk in one batch, which shares the waits for the disk among them.
// Returns, per write, whether its file was written; failures are logged.
std::vector<bool> WriteRegionFiles(const std::vector<RegionWrite>& writes) {
  std::vector<rt::files::FileToWrite> files;
  files.reserve(writes.size());
  for (const RegionWrite& write : writes) files.push_back({write.path, write.bytes});
  const std::vector<std::string> errors = rt::files::WriteWholeFilesAtomic(files);
  std::vector<bool> written(writes.size());
  for (std::size_t i = 0; i < writes.size(); ++i) {
    written[i] = errors[i].empty();
    if (!written[i]) LogRegionNotWritten(writes[i], errors[i]);
  }
  return written;
}

std::vector<ChunkDataString> NewRegionEntries() { return std::vector<ChunkDataString>(kRegionEntries); }

void WarnOfEntryCount(const Index& region, const RegionReadResult& read) {
  if (const std::string warning = RegionEntryCountWarning(read); !warning.empty())
    rt::Log::Warning("Voxaria: The region file {} {}.", ChunkDataFiles::RegionFilePath(region), warning);
}

}  // namespace

void ChunkDataFiles::ResetRegionCaches() {
  TempChunkData->clear();
  LoadedRegions->clear();
  UnreadableRegions->clear();
  SavingChunks = false;
}

// ---- a chunk's own data ----

bool ChunkDataFiles::LoadData() {
  Chunk* chunk = GetComponent<Chunk>();
  if (!chunk) {
    rt::Log::Error("Voxaria: ChunkDataFiles on {} has no chunk beside it; nothing is loaded.", object().name);
    return false;
  }
  try {
    return LoadStoredVoxels(*chunk);
  } catch (const std::exception& e) {
    // Most likely memory ran out. The stored voxels may well be fine: the chunk is generated for now,
    // and its region is neither written back nor given the generated voxels, so they stay on disk.
    const Index region = GetRegionIndex(chunk->ChunkIndex);
    LoadedRegions->erase(region.ToString());
    UnreadableRegions->insert(region.ToString());
    chunk->ClearVoxelData();
    rt::Log::Error(
        "Voxaria: The stored voxels of chunk {} could not be loaded ({}). It is generated for now, and the region "
        "file {} is left as it is.",
        chunk->ChunkIndex.ToString(), e.what(), RegionFilePath(region));
    return false;
  }
}

bool ChunkDataFiles::LoadStoredVoxels(Chunk& chunk) {
  const ChunkDataString data = GetChunkData(chunk.ChunkIndex);
  if (data.empty()) return false;
  if (!DecompressData(chunk, data)) {
    // Half a chunk of stored voxels over generated terrain would be saved back as a broken chunk; the
    // generator starts from zeros instead.
    chunk.ClearVoxelData();
    return false;
  }
  chunk.VoxelsDone = true;
  return true;
}

void ChunkDataFiles::SaveData() {
  const Chunk* chunk = GetComponent<Chunk>();
  if (!chunk) {
    rt::Log::Error("Voxaria: ChunkDataFiles on {} has no chunk beside it; nothing is saved.", object().name);
    return;
  }
  // A chunk made only as a neighbour holds zeros, not the world: saving it would erase its stored data.
  if (!chunk->VoxelsDone) return;
  StoreChunkData(chunk->ChunkIndex, CompressData(*chunk));
}

// ---- the chunk data string of a chunk ----

ChunkDataString ChunkDataFiles::CompressData(const Chunk& chunk) { return CompressVoxels(chunk.VoxelData()); }

bool ChunkDataFiles::DecompressData(Chunk& chunk, std::u16string_view data) {
  const DecodeResult result = DecompressVoxels(data, chunk.MutableVoxelData());
  if (result.empty) chunk.Empty = true;
  if (!result.corrupt) return true;
  rt::Log::Error(CorruptChunkDataMessage(chunk.ChunkIndex));
  return false;
}

// ---- the region cache ----

ChunkDataString ChunkDataFiles::GetChunkData(const Index& chunk) {
  const auto& temp = TempChunkData.get();
  if (const auto it = temp.find(chunk.ToString()); it != temp.end()) return it->second;
  const std::vector<ChunkDataString>* entries = GetRegionData(GetRegionIndex(chunk));
  if (!entries) return {};
  const auto slot = std::size_t(GetChunkSlot(chunk));
  return slot < entries->size() ? (*entries)[slot] : ChunkDataString{};
}

void ChunkDataFiles::StoreChunkData(const Index& chunk, ChunkDataString data) {
  TempChunkData.get()[chunk.ToString()] = std::move(data);
}

const std::vector<ChunkDataString>* ChunkDataFiles::GetRegionData(const Index& region) {
  if (!LoadRegion(region)) return nullptr;
  return &LoadedRegions.get().at(region.ToString());
}

bool ChunkDataFiles::LoadRegion(const Index& region) { return ReadRegion(region) == RegionRead::Cached; }

ChunkDataFiles::RegionRead ChunkDataFiles::ReadRegionBytes(const Index& region, std::string& bytes) {
  const std::string path = RegionFilePath(region);
  rt::files::ReadResult file = rt::files::ReadWholeFile(path, LargestRegionFileBytes(Engine::ChunkSideLength));
  if (file.status == rt::files::ReadStatus::Missing) return RegionRead::Missing;
  if (file.status == rt::files::ReadStatus::Unreadable) {
    rt::Log::Error(
        "Voxaria: Cannot read the region file {}: {}. Its chunks are generated for now, and the file is left as it is.",
        path, file.error);
    UnreadableRegions->insert(region.ToString());
    return RegionRead::Unreadable;
  }
  bytes = std::move(file.bytes);
  return RegionRead::Cached;
}

void ChunkDataFiles::MarkRegionDamaged(const Index& region, const std::string& error) {
  rt::Log::Error(
      "Voxaria: The region file {} is damaged ({}). Its chunks are generated for now, and the file is left as it is.",
      RegionFilePath(region), error);
  UnreadableRegions->insert(region.ToString());
}

ChunkDataFiles::RegionRead ChunkDataFiles::ReadRegion(const Index& region) {
  const std::string text = region.ToString();
  if (LoadedRegions->contains(text)) return RegionRead::Cached;
  if (UnreadableRegions->contains(text)) return RegionRead::Unreadable;
  std::string bytes;
  if (const RegionRead status = ReadRegionBytes(region, bytes); status != RegionRead::Cached) return status;
  RegionReadResult read;
  try {
    read = DecodeRegionFile(bytes);
  } catch (const std::bad_alloc&) {
    read.error = "there is not enough memory to decode it";
  }
  if (!read.ok) {
    MarkRegionDamaged(region, read.error);
    return RegionRead::Unreadable;
  }
  WarnOfEntryCount(region, read);
  std::vector<ChunkDataString>& entries = LoadedRegions.get()[text];
  entries = std::move(read.entries);
  entries.insert(entries.end(), std::make_move_iterator(read.surplus.begin()),
                 std::make_move_iterator(read.surplus.end()));
  return RegionRead::Cached;
}

// ---- region files ----

std::string ChunkDataFiles::RegionFilePath(const Index& region) {
  return Engine::WorldPath.get() + RegionFileName(region);
}

bool ChunkDataFiles::CreateRegionFile(const Index& region) {
  std::string error;
  if (!rt::files::CreateDirectories(Engine::WorldPath.get(), &error)) {
    rt::Log::Error("Voxaria: Cannot create the world folder {}: {}.", Engine::WorldPath.get(), error);
    return false;
  }
  const std::string path = RegionFilePath(region);
  if (!rt::files::WriteWholeFileAtomic(path, EncodeRegionFile(NewRegionEntries()).bytes, &error)) {
    rt::Log::Error("Voxaria: Cannot create the region file {}: {}.", path, error);
    return false;
  }
  return true;
}

bool ChunkDataFiles::WriteRegionFile(const std::string& region) {
  const auto& regions = LoadedRegions.get();
  const auto it = regions.find(region);
  if (it == regions.end()) {
    rt::Log::Error("Voxaria: Region {} is not cached; there is nothing to write.", region);
    return false;
  }
  RegionWrite write;
  if (!EncodeRegionForWrite(region, it->second, write)) return false;
  std::string error;
  if (!rt::files::WriteWholeFileAtomic(write.path, write.bytes, &error)) {
    LogRegionNotWritten(write, error);
    return false;
  }
  return true;
}

// The region is cached afterwards, or false (logged) when its file exists but cannot be read, or cannot
// be created: its chunks then stay pending.
bool ChunkDataFiles::PrepareRegionForWrite(const Index& region, std::size_t pendingChunks) {
  switch (ReadRegion(region)) {
    case RegionRead::Cached:
      return true;
    case RegionRead::Unreadable:
      LogRegionKept(region, pendingChunks, "is not rewritten because it could not be read");
      return false;
    case RegionRead::Missing:
      break;
  }
  if (CreateRegionFile(region) && LoadRegion(region)) return true;
  LogRegionKept(region, pendingChunks, "could not be created");
  return false;
}

// A region no chunk has read since the last write is written from its file's bytes: only the changed
// entries are encoded, the others keep their bytes, and nothing is cached. NoFile: the caller makes the
// file as for any new region.
ChunkDataFiles::Splice ChunkDataFiles::SpliceRegion(const Index& region, std::span<const RegionEntryChange> changes,
                                                    std::size_t pendingChunks, std::string& bytes) {
  constexpr std::string_view kUnread = "is not rewritten because it could not be read";
  if (UnreadableRegions->contains(region.ToString())) {
    LogRegionKept(region, pendingChunks, kUnread);
    return Splice::Failed;
  }
  std::string old;
  switch (ReadRegionBytes(region, old)) {
    case RegionRead::Missing:
      return Splice::NoFile;
    case RegionRead::Unreadable:
      LogRegionKept(region, pendingChunks, kUnread);
      return Splice::Failed;
    case RegionRead::Cached:
      break;
  }
  RegionSpliceResult spliced;
  try {
    spliced = SpliceRegionFile(old, changes);
  } catch (const std::bad_alloc&) {
    spliced.read.error = "there is not enough memory to decode it";
  }
  if (!spliced.read.ok) {
    MarkRegionDamaged(region, spliced.read.error);
    LogRegionKept(region, pendingChunks, kUnread);
    return Splice::Failed;
  }
  WarnOfEntryCount(region, spliced.read);
  if (!spliced.written.ok) {
    rt::Log::Error("Voxaria: The region file {} is not written: {}.", RegionFilePath(region), spliced.written.error);
    return Splice::Failed;
  }
  bytes = std::move(spliced.written.bytes);
  return Splice::Made;
}

bool ChunkDataFiles::WriteLoadedChunks() {
  bool allWritten = true;
  std::map<std::string, std::vector<TempEntry>> placedByRegion;
  std::map<std::string, RegionWrite> writes;  // by region text: the same order on every run
  for (const auto& [region, chunks] : PendingByRegion()) {
    const Index index = GetRegionIndex(chunks.front().chunk);
    std::vector<TempEntry>& placed = placedByRegion[region];
    if (!LoadedRegions->contains(region)) {
      const std::vector<RegionEntryChange> changes = ChangesFor(chunks, placed);
      std::string bytes;
      const Splice splice = SpliceRegion(index, changes, chunks.size(), bytes);
      if (splice == Splice::Made) {
        writes[region] = RegionWrite{region, RegionFilePath(index), std::move(bytes)};
        allWritten = allWritten && placed.size() == chunks.size();
        continue;
      }
      placed.clear();
      if (splice == Splice::Failed) {
        allWritten = false;
        continue;
      }
    }
    if (!PrepareRegionForWrite(index, chunks.size())) {
      allWritten = false;
      continue;
    }
    placed = PlaceChunks(LoadedRegions.get().at(region), chunks);
    allWritten = allWritten && placed.size() == chunks.size();
  }
  // Every cached region is written back, also those that were only read.
  for (const auto& [region, entries] : LoadedRegions.get()) {
    RegionWrite write;
    if (EncodeRegionForWrite(region, entries, write))
      writes[region] = std::move(write);
    else
      allWritten = false;
  }
  std::vector<RegionWrite> batch;
  batch.reserve(writes.size());
  for (auto& [region, write] : writes) batch.push_back(std::move(write));
  const std::vector<bool> written = WriteRegionFiles(batch);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (written[i])
      ForgetWritten(placedByRegion[batch[i].region]);
    else
      allWritten = false;
  }
  LoadedRegions->clear();
  UnreadableRegions->clear();
  return allWritten;
}

// ---- world saves ----

rt::Task ChunkDataFiles::SaveAllChunks() {
  if (!Engine::SaveVoxelData) {
    rt::Log::Warning(kSavingDisabled);
    co_return;
  }
  while (SavingChunks) co_await rt::NextFrame{};
  bool written = false;
  {
    const SavingChunksGuard saving;
    const std::vector<rt::Handle<Chunk>> chunksToSave = RegisteredChunks();
    int saveCounter = 0;
    for (const rt::Handle<Chunk>& handle : chunksToSave) {
      const Chunk* chunk = handle.get();
      if (!chunk) continue;  // destroyed since the list was taken
      SaveChunk(*chunk);
      if (++saveCounter > Engine::MaxChunkSaves) {
        co_await rt::NextFrame{};
        saveCounter = 0;
      }
    }
    written = WriteLoadedChunks();
  }
  LogSaveResult(written, "Voxaria: World saved successfully.");
}

void ChunkDataFiles::SaveAllChunksInstant() {
  if (!Engine::SaveVoxelData) {
    rt::Log::Warning(kSavingDisabled);
    return;
  }
  for (const rt::Handle<Chunk>& handle : RegisteredChunks())
    if (const Chunk* chunk = handle.get()) SaveChunk(*chunk);
  LogSaveResult(WriteLoadedChunks(), "Voxaria: World saved successfully. (Instant)");
}

}  // namespace Voxaria
