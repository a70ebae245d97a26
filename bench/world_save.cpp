// Cost of saving a world of 1,000 chunks (10 x 10 x 10 around the origin, so 8 region files) with the
// instant save: every chunk encoded, every region file read, changed and written back whole through a
// temporary file. Measured against writing the same bytes with one plain write per file in the same run,
// and against the same whole-file writes alone, so the figures say how much is our work and how much the
// price of a crash-safe write. The last group takes the save apart into its steps (chunk strings, region
// files from entries, reading the files back, the batched write) so each can be watched on its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#if VOXARIA_HAVE_SQLITE
#include <sqlite3.h>
#endif

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/chunk_data_files.h"
#include "runtime/async/parallel_for.h"
#include "runtime/files/files.h"
#include "runtime/testing/test_runtime.h"
#include "tests/persistence/save_test_world.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSide = 16;

// Rolling ground around world height 0: stone with a few ores, dirt and grass, air above.
void FillTerrain(Voxaria::Chunk& chunk) {
  const Index at = chunk.ChunkIndex;
  auto voxels = chunk.MutableVoxelData();
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) {
      const int wx = at.x * kSide + x;
      const int wz = at.z * kSide + z;
      const int ground = (wx * 7 + wz * 3) % 11 - 5 + (wx / 9 + wz / 7) % 6;
      for (int y = 0; y < kSide; ++y) {
        const int wy = at.y * kSide + y;
        const bool ore = (wx * 7 + wy * 13 + wz * 3) % 97 == 0;
        const std::uint16_t id = wy > ground ? 0 : wy == ground ? 2 : wy > ground - 3 ? 1 : (ore ? 2 : 1);
        voxels[std::size_t(x + y * kSide + z * kSide * kSide)] = id;
      }
    }
  chunk.VoxelsDone = true;
}

struct SavedWorld {
  SavedWorld() : world(runtime) {
    world.Start();
    for (int z = -5; z < 5; ++z)
      for (int y = -5; y < 5; ++y)
        for (int x = -5; x < 5; ++x) FillTerrain(world.Spawn({x, y, z}));
    Voxaria::ChunkDataFiles::SaveAllChunksInstant();  // the region files exist from here on
    for (const auto& entry : fs::directory_iterator(world.WorldFolder()))
      if (entry.path().string().ends_with(",.region"))
        files.emplace_back(entry.path().filename().string(),
                           rt::files::ReadWholeFile(entry.path(), rt::files::kAnySize).bytes);
    plainFolder = runtime.dataFolder() / "plain";
    fs::create_directories(plainFolder);
  }

  std::size_t Bytes() const {
    std::size_t total = 0;
    for (const auto& [name, bytes] : files) total += bytes.size();
    return total;
  }

  rt::TestRuntime runtime;
  save_test_world::World world;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes of each region file
  fs::path plainFolder;
};

SavedWorld& Shared() {
  static SavedWorld saved;
  saved.runtime.MakeCurrent();
  return saved;
}

// One open, write and close per file: no temporary file, no flush to disk.
void WritePlain(const SavedWorld& saved) {
  for (const auto& [name, bytes] : saved.files) {
    const fs::path path = saved.plainFolder / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::close(fd);
  }
}

double SecondsOf(void (*work)(const SavedWorld&), const SavedWorld& saved) {
  const auto start = Clock::now();
  work(saved);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void SetWorldCounters(benchmark::State& state, const SavedWorld& saved) {
  state.SetItemsProcessed(state.iterations() * 1000);
  state.SetBytesProcessed(state.iterations() * std::int64_t(saved.Bytes()));
  state.counters["chunks_per_s"] = benchmark::Counter(double(state.iterations()) * 1000, benchmark::Counter::kIsRate);
  state.counters["bytes_written"] = double(saved.Bytes());
  state.counters["region_files"] = double(saved.files.size());
}

void BM_SaveWorldInstant(benchmark::State& state) {
  SavedWorld& saved = Shared();
  double saveSeconds = 0.0;
  double plainSeconds = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    Voxaria::ChunkDataFiles::SaveAllChunksInstant();
    saveSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    plainSeconds += SecondsOf(WritePlain, saved);
    saved.runtime.logger().ClearLines();
    state.ResumeTiming();
  }
  SetWorldCounters(state, saved);
  state.counters["x_plain_write"] = saveSeconds / plainSeconds;
}
BENCHMARK(BM_SaveWorldInstant)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline on its own: the same bytes, one plain write per file.
void BM_PlainWriteSameBytes(benchmark::State& state) {
  SavedWorld& saved = Shared();
  for (auto _ : state) WritePlain(saved);
  SetWorldCounters(state, saved);
}
BENCHMARK(BM_PlainWriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes through the game's crash-safe whole-file write (temporary file, flush, rename).
void BM_AtomicWriteSameBytes(benchmark::State& state) {
  SavedWorld& saved = Shared();
  for (auto _ : state)
    for (const auto& [name, bytes] : saved.files) rt::files::WriteWholeFileAtomic(saved.plainFolder / name, bytes);
  SetWorldCounters(state, saved);
}
BENCHMARK(BM_AtomicWriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every loaded chunk encoded into the region files of the 2x2x2 regions around the origin, in memory; returns
// the bytes those files would hold. On one thread, or with the chunks and then the files spread over the
// pool's threads and this one, as the save spreads them.
enum class Threads { one, pool };

std::size_t EncodeWorld(Threads threads = Threads::one) {
  std::vector<std::vector<Voxaria::ChunkDataString>> regions(8, std::vector<Voxaria::ChunkDataString>(1000));
  std::vector<const Voxaria::Chunk*> chunks;
  for (const auto& [key, chunk] : Voxaria::ChunkManager::Chunks.get()) chunks.push_back(chunk.get());
  std::vector<std::size_t> sizes(regions.size());
  const auto encodeChunk = [&](std::size_t i) {
    const Index at = chunks[i]->ChunkIndex;
    const Index region = Voxaria::GetRegionIndex(at);
    const auto r = std::size_t((region.x + 1) + 2 * (region.y + 1) + 4 * (region.z + 1));
    regions[r][std::size_t(Voxaria::GetChunkSlot(at))] = Voxaria::ChunkDataFiles::CompressData(*chunks[i]);
  };
  const auto encodeRegion = [&](std::size_t r) { sizes[r] = Voxaria::EncodeRegionFile(regions[r]).bytes.size(); };
  if (threads == Threads::pool) {
    rt::ThreadPool& pool = rt::Runtime::Current().background().pool();
    rt::ParallelFor(pool, chunks.size(), encodeChunk);
    rt::ParallelFor(pool, regions.size(), encodeRegion);
  } else {
    for (std::size_t i = 0; i < chunks.size(); ++i) encodeChunk(i);
    for (std::size_t r = 0; r < regions.size(); ++r) encodeRegion(r);
  }
  std::size_t bytes = 0;
  for (const std::size_t size : sizes) bytes += size;
  return bytes;
}

// Only our own work: encoding every chunk and the region files, without touching the disk.
void BM_EncodeWorld(benchmark::State& state) {
  SavedWorld& saved = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeWorld());
  SetWorldCounters(state, saved);
}
BENCHMARK(BM_EncodeWorld)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeWorldOnThePool(benchmark::State& state) {
  SavedWorld& saved = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeWorld(Threads::pool));
  SetWorldCounters(state, saved);
}
BENCHMARK(BM_EncodeWorldOnThePool)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the save taken apart: what each step of it costs on its own ----

// The same bytes through the batched crash-safe write the save uses: every temporary file written and
// flushed, then all renamed, then the folder flushed once.
void BM_BatchedAtomicWriteSameBytes(benchmark::State& state) {
  SavedWorld& saved = Shared();
  std::vector<rt::files::FileToWrite> files;
  for (const auto& [name, bytes] : saved.files) files.push_back({saved.plainFolder / name, bytes});
  for (auto _ : state) benchmark::DoNotOptimize(rt::files::WriteWholeFilesAtomic(files));
  SetWorldCounters(state, saved);
}
BENCHMARK(BM_BatchedAtomicWriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the chunk data strings of the 1000 chunks.
void BM_CompressWorldChunks(benchmark::State& state) {
  SavedWorld& saved = Shared();
  for (auto _ : state)
    for (const auto& [key, chunk] : Voxaria::ChunkManager::Chunks.get())
      benchmark::DoNotOptimize(Voxaria::ChunkDataFiles::CompressData(*chunk));
  SetWorldCounters(state, saved);
}
BENCHMARK(BM_CompressWorldChunks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the region files from their entries (strings already made).
void BM_AssembleRegionFiles(benchmark::State& state) {
  SavedWorld& saved = Shared();
  std::vector<std::vector<Voxaria::ChunkDataString>> regions;
  for (const auto& [name, bytes] : saved.files) regions.push_back(Voxaria::DecodeRegionFile(bytes).entries);
  for (auto _ : state)
    for (const auto& entries : regions) benchmark::DoNotOptimize(Voxaria::EncodeRegionFile(entries));
  SetWorldCounters(state, saved);
}
BENCHMARK(BM_AssembleRegionFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only reading the region files back into entries, as every save does before it changes them.
void BM_ReadBackRegionFiles(benchmark::State& state) {
  SavedWorld& saved = Shared();
  for (auto _ : state)
    for (const auto& [name, bytes] : saved.files)
      benchmark::DoNotOptimize(Voxaria::DecodeRegionFile(
          rt::files::ReadWholeFile(saved.world.WorldFolder() / name, rt::files::kAnySize).bytes));
  SetWorldCounters(state, saved);
}
BENCHMARK(BM_ReadBackRegionFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the instant save against its own parts and against a database ----

#if VOXARIA_HAVE_SQLITE
// The same chunk strings in one SQLite transaction, the way a game that keeps chunks in a database writes
// them: write-ahead log, a flush at every commit (synchronous FULL), one row per chunk.
class ChunkDatabase {
 public:
  explicit ChunkDatabase(const fs::path& path) {
    fs::remove(path);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return;
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec("CREATE TABLE IF NOT EXISTS chunks (key TEXT PRIMARY KEY, data BLOB NOT NULL)");
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO chunks (key, data) VALUES (?, ?)", -1, &insert_, nullptr);
  }
  ~ChunkDatabase() {
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }
  bool ok() const { return db_ && insert_; }

  void WriteAll(const std::vector<std::pair<std::string, Voxaria::ChunkDataString>>& chunks) {
    Exec("BEGIN");
    for (const auto& [key, data] : chunks) {
      sqlite3_bind_text(insert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert_, 2, data.data(), int(data.size() * sizeof(char16_t)), SQLITE_STATIC);
      sqlite3_step(insert_);
      sqlite3_reset(insert_);
    }
    Exec("COMMIT");
  }

 private:
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};
#endif

// Each round times, one after the other so that all see the same disk: the instant save; its own two parts
// on their own (every chunk string and region file encoded, then the same bytes through the batched
// crash-safe write), with the encoding on one thread and again spread over the pool as the save spreads
// it; and, where SQLite is there, one transaction writing the same chunk strings. The order rotates from
// round to round, so that none always runs on the caches and the disk queue another one left.
void BM_SaveAgainstItsPartsAndADatabase(benchmark::State& state) {
  SavedWorld& saved = Shared();
  std::vector<rt::files::FileToWrite> files;
  for (const auto& [name, bytes] : saved.files) files.push_back({saved.plainFolder / name, bytes});
  std::vector<std::pair<std::string, Voxaria::ChunkDataString>> strings;
  for (const auto& [key, chunk] : Voxaria::ChunkManager::Chunks.get())
    strings.emplace_back(key, Voxaria::ChunkDataFiles::CompressData(*chunk));
#if VOXARIA_HAVE_SQLITE
  ChunkDatabase database(saved.plainFolder / "chunks.sqlite");
  if (!database.ok()) {
    state.SkipWithError("the SQLite database did not open");
    return;
  }
#endif
  enum Contestant { save, parts, poolParts, sqlite, contestants };
  const std::array<std::function<void()>, contestants> run = {
      [] { Voxaria::ChunkDataFiles::SaveAllChunksInstant(); },
      [&] {
        benchmark::DoNotOptimize(EncodeWorld());
        benchmark::DoNotOptimize(rt::files::WriteWholeFilesAtomic(files));
      },
      [&] {
        benchmark::DoNotOptimize(EncodeWorld(Threads::pool));
        benchmark::DoNotOptimize(rt::files::WriteWholeFilesAtomic(files));
      },
      [&] {
#if VOXARIA_HAVE_SQLITE
        database.WriteAll(strings);
#endif
      }};
  std::array<double, contestants> seconds{};
  std::size_t round = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < contestants; ++k) {
      const std::size_t c = (round + k) % contestants;
      const auto start = Clock::now();
      run[c]();
      seconds[c] += std::chrono::duration<double>(Clock::now() - start).count();
    }
    ++round;
    saved.runtime.logger().ClearLines();
  }
  const double rounds = double(state.iterations());
  state.counters["save_ms"] = 1000.0 * seconds[save] / rounds;
  state.counters["encode_and_batched_write_ms"] = 1000.0 * seconds[parts] / rounds;
  state.counters["save_over_parts"] = seconds[save] / seconds[parts];  // goal: 1.25 at most
  state.counters["pool_encode_and_batched_write_ms"] = 1000.0 * seconds[poolParts] / rounds;
  state.counters["save_over_pool_parts"] = seconds[save] / seconds[poolParts];
#if VOXARIA_HAVE_SQLITE
  state.counters["sqlite_transaction_ms"] = 1000.0 * seconds[sqlite] / rounds;
  state.counters["save_over_sqlite"] = seconds[save] / seconds[sqlite];  // goal: below 1
#endif
}
BENCHMARK(BM_SaveAgainstItsPartsAndADatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
