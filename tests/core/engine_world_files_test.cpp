/*
 * Checks how the engine keeps a world on disk: reading, drawing and storing its seed, moving on to
 * the next numbered world, and starting saves. The world's name, path and seed are static members
 * of Engine, so a test sets them directly, calls a static function and then compares both the
 * statics and the files. A seed of 0 means that none is known yet, which is why most seed tests
 * write 0 before calling GetSeed. One fixture starts its world with saving off, the other switches
 * it on before the engine object is created.
 */
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine_fixture.h"
#include "persistence/chunk_data_files.h"
#include "runtime/files/files.h"
#include "runtime/prefs/prefs.h"

using Voxaria::Engine;
namespace fs = std::filesystem;

class WorldFilesTest : public EngineFixture {
 protected:
  WorldFilesTest() { StartWorld(); }

  fs::path WorldFolder() const { return fs::path(Engine::WorldPath.get()); }
  fs::path SeedFile() const { return WorldFolder() / "seed"; }

  // The folder is made first because an output stream does not create directories. Binary mode
  // keeps the bytes exact, and the temporary stream closes at the end of the statement, so the
  // file is complete before GetSeed reads it.
  void WriteSeedFile(const std::string& bytes) const {
    fs::create_directories(WorldFolder());
    std::ofstream(SeedFile(), std::ios::binary) << bytes;
  }
  std::string SeedFileText() const { return rt::files::ReadWholeFile(SeedFile(), rt::files::kAnySize).bytes; }

  // A drawn seed is random, so only its range is checked. The lower limit of 1 matters most: a
  // stored 0 would count as no seed.
  static void ExpectDrawnSeed() {
    EXPECT_GE(Engine::WorldSeed.get(), 1);
    EXPECT_LE(Engine::WorldSeed.get(), 65534);
  }
};

// ---- seed file ----

TEST_F(WorldFilesTest, AStoredSeedIsReadAndTheFileLeftAlone) {
  // The literal with the byte-order mark is split in two because a hex escape takes in every hex
  // digit after it; written together, the 5 would become part of the last escape.
  struct Case {
    std::string text;
    int seed;
  };
  // A byte-order mark is not ours, but text editors add one; the seed behind it is still the world's.
  for (const Case& c : {Case{"4711", 4711}, Case{" 4711 \n", 4711}, Case{"-5", -5}, Case{"+12", 12},
                        Case{"\xEF\xBB\xBF"
                             "5",
                             5}}) {
    const std::string& text = c.text;
    SCOPED_TRACE(text);
    WriteSeedFile(text);
    Engine::WorldSeed = 0;
    Engine::GetSeed();
    EXPECT_EQ(Engine::WorldSeed.get(), c.seed);
    // The comparison is byte for byte, so tidying the spaces, the line break or the plus sign
    // would count as rewriting.
    EXPECT_EQ(SeedFileText(), text) << "the seed file must not be rewritten";
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(WorldFilesTest, WithoutASeedFileASeedIsDrawnAndStoredAsDigits) {
  for (std::uint32_t randomSeed : {1u, 2u, 3u, 99u}) {
    SCOPED_TRACE(randomSeed);
    // Removing the whole folder gives each round a world without a seed file; otherwise the second
    // round would read back the first one's seed.
    fs::remove_all(runtime.persistentDataPath() / "Worlds");
    runtime.random().Seed(randomSeed);
    Engine::WorldSeed = 0;
    Engine::GetSeed();
    ExpectDrawnSeed();
    EXPECT_TRUE(fs::is_directory(WorldFolder()));
    EXPECT_EQ(SeedFileText(), std::to_string(Engine::WorldSeed.get()));
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(WorldFilesTest, ASeedKnownBeforeTheFirstSaveIsTheOneStored) {
  // A seed other than 0 is kept and written out as it is, instead of a new one being drawn.
  Engine::WorldSeed = 77;
  Engine::GetSeed();
  EXPECT_EQ(Engine::WorldSeed.get(), 77);
  EXPECT_EQ(SeedFileText(), "77");
}

TEST_F(WorldFilesTest, ASeedFileWithoutAUsableSeedIsReplacedByANewSeed) {
  // The texts cover zero, nothing at all, letters, trailing characters, two numbers, a value too
  // large for an int and a doubled sign. A leading number is not enough: "12x" is refused rather
  // than read as 12.
  for (const std::string text : {"0", " 0\n", "", "abc", "12x", "4711 4712", "99999999999", "--5"}) {
    SCOPED_TRACE(text);
    runtime.logger().ClearLines();
    WriteSeedFile(text);
    Engine::WorldSeed = 0;
    Engine::GetSeed();
    ExpectDrawnSeed();
    EXPECT_EQ(SeedFileText(), std::to_string(Engine::WorldSeed.get()));
    EXPECT_EQ(Errors(), 1);
  }
}

TEST_F(WorldFilesTest, AnUnreadableSeedFileIsNeverOverwritten) {
  // A folder where the file should be: it exists but cannot be read as a file.
  fs::create_directories(SeedFile() / "kept");
  Engine::WorldSeed = 0;
  Engine::GetSeed();
  ExpectDrawnSeed();
  EXPECT_EQ(Errors(), 1);
  // The draw still gives the session a seed, but it is not stored: the folder standing in for the
  // file keeps its contents.
  EXPECT_TRUE(fs::is_directory(SeedFile() / "kept"));
}

TEST_F(WorldFilesTest, ASeedThatCannotBeStoredIsKeptForTheSession) {
  // A file where the worlds folder should be: the world folder cannot be made.
  std::ofstream(runtime.persistentDataPath() / "Worlds") << "in the way";
  Engine::WorldSeed = 0;
  Engine::GetSeed();
  ExpectDrawnSeed();
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(fs::is_regular_file(runtime.persistentDataPath() / "Worlds"));
}

// ---- new world ----

TEST_F(WorldFilesTest, NewWorldNameMovesToTheNextNumberAndForgetsTheSeed) {
  runtime.prefs().SetInt("worldInt", 3);
  // The fixture has already started a world, so it is started again to take up the number just
  // stored.
  StartWorld();
  Engine::WorldSeed = 0;
  Engine::GetSeed();
  const fs::path world3 = WorldFolder();

  Engine::NewWorldName();

  EXPECT_EQ(runtime.prefs().GetInt("worldInt", 0), 4);
  EXPECT_EQ(Engine::WorldName.get(), "4");
  EXPECT_EQ(Engine::WorldSeed.get(), 0);
  EXPECT_EQ(Engine::WorldPath.get(), runtime.persistentDataPath().string() + "/Worlds/4/");
  EXPECT_FALSE(fs::exists(WorldFolder())) << "the new folder appears with the first file written into it";
  EXPECT_TRUE(fs::is_regular_file(world3 / "seed"));
}

TEST_F(WorldFilesTest, NewWorldNameWithoutAStoredNumberStartsWorldOne) {
  // With no stored number the count starts from 0, so the first new world is 1.
  Engine::NewWorldName();
  EXPECT_EQ(Engine::WorldName.get(), "1");
  EXPECT_EQ(runtime.prefs().GetInt("worldInt", 0), 1);
}

TEST_F(WorldFilesTest, NewWorldNameAtTheLargestNumberStaysOnTheCurrentWorld) {
  const int largest = std::numeric_limits<int>::max();
  runtime.prefs().SetInt("worldInt", largest);
  StartWorld();
  Engine::WorldSeed = 321;
  const std::string path = Engine::WorldPath.get();

  // One more than the largest int cannot be represented, so the move is refused with an error.
  // Name, path, stored number and seed must all stay together, or the current world would lose its
  // folder or its seed.
  Engine::NewWorldName();

  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(runtime.prefs().GetInt("worldInt", 0), largest);
  EXPECT_EQ(Engine::WorldName.get(), std::to_string(largest));
  EXPECT_EQ(Engine::WorldPath.get(), path);
  EXPECT_EQ(Engine::WorldSeed.get(), 321);
}

// ---- saving ----

TEST_F(WorldFilesTest, WithSavingOffBothSavesOnlyWarn) {
  Engine::SaveWorld();
  Engine::SaveWorldInstant();
  EXPECT_EQ(Warnings(), 2);
  EXPECT_TRUE(Logged(rt::LogLevel::Warning, "Voxaria: Saving is disabled. You can enable it in the Engine Settings."));
  EXPECT_EQ(Errors(), 0);
}

class WorldSaveStartTest : public EngineFixture {
 protected:
  WorldSaveStartTest() {
    settings->lSaveVoxelData = true;
    engineObject = &StartWorld();
  }
  rt::Object* engineObject = nullptr;
};

TEST_F(WorldSaveStartTest, BothSavesOfAnEmptyWorldSucceedAtOnce) {
  // No frame is stepped here: with no chunks to write, even the save that is spread over frames
  // finishes inside the call.
  Engine::SaveWorld();
  Engine::SaveWorldInstant();
  EXPECT_TRUE(Logged(rt::LogLevel::Info, "Voxaria: World saved successfully."));
  EXPECT_TRUE(Logged(rt::LogLevel::Info, "Voxaria: World saved successfully. (Instant)"));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(WorldSaveStartTest, TheSaveTaskRunsOnTheEngineAndEndsWithIt) {
  Voxaria::ChunkDataFiles::SavingChunks = true;  // another save is running: this one waits
  Engine::SaveWorld();
  runtime.Step(0.02);
  EXPECT_FALSE(Logged(rt::LogLevel::Info, "Voxaria: World saved successfully."));

  // Destroying the engine object must end the waiting task. The task never got its turn, so it
  // must leave the flag set.
  runtime.Destroy(*engineObject);  // the world scene is left
  runtime.Step(0.02);
  EXPECT_TRUE(Voxaria::ChunkDataFiles::SavingChunks.get()) << "the flag belongs to the other save";
  // With the flag down, a task that was still alive would save and log its message within the next
  // three frames.
  Voxaria::ChunkDataFiles::SavingChunks = false;
  runtime.StepFrames(3, 0.02);
  EXPECT_FALSE(Logged(rt::LogLevel::Info, "Voxaria: World saved successfully."));

  // Without an engine there is nothing to run the task on, so the call reports an error instead of
  // starting a save.
  Engine::SaveWorld();
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "Voxaria: Cannot save the world: no engine has started a world."));
}
