// Region files through the chunk's save component: where each chunk lands on disk and in which bytes,
// which of the two caches a load believes, and that no damaged, unreadable or unwritable file ever costs
// the player data that was on disk or saved in memory.
#include "persistence/chunk_data_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/files/files.h"
#include "save_test_world.h"
#include "support/allocation_watch.h"
#include "support/game_test.h"

namespace {

using Voxaria::Chunk;
using Voxaria::ChunkDataFiles;
using Voxaria::ChunkDataString;
namespace fs = std::filesystem;

const std::string kSeparator = "\xEF\xBF\xBF";
const std::string kEmptyChunkBytes("\xE1\x80\x80\x00", 4);  // the units 4096, 0

std::string Separators(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += kSeparator;
  return out;
}

// The bytes of a region file holding `entry` in `slot` and nothing else.
std::string OneEntryFile(int slot, const std::string& entry) {
  return Separators(slot) + entry + Separators(999 - slot);
}

std::string ReadBytes(const fs::path& path) { return rt::files::ReadWholeFile(path, rt::files::kAnySize).bytes; }

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

ChunkDataString Units(const Chunk& chunk) { return ChunkDataFiles::CompressData(chunk); }

class ChunkDataFilesTest : public GameTest {
 protected:
  ChunkDataFilesTest() : world(runtime) { world.Start(); }

  // A chunk whose voxels are all empty and done, as an all-air generated chunk is.
  Chunk& EmptyChunk(const Index& at) {
    Chunk& chunk = world.Spawn(at);
    chunk.VoxelsDone = true;
    return chunk;
  }
  static ChunkDataFiles& FilesOf(const Chunk& chunk) { return *chunk.GetComponent<ChunkDataFiles>(); }
  static std::size_t Pending() { return ChunkDataFiles::TempChunkData->size(); }

  save_test_world::World world;
};

// ---- where a chunk is stored, and the exact bytes ----

struct PlacementCase {
  Index chunk;
  std::string fileName;
  int slot;
};

class RegionPlacement : public ChunkDataFilesTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(RegionPlacement, OneSavedChunkMakesOneFileWithOnlyItsSlotFilled) {
  FilesOf(EmptyChunk(GetParam().chunk)).SaveData();
  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());

  const fs::path file = world.WorldFolder() / GetParam().fileName;
  EXPECT_EQ(ReadBytes(file), OneEntryFile(GetParam().slot, kEmptyChunkBytes));
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(world.WorldFolder())) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<fs::path>{GetParam().fileName}) << "one region file, no temporary files left";
  EXPECT_EQ(Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, RegionPlacement,
    testing::Values(PlacementCase{{0, 0, 0}, "0,0,0,.region", 0}, PlacementCase{{1, 0, 0}, "0,0,0,.region", 1},
                    PlacementCase{{9, 9, 9}, "0,0,0,.region", 999}, PlacementCase{{-1, -1, -1}, "-1,-1,-1,.region", 0},
                    PlacementCase{{-10, -10, -10}, "-1,-1,-1,.region", 999},
                    PlacementCase{{25, -3, 14}, "2,-1,1,.region", 445}, PlacementCase{{0, 0, -1}, "0,0,-1,.region", 0}),
    [](const auto& info) {
      std::string name = "Chunk_" + info.param.chunk.ToString();
      for (char& c : name) c = c == '-' ? 'm' : c == ',' ? '_' : c;
      return name;
    });

TEST_F(ChunkDataFilesTest, ANewRegionFileIs999SeparatorsInANewWorldFolder) {
  ASSERT_FALSE(fs::exists(world.WorldFolder()));
  ASSERT_TRUE(ChunkDataFiles::CreateRegionFile(Index(0, 0, -1)));
  const std::string bytes = ReadBytes(world.WorldFolder() / "0,0,-1,.region");
  EXPECT_EQ(bytes.size(), 2997u);
  EXPECT_EQ(bytes, Separators(999));
}

TEST_F(ChunkDataFilesTest, ChunksOfSeveralRegionsAreWrittenInOneGo) {
  const std::vector<Index> chunks = {{0, 0, 0}, {9, 0, 0}, {-1, 0, 0}, {10, 0, 0}};
  for (const Index& at : chunks) FilesOf(world.SpawnFilled(at)).SaveData();
  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(ChunkDataFiles::LoadedRegions->empty());
  for (const Index& at : chunks) {
    SCOPED_TRACE(at.ToString());
    EXPECT_EQ(ChunkDataFiles::GetChunkData(at), Units(*Voxaria::ChunkManager::Chunks->at(at.ToString())));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(world.WorldFolder()), fs::directory_iterator()), 4)
      << "three region files and the seed file";
}

// ---- loading: which data a chunk gets ----

TEST_F(ChunkDataFilesTest, NothingStoredMeansNoLoad) {
  Chunk& noFile = world.Spawn({0, 0, 0});
  EXPECT_FALSE(FilesOf(noFile).LoadData());
  EXPECT_FALSE(noFile.VoxelsDone);

  WriteBytes(world.RegionFile({0, 0, 0}), OneEntryFile(5, kEmptyChunkBytes));
  Chunk& emptySlot = world.Spawn({1, 0, 0});
  EXPECT_FALSE(FilesOf(emptySlot).LoadData());
  EXPECT_FALSE(emptySlot.VoxelsDone);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ChunkDataFilesTest, AStoredChunkLoadsItsVoxelsAndFlags) {
  WriteBytes(world.RegionFile({0, 0, 0}), OneEntryFile(0, kEmptyChunkBytes));
  Chunk& empty = world.Spawn({0, 0, 0});
  empty.SetVoxelSimple(7, 2);  // loading must overwrite what the chunk held
  ASSERT_TRUE(FilesOf(empty).LoadData());
  EXPECT_TRUE(empty.VoxelsDone);
  EXPECT_TRUE(empty.Empty);
  EXPECT_EQ(empty.GetVoxelSimple(7), 0);
}

TEST_F(ChunkDataFilesTest, DataSavedSinceTheLastWriteWinsOverTheFile) {
  Chunk& chunk = world.SpawnFilled({0, 0, 0});
  FilesOf(chunk).SaveData();
  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());
  const ChunkDataString onDisk = Units(chunk);

  chunk.SetVoxel(1, 12, 1, 2, false);
  FilesOf(chunk).SaveData();
  chunk.SetVoxel(2, 12, 2, 2, false);
  FilesOf(chunk).SaveData();  // a second save before the write replaces the first
  const ChunkDataString latest = Units(chunk);
  ASSERT_NE(latest, onDisk);

  EXPECT_EQ(ChunkDataFiles::GetChunkData({0, 0, 0}), latest);
  chunk.SetVoxel(3, 12, 3, 2, false);  // not saved: a load goes back to the last save
  ASSERT_TRUE(FilesOf(chunk).LoadData());
  EXPECT_EQ(Units(chunk), latest);

  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());
  ChunkDataFiles::ResetRegionCaches();
  EXPECT_EQ(ChunkDataFiles::GetChunkData({0, 0, 0}), latest);
}

TEST_F(ChunkDataFilesTest, AChunkWithoutVoxelsIsNeverSaved) {
  Chunk& stored = world.SpawnFilled({0, 0, 0});
  stored.SetVoxel(0, 12, 0, 2, false);
  FilesOf(stored).SaveData();
  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());
  const std::string before = ReadBytes(world.RegionFile({0, 0, 0}));
  runtime.Destroy(stored.object());
  runtime.Step(0.02);

  // Created again only as a neighbour of a spawned chunk: registered, all zeros, never filled.
  Chunk& neighbourOnly = world.Spawn({0, 0, 0});
  FilesOf(neighbourOnly).SaveData();
  EXPECT_EQ(Pending(), 0u);
  ChunkDataFiles::SaveAllChunksInstant();
  EXPECT_EQ(ReadBytes(world.RegionFile({0, 0, 0})), before);
  EXPECT_EQ(Errors(), 0);
}

// ---- writing: caches and rewrites ----

TEST_F(ChunkDataFilesTest, AWriteEmptiesBothCachesAndRewritesEveryRegionRead) {
  // Region 0 is only read (a file with too few entries), region 1 gets a chunk.
  const std::string shortFile = Separators(3) + kEmptyChunkBytes + Separators(6);  // 10 entries
  WriteBytes(world.RegionFile({0, 0, 0}), shortFile);
  Chunk& reader = world.Spawn({3, 0, 0});
  ASSERT_TRUE(FilesOf(reader).LoadData());
  EXPECT_TRUE(
      Logged(rt::LogLevel::Warning, "Voxaria: The region file " + world.RegionFile({0, 0, 0}).string() +
                                        " holds 10 entries instead of 1000; the missing ones are read as empty."));
  FilesOf(world.SpawnFilled({10, 0, 0})).SaveData();

  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(ChunkDataFiles::LoadedRegions->empty());
  EXPECT_EQ(ReadBytes(world.RegionFile({0, 0, 0})), OneEntryFile(3, kEmptyChunkBytes));
  EXPECT_TRUE(fs::exists(world.RegionFile({1, 0, 0})));
}

TEST_F(ChunkDataFilesTest, EntriesBeyondTheThousandthSurviveARewrite) {
  const std::string longFile = OneEntryFile(2, kEmptyChunkBytes) + kSeparator + "\x01\x02" + kSeparator;
  WriteBytes(world.RegionFile({0, 0, 0}), longFile);
  ASSERT_TRUE(FilesOf(world.Spawn({2, 0, 0})).LoadData());
  EXPECT_TRUE(Logged(rt::LogLevel::Warning, "Voxaria: The region file " + world.RegionFile({0, 0, 0}).string() +
                                                " holds 1002 entries instead of 1000; the last 2 are ignored."));
  Chunk& saved = world.SpawnFilled({1, 0, 0});
  FilesOf(saved).SaveData();
  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());

  const std::string written = ReadBytes(world.RegionFile({0, 0, 0}));
  EXPECT_TRUE(written.ends_with(kSeparator + "\x01\x02" + kSeparator));
  EXPECT_EQ(ChunkDataFiles::GetChunkData({1, 0, 0}), Units(saved));
  EXPECT_EQ(ChunkDataFiles::GetChunkData({2, 0, 0}), (ChunkDataString{4096, 0}));
}

// ---- faults: nothing on disk or in memory is lost ----

struct DamageCase {
  const char* name;
  void (*damage)(const fs::path& file);
  const char* errorStart;
};

const DamageCase kDamages[] = {
    {"InvalidUtf8", [](const fs::path& file) { WriteBytes(file, Separators(500) + "\xED\xA0\x80" + Separators(499)); },
     "Voxaria: The region file "},
    {"TruncatedCharacter", [](const fs::path& file) { WriteBytes(file, Separators(999) + "\xE1\x80"); },
     "Voxaria: The region file "},
    {"NotAFile", [](const fs::path& file) { fs::create_directories(file / "in the way"); },
     "Voxaria: Cannot read the region file "},
    // Opening a pipe for reading would wait for a writer for ever.
    {"NamedPipe",
     [](const fs::path& file) {
       fs::create_directories(file.parent_path());
       ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
     },
     "Voxaria: Cannot read the region file "},
    // Larger than 1000 of the largest chunk strings: read whole, it would cost its size in memory and more.
    {"LargerThanAnyRegion",
     [](const fs::path& file) {
       WriteBytes(file, Separators(999));
       fs::resize_file(file, Voxaria::LargestRegionFileBytes(16) + 1);
     },
     "Voxaria: Cannot read the region file "},
};

class DamagedRegion : public ChunkDataFilesTest, public testing::WithParamInterface<DamageCase> {
 protected:
  static std::string FileContent(const fs::path& file) {
    if (fs::is_fifo(file)) return "<pipe>";
    return fs::is_directory(file) ? "<folder>" : ReadBytes(file);
  }
};

TEST_P(DamagedRegion, IsReportedOnceLeftAloneAndItsChunksKeptForTheNextSave) {
  const fs::path damaged = world.RegionFile({0, 0, 0});
  GetParam().damage(damaged);
  const std::string before = FileContent(damaged);

  // Two chunks of the region spawn: they are generated, and the file is reported once.
  Chunk& first = world.SpawnFilled({0, 0, 0});
  Chunk& second = world.SpawnFilled({1, 0, 0});
  EXPECT_TRUE(first.VoxelsDone && second.VoxelsDone);
  EXPECT_EQ(first.GetVoxelSimple(0), 1) << "generated terrain";
  ASSERT_EQ(Errors(), 1);
  ASSERT_TRUE(runtime.logger().Lines().back().text.starts_with(GetParam().errorStart))
      << runtime.logger().Lines().back().text;

  // Saving them, and a chunk of a healthy region, writes only the healthy region.
  first.SetVoxel(0, 12, 0, 2, false);
  FilesOf(first).SaveData();
  FilesOf(second).SaveData();
  FilesOf(world.SpawnFilled({-1, 0, 0})).SaveData();
  EXPECT_FALSE(ChunkDataFiles::WriteLoadedChunks());
  EXPECT_TRUE(
      Logged(rt::LogLevel::Error,
             "Voxaria: The region file " + damaged.string() +
                 " is not rewritten because it could not be read; 2 saved chunk(s) of it are kept for the next save."));
  EXPECT_EQ(FileContent(damaged), before);
  EXPECT_TRUE(fs::exists(world.RegionFile({-1, 0, 0})));
  EXPECT_EQ(Pending(), 2u);
  EXPECT_EQ(ChunkDataFiles::GetChunkData({0, 0, 0}), Units(first)) << "the session still has the edit";

  // Once the file is healthy again, the kept chunks reach it with the next write.
  fs::remove_all(damaged);
  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());
  ChunkDataFiles::ResetRegionCaches();
  EXPECT_EQ(ChunkDataFiles::GetChunkData({0, 0, 0}), Units(first));
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedRegion, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChunkDataFilesTest, ALeadingByteOrderMarkCostsNoChunk) {
  Chunk& edited = world.SpawnFilled({0, 0, 0});
  edited.SetVoxel(3, 12, 3, 2, false);
  const ChunkDataString stored = Units(edited);
  runtime.Destroy(edited.object());
  runtime.Step(0.02);
  ChunkDataFiles::StoreChunkData({0, 0, 0}, stored);
  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());
  const fs::path file = world.RegionFile({0, 0, 0});
  const std::string saved = ReadBytes(file);
  WriteBytes(file, "\xEF\xBB\xBF" + saved);  // as a text editor may save it

  Chunk& loaded = world.SpawnFilled({0, 0, 0});
  EXPECT_EQ(Errors(), 0);
  EXPECT_EQ(Units(loaded), stored) << "the saved blocks, not generated ones";
  FilesOf(loaded).SaveData();
  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());
  EXPECT_EQ(ReadBytes(file), saved) << "written back without the mark";
}

// A region of 1000 long entries of one-byte characters: decoded, each byte becomes a two-byte unit.
std::string LongEntriesFile(std::size_t bytesPerEntry) {
  std::string file;
  for (int slot = 0; slot < 1000; ++slot) {
    if (slot > 0) file += kSeparator;
    file += slot == 0 ? kEmptyChunkBytes : std::string(bytesPerEntry, '\x05');
  }
  return file;
}

TEST_F(ChunkDataFilesTest, ReadingARegionCostsMemoryInProportionToItsFile) {
  const std::string file = LongEntriesFile(2000);
  WriteBytes(world.RegionFile({0, 0, 0}), file);
  std::size_t peak = 0;
  {
    const testing_support::AllocationWatch watch;
    ASSERT_TRUE(ChunkDataFiles::LoadRegion({0, 0, 0}));
    peak = watch.PeakBytes();
  }
  // The file's bytes once, and two bytes of entries per byte: three times the file, and not much more.
  EXPECT_LE(peak, file.size() * 3 + file.size() / 10) << "file of " << file.size() << " bytes";
  EXPECT_EQ(ChunkDataFiles::GetChunkData({1, 0, 0}), ChunkDataString(2000, 5));
}

TEST_F(ChunkDataFilesTest, ARegionThatMemoryCannotHoldIsLeftAloneAndNoSaveClaimsSuccess) {
  // One entry of 300 000 bytes decodes to 600 000: more than this machine is allowed, though the file fits.
  std::string bytes = Separators(5) + std::string(300000, '\x05') + Separators(994);
  const fs::path file = world.RegionFile({0, 0, 0});
  WriteBytes(file, bytes);
  {
    const testing_support::AllocationWatch outOfMemory(400000);
    Chunk& chunk = world.SpawnFilled({0, 0, 0});
    EXPECT_TRUE(chunk.VoxelsDone) << "generated instead";
    EXPECT_GT(outOfMemory.Refused(), 0);
  }
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "Voxaria: The region file " + file.string() +
                                              " is damaged (there is not enough memory to decode it). Its chunks "
                                              "are generated for now, and the file is left as it is."));
  ChunkDataFiles::SaveAllChunksInstant();
  EXPECT_FALSE(Logged(rt::LogLevel::Info, "Voxaria: World saved successfully. (Instant)"));
  EXPECT_EQ(ReadBytes(file), bytes);
}

struct CorruptCase {
  const char* name;
  ChunkDataString stored;
};

class CorruptChunkData : public ChunkDataFilesTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptChunkData, IsReportedAndTheChunkGenerated) {
  Chunk& generated = world.SpawnFilled({0, 0, 0});
  const ChunkDataString fresh = Units(generated);
  runtime.Destroy(generated.object());
  runtime.Step(0.02);

  ChunkDataFiles::StoreChunkData({0, 0, 0}, GetParam().stored);
  Chunk& chunk = world.SpawnFilled({0, 0, 0});
  EXPECT_TRUE(
      Logged(rt::LogLevel::Error,
             "Voxaria: Corrupt chunk data for chunk: 0,0,0. Has the data been saved using a different chunk size?"));
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(chunk.VoxelsDone);
  EXPECT_FALSE(chunk.Empty);
  EXPECT_EQ(Units(chunk), fresh) << "no stored voxels are left under the generated ones";
}

INSTANTIATE_TEST_SUITE_P(Strings, CorruptChunkData,
                         testing::Values(CorruptCase{"TooFewVoxels", {512, 3}}, CorruptCase{"OddLength", {4000, 3, 96}},
                                         CorruptCase{"RunPastTheEnd", {4000, 3, 200, 2}},
                                         CorruptCase{"ShortEmptyForm", {10, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The world folder is replaced by a file, before the region was cached (it cannot be created) or after
// (it cannot be written back).
class UnwritableWorldFolder : public ChunkDataFilesTest, public testing::WithParamInterface<bool> {
 protected:
  void BlockWorldFolder() const {
    fs::remove_all(world.WorldFolder());
    const std::string folder = world.WorldFolder().string();
    WriteBytes(folder.substr(0, folder.size() - 1), "a file in the way");
  }
};

TEST_P(UnwritableWorldFolder, LosesNoSavedChunk) {
  const bool regionCached = GetParam();
  Chunk& chunk = world.SpawnFilled({0, 0, 0});
  FilesOf(chunk).SaveData();
  if (regionCached) {
    ASSERT_TRUE(ChunkDataFiles::CreateRegionFile({0, 0, 0}) && ChunkDataFiles::LoadRegion({0, 0, 0}));
  }
  BlockWorldFolder();

  EXPECT_FALSE(ChunkDataFiles::WriteLoadedChunks());
  EXPECT_EQ(Pending(), 1u);
  EXPECT_EQ(ChunkDataFiles::GetChunkData({0, 0, 0}), Units(chunk));
  const std::string path = world.RegionFile({0, 0, 0}).string();
  const std::string expected = regionCached ? "Voxaria: Cannot write the region file " + path
                                            : "Voxaria: The region file " + path +
                                                  " could not be created; 1 saved "
                                                  "chunk(s) of it are kept for the next save.";
  ASSERT_FALSE(runtime.logger().Lines().empty());
  EXPECT_TRUE(runtime.logger().Lines().back().text.starts_with(expected)) << runtime.logger().Lines().back().text;
}

INSTANTIATE_TEST_SUITE_P(RegionCachedOrNot, UnwritableWorldFolder, testing::Bool());

// All region files of a save go to disk together; one that cannot be replaced (here a folder has taken
// its place since it was read) must not hold back the others, nor lose the chunks meant for it.
TEST_F(ChunkDataFilesTest, ARegionThatCannotBeWrittenKeepsItsChunksWhileTheOthersAreWritten) {
  const std::vector<Index> chunks = {{0, 0, 0}, {10, 0, 0}, {-1, 0, 0}};
  for (const Index& at : chunks) {
    FilesOf(world.SpawnFilled(at)).SaveData();
    ASSERT_TRUE(ChunkDataFiles::CreateRegionFile(ChunkDataFiles::GetRegionIndex(at)) &&
                ChunkDataFiles::LoadRegion(ChunkDataFiles::GetRegionIndex(at)));
  }
  const fs::path blocked = world.RegionFile({1, 0, 0});
  fs::remove(blocked);
  WriteBytes(blocked / "inside", "a folder in the way");

  EXPECT_FALSE(ChunkDataFiles::WriteLoadedChunks());
  const std::string refusal = "Voxaria: Cannot write the region file " + blocked.string() + ": ";
  EXPECT_TRUE(std::ranges::any_of(runtime.logger().Lines(), [&](const auto& line) {
    return line.level == rt::LogLevel::Error && line.text.starts_with(refusal);
  }));
  EXPECT_EQ(Pending(), 1u);
  EXPECT_TRUE(ChunkDataFiles::TempChunkData->contains("10,0,0"));
  EXPECT_EQ(ReadBytes(blocked / "inside"), "a folder in the way");
  for (const Index& at : {Index(0, 0, 0), Index(-1, 0, 0)}) {
    SCOPED_TRACE(at.ToString());
    EXPECT_EQ(ChunkDataFiles::GetChunkData(at), Units(*Voxaria::ChunkManager::Chunks->at(at.ToString())));
  }
}

// Its neighbours in the same file are written all the same, whether the region is cached when the save
// writes (its entries encoded) or not (its file spliced from the bytes on disk).
class UnfitChunkBesideOthers : public ChunkDataFilesTest, public testing::WithParamInterface<bool> {};

TEST_P(UnfitChunkBesideOthers, OnlyThatChunkKeepsItsEarlierEntry) {
  const bool regionCached = GetParam();
  std::vector<Chunk*> chunks;
  for (int x = 0; x < 4; ++x) chunks.push_back(&world.SpawnFilled({x, 0, 0}));
  for (Chunk* chunk : chunks) FilesOf(*chunk).SaveData();
  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());
  const ChunkDataString unfitsEarlier = Units(*chunks[1]);

  for (Chunk* chunk : chunks) chunk->SetVoxel(0, 12, 0, 2, false);
  chunks[1]->SetVoxel(1, 12, 0, 0xDFFF, false);  // a block id that has no UTF-8 form
  for (Chunk* chunk : chunks) FilesOf(*chunk).SaveData();
  if (regionCached) {
    ASSERT_NE(ChunkDataFiles::GetRegionData({0, 0, 0}), nullptr);
  }
  EXPECT_FALSE(ChunkDataFiles::WriteLoadedChunks());
  EXPECT_EQ(Errors(), 1);
  ASSERT_EQ(Pending(), 1u);
  EXPECT_TRUE(ChunkDataFiles::TempChunkData->contains("1,0,0"));
  ChunkDataFiles::TempChunkData->clear();
  for (std::size_t i = 0; i < chunks.size(); ++i)
    EXPECT_EQ(ChunkDataFiles::GetChunkData(chunks[i]->ChunkIndex), i == 1 ? unfitsEarlier : Units(*chunks[i])) << i;
}

INSTANTIATE_TEST_SUITE_P(CachedOrSpliced, UnfitChunkBesideOthers, testing::Bool());

TEST_F(ChunkDataFilesTest, AChunkTheFileFormCannotCarryKeepsTheSlotsEarlierEntry) {
  Chunk& chunk = world.SpawnFilled({0, 0, 0});
  FilesOf(chunk).SaveData();
  ASSERT_TRUE(ChunkDataFiles::WriteLoadedChunks());
  const std::string before = ReadBytes(world.RegionFile({0, 0, 0}));

  chunk.SetVoxel(0, 12, 0, 0xD800, false);  // a block id that has no UTF-8 form
  FilesOf(chunk).SaveData();
  EXPECT_FALSE(ChunkDataFiles::WriteLoadedChunks());
  EXPECT_EQ(ReadBytes(world.RegionFile({0, 0, 0})), before);
  EXPECT_EQ(Pending(), 1u);
  EXPECT_EQ(Errors(), 1);
}

}  // namespace
