#include "persistence/chunk_data_files.h"

#include <optional>
#include <utility>

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "runtime/async/parallel_for.h"
#include "runtime/files/files.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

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

// Saves spread their encoding over the pool's threads while the main thread waits for them (ParallelFor).
rt::ThreadPool& Pool() { return rt::Runtime::Current().background().pool(); }

std::vector<rt::Handle<Chunk>> RegisteredChunks() {
  std::vector<rt::Handle<Chunk>> chunks;
  for (const auto& [key, chunk] : ChunkManager::Chunks.get())
    if (chunk) chunks.push_back(chunk);
  return chunks;
}

// The ChunkDataFiles of a registered chunk; null (logged) when it has none.
ChunkDataFiles* FilesOf(const Chunk& chunk) {
  auto* files = chunk.GetComponent<ChunkDataFiles>();
  if (!files)
    rt::Log::Error("Voxaria: Chunk {} has no ChunkDataFiles component; it is not saved.", chunk.ChunkIndex.ToString());
  return files;
}

void SaveChunk(const Chunk& chunk) {
  if (ChunkDataFiles* files = FilesOf(chunk)) files->SaveData();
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
bool FitsRegionFile(const PendingChunk& pending, std::optional<std::size_t> unfitUnit) {
  if (!unfitUnit) return true;
  const auto& [key, data] = *pending.entry;
  rt::Log::Error(
      "Voxaria: Chunk {} cannot be stored in a region file: unit {} of its data is {}, which the file form cannot "
      "carry. The file keeps its earlier data for this chunk.",
      key, *unfitUnit, unsigned(data[*unfitUnit]));
  return false;
}

bool FitsRegionFile(const PendingChunk& pending) {
  return FitsRegionFile(pending, FindUnitUnfitForRegion(pending.entry->second));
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

// The same for a region written from its file's bytes, whose chunks were looked at beforehand: the chunks
// placed.
std::vector<TempEntry> PlaceChecked(const std::vector<PendingChunk>& chunks,
                                    const std::vector<std::optional<std::size_t>>& unfitUnits) {
  std::vector<TempEntry> placed;
  for (std::size_t i = 0; i < chunks.size(); ++i)
    if (FitsRegionFile(chunks[i], unfitUnits[i])) placed.push_back(chunks[i].entry);
  return placed;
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

// The write of a cached region from its encoded entries; false (logged) when they made no file.
bool TakeEncodedRegion(const std::string& region, RegionEncodeResult encoded, RegionWrite& write) {
  const std::optional<Index> index = Index::FromString(region);
  if (!index) return false;
  write.region = region;
  write.path = ChunkDataFiles::RegionFilePath(*index);
  if (!encoded.ok) {
    rt::Log::Error("Voxaria: The region file {} is not written: {}.", write.path, encoded.error);
    return false;
  }
  write.bytes = std::move(encoded.bytes);
  return true;
}

// The files of every cached region, encoded at once on the pool's threads and this one, by region text.
// The regions' entries stay as they are while this call waits, and each file is encoded on its own.
std::map<std::string, RegionWrite> EncodeCachedRegions(bool& allWritten) {
  const auto& cached = ChunkDataFiles::LoadedRegions.get();
  std::vector<const std::vector<ChunkDataString>*> entries;
  for (const auto& [region, regionEntries] : cached) entries.push_back(&regionEntries);
  std::vector<RegionEncodeResult> encoded(entries.size());
  rt::ParallelFor(Pool(), entries.size(), [&](std::size_t i) { encoded[i] = EncodeRegionFile(*entries[i]); });
  std::map<std::string, RegionWrite> writes;
  std::size_t i = 0;
  for (const auto& [region, regionEntries] : cached) {
    RegionWrite write;
    if (TakeEncodedRegion(region, std::move(encoded[i++]), write))
      writes[region] = std::move(write);
    else
      allWritten = false;
  }
  return writes;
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
  if (HoldsVoxelsToSave(*chunk)) StoreChunkData(chunk->ChunkIndex, CompressData(*chunk));
}

// A chunk made only as a neighbour holds zeros, not the world: saving it would erase its stored data.
bool ChunkDataFiles::HoldsVoxelsToSave(const Chunk& chunk) { return chunk.VoxelsDone; }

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
  rt::files::ReadResult file = rt::files::ReadWholeFile(RegionFilePath(region), LargestRegionFileBytes());
  const RegionRead status = OutcomeOfRead(region, file);
  if (status == RegionRead::Cached) bytes = std::move(file.bytes);
  return status;
}

ChunkDataFiles::RegionRead ChunkDataFiles::OutcomeOfRead(const Index& region, const rt::files::ReadResult& file) {
  if (file.status == rt::files::ReadStatus::Missing) return RegionRead::Missing;
  if (file.status == rt::files::ReadStatus::Ok) return RegionRead::Cached;
  rt::Log::Error(
      "Voxaria: Cannot read the region file {}: {}. Its chunks are generated for now, and the file is left as it is.",
      RegionFilePath(region), file.error);
  UnreadableRegions->insert(region.ToString());
  return RegionRead::Unreadable;
}

std::uint64_t ChunkDataFiles::LargestRegionFileBytes() {
  return Voxaria::LargestRegionFileBytes(Engine::ChunkSideLength);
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
  if (!TakeEncodedRegion(region, EncodeRegionFile(it->second), write)) return false;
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
// entries are encoded, the others keep their bytes, and nothing is cached. The read and the splice touch
// only their job, so the regions of a save are spliced at once on the pool's threads and this one.
struct RegionSplice {
  std::string path;
  std::vector<RegionEntryChange> saved;  // every saved chunk of the region: views into TempChunkData
  bool unreadable = false;               // known since an earlier read: neither read nor written
  // Per saved chunk, the first unit of its string a file cannot carry: such chunks are left out.
  std::vector<std::optional<std::size_t>> unfitUnits;
  rt::files::ReadResult file;  // the bytes go once spliced
  RegionSpliceResult spliced;

  void Run(std::uint64_t largestFile) {
    std::vector<RegionEntryChange> changes;
    for (const RegionEntryChange& chunk : saved) {
      unfitUnits.push_back(FindUnitUnfitForRegion(chunk.data));
      if (!unfitUnits.back()) changes.push_back(chunk);
    }
    if (unreadable) return;
    file = rt::files::ReadWholeFile(path, largestFile);
    if (file.status != rt::files::ReadStatus::Ok) return;
    try {
      spliced = SpliceRegionFile(file.bytes, changes);
    } catch (const std::bad_alloc&) {
      spliced = {};
      spliced.read.error = "there is not enough memory to decode it";
    }
    file.bytes = {};
  }
};

namespace {

// The regions with saved chunks that are not cached, by region text, read and spliced; `unreadable`
// holds the regions known to be unreadable, which are left alone.
std::map<std::string, RegionSplice> SpliceUncachedRegions(
    const std::map<std::string, std::vector<PendingChunk>>& pending, const std::set<std::string>& unreadable,
    std::uint64_t largestFile) {
  std::map<std::string, RegionSplice> splices;
  std::vector<RegionSplice*> toRun;
  for (const auto& [region, chunks] : pending) {
    if (ChunkDataFiles::LoadedRegions->contains(region)) continue;
    RegionSplice& splice = splices[region];
    splice.path = ChunkDataFiles::RegionFilePath(GetRegionIndex(chunks.front().chunk));
    for (const PendingChunk& chunk : chunks) splice.saved.push_back({GetChunkSlot(chunk.chunk), chunk.entry->second});
    splice.unreadable = unreadable.contains(region);
    toRun.push_back(&splice);
  }
  rt::ParallelFor(Pool(), toRun.size(), [&](std::size_t i) { toRun[i]->Run(largestFile); });
  return splices;
}

}  // namespace

// NoFile: the caller makes the file as for any new region.
ChunkDataFiles::Splice ChunkDataFiles::FinishSplice(const Index& region, RegionSplice& splice,
                                                    std::size_t pendingChunks, std::string& bytes) {
  constexpr std::string_view kUnread = "is not rewritten because it could not be read";
  if (splice.unreadable) {
    LogRegionKept(region, pendingChunks, kUnread);
    return Splice::Failed;
  }
  switch (OutcomeOfRead(region, splice.file)) {
    case RegionRead::Missing:
      return Splice::NoFile;
    case RegionRead::Unreadable:
      LogRegionKept(region, pendingChunks, kUnread);
      return Splice::Failed;
    case RegionRead::Cached:
      break;
  }
  if (!splice.spliced.read.ok) {
    MarkRegionDamaged(region, splice.spliced.read.error);
    LogRegionKept(region, pendingChunks, kUnread);
    return Splice::Failed;
  }
  WarnOfEntryCount(region, splice.spliced.read);
  if (!splice.spliced.written.ok) {
    rt::Log::Error("Voxaria: The region file {} is not written: {}.", RegionFilePath(region),
                   splice.spliced.written.error);
    return Splice::Failed;
  }
  bytes = std::move(splice.spliced.written.bytes);
  return Splice::Made;
}

bool ChunkDataFiles::WriteLoadedChunks() {
  bool allWritten = true;
  const std::map<std::string, std::vector<PendingChunk>> pending = PendingByRegion();
  std::map<std::string, std::vector<TempEntry>> placedByRegion;
  std::map<std::string, RegionSplice> splices =
      SpliceUncachedRegions(pending, UnreadableRegions.get(), LargestRegionFileBytes());
  std::map<std::string, RegionWrite> uncached;  // by region text: the same order on every run
  for (const auto& [region, chunks] : pending) {
    const Index index = GetRegionIndex(chunks.front().chunk);
    std::vector<TempEntry>& placed = placedByRegion[region];
    if (const auto splice = splices.find(region); splice != splices.end()) {
      placed = PlaceChecked(chunks, splice->second.unfitUnits);
      std::string bytes;
      const Splice outcome = FinishSplice(index, splice->second, chunks.size(), bytes);
      if (outcome == Splice::Made) {
        uncached[region] = RegionWrite{region, RegionFilePath(index), std::move(bytes)};
        allWritten = allWritten && placed.size() == chunks.size();
        continue;
      }
      placed.clear();
      if (outcome == Splice::Failed) {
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
  std::map<std::string, RegionWrite> writes = EncodeCachedRegions(allWritten);
  writes.merge(uncached);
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
  SaveChunksAtOnce(RegisteredChunks());
  LogSaveResult(WriteLoadedChunks(), "Voxaria: World saved successfully. (Instant)");
}

// What SaveData does for each chunk, with the strings made on the pool's threads: they read only the
// voxels, which nothing changes while this call waits for them. This thread stores them in the chunks'
// order as they come.
void ChunkDataFiles::SaveChunksAtOnce(const std::vector<rt::Handle<Chunk>>& chunks) {
  std::vector<const Chunk*> saved;
  std::vector<std::span<const std::uint16_t>> voxels;
  for (const rt::Handle<Chunk>& handle : chunks) {
    const Chunk* chunk = handle.get();
    if (chunk && FilesOf(*chunk) && HoldsVoxelsToSave(*chunk)) {
      saved.push_back(chunk);
      voxels.push_back(chunk->VoxelData());
    }
  }
  std::vector<ChunkDataString> strings(saved.size());
  rt::ParallelForInOrder(
      Pool(), saved.size(), [&](std::size_t i) { strings[i] = CompressVoxels(voxels[i]); },
      [&](std::size_t i) { StoreChunkData(saved[i]->ChunkIndex, std::move(strings[i])); });
}

}  // namespace Voxaria
