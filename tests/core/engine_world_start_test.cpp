/*
 * Starts the engine under chosen settings and checks three results: the static Engine fields that
 * start-up fills, the lines it logs, and how often it pauses the debugger. A test changes the
 * settings, block table, chunk template or runtime first, because StartWorld reads them when it is
 * called. Some faults end the start-up and leave Engine::Initialized false, while others are
 * reported or corrected and it still finishes. Engine fields, log lines and the pause count carry
 * over from one start to the next within a test, so loops reset them or compare against an earlier
 * count.
 */
#include <string>

#include "engine_fixture.h"
#include "runtime/physics/layers.h"
#include "runtime/platform/quality_settings.h"
#include "runtime/prefs/prefs.h"

using Voxaria::Engine;

namespace {

constexpr const char* kEmptyTable =
    "Voxaria: The blocks array is empty! Use the Block Editor to update the blocks array.";
constexpr const char* kSpawnDistance = "Voxaria: Chunk spawn distance is 0. No chunks will spawn!";
constexpr const char* kHeightRange =
    "Voxaria: Chunk height range can't be a negative number! Setting chunk height range to 0.";
constexpr const char* kRequests =
    "Voxaria: Max chunk data requests can't be a negative number! Setting max chunk data requests to 0.";
constexpr const char* kSideLength = "Voxaria: Chunk side length must be greater than 0!";
constexpr const char* kLayer26 =
    "Voxaria: Layer 26 is reserved for Voxaria; it is automatically set to ignore collision with all layers.";

std::string LowerThanZero(int id) {
  return "Voxaria: Voxel " + std::to_string(id) +
         " has a material index lower than 0! Material index must be 0 or greater.";
}

// The index may be negative: a template with no materials reports index -1 here as well as through
// LowerThanZero.
std::string TooFewMaterials(int id, int index, int materials) {
  return "Voxaria: Voxel " + std::to_string(id) + " uses material index " + std::to_string(index) +
         ", but the chunk prefab only has " + std::to_string(materials) +
         " material(s) attached. Set a lower material index or attach more materials to the chunk prefab.";
}

}  // namespace

// GoogleTest builds a new fixture for every test, so changes to settings do not leak between
// tests, only between the starts inside one test.
class WorldStartTest : public EngineFixture {};

TEST_F(WorldStartTest, NamesTheWorldAfterTheStoredNumberAndPointsAtItsFolder) {
  const std::string worlds = runtime.persistentDataPath().string() + "/Worlds/";
  {
    StartWorld();
    EXPECT_EQ(Engine::WorldName.get(), "0");
    EXPECT_EQ(Engine::WorldPath.get(), worlds + "0/");
  }
  // The second start must read the preference again rather than keep the name "0" that the first
  // start published.
  runtime.prefs().SetInt("worldInt", 3);
  StartWorld();
  EXPECT_EQ(Engine::WorldName.get(), "3");
  EXPECT_EQ(Engine::WorldPath.get(), worlds + "3/");
}

TEST_F(WorldStartTest, PublishesEverySettingAndFinishes) {
  // No two numeric settings share a value, so a setting copied into the wrong numeric field fails
  // its check.
  settings->lBlocksPath = "Blocks";
  settings->lTargetFPS = 45;
  settings->lMaxChunkSaves = 7;
  settings->lMaxChunkDataRequests = 5;
  settings->lTextureUnit = 0.125f;
  settings->lTexturePadding = 0.02f;
  settings->lGenerateColliders = true;
  settings->lShowBorderFaces = true;
  settings->lEnableMultiplayer = true;
  settings->lMultiplayerTrackPosition = true;
  settings->lSaveVoxelData = true;
  settings->lGenerateMeshes = true;
  settings->lChunkSpawnDistance = 6;
  settings->lHeightRange = 3;
  settings->lChunkDespawnDistance = 2;
  settings->lSendCameraLookEvents = true;
  settings->lSendCursorEvents = true;
  settings->lChunkSideLength = 12;

  rt::Object& engineObject = StartWorld();

  EXPECT_EQ(Engine::EngineInstance.get(), engineObject.GetComponent<Engine>());
  EXPECT_EQ(Engine::ChunkManagerInstance.get(), engineObject.GetComponent<Voxaria::ChunkManager>());
  EXPECT_EQ(Engine::BlocksPath.get(), "Blocks");
  // This has to be an ASSERT: the next line reads entry 1 and must not run on a shorter table.
  ASSERT_EQ(Engine::Blocks->size(), 2u);
  EXPECT_EQ(Engine::Blocks.get()[1].get()->name, "block_1");
  EXPECT_EQ(Engine::TargetFPS.get(), 45);
  EXPECT_EQ(Engine::MaxChunkSaves.get(), 7);
  EXPECT_EQ(Engine::MaxChunkDataRequests.get(), 5);
  EXPECT_FLOAT_EQ(Engine::TextureUnit.get(), 0.125f);
  EXPECT_FLOAT_EQ(Engine::TexturePadding.get(), 0.02f);
  EXPECT_TRUE(Engine::GenerateColliders.get());
  EXPECT_TRUE(Engine::ShowBorderFaces.get());
  EXPECT_TRUE(Engine::EnableMultiplayer.get());
  EXPECT_TRUE(Engine::MultiplayerTrackPosition.get());
  EXPECT_TRUE(Engine::SaveVoxelData.get());
  EXPECT_TRUE(Engine::GenerateMeshes.get());
  EXPECT_EQ(Engine::ChunkSpawnDistance.get(), 6);
  EXPECT_EQ(Engine::HeightRange.get(), 3);
  EXPECT_EQ(Engine::ChunkDespawnDistance.get(), 2);
  EXPECT_TRUE(Engine::SendCameraLookEvents.get());
  EXPECT_TRUE(Engine::SendCursorEvents.get());
  EXPECT_EQ(Engine::ChunkSideLength.get(), 12);
  // No setting holds this value; start-up derives it from the side length, 12 * 12 = 144.
  EXPECT_EQ(Engine::SquaredSideLength.get(), 144);
  EXPECT_TRUE(Engine::Initialized.get());
  EXPECT_EQ(Errors(), 0);
  EXPECT_EQ(Warnings(), 0);
  EXPECT_EQ(DebugPauses(), 0);
}

// A setting of 0.00001 still counts as off, and 0.00002 is on. When the timeout is off, start-up
// leaves ChunkTimeout unwritten instead of copying the small value into it.
TEST_F(WorldStartTest, ChunkTimeoutIsOnlyInForceAboveTheSmallestValue) {
  struct Case {
    float setting;
    bool enabled;
    float timeout;  // what ChunkTimeout reads afterwards; 7 is its value before the start
  };
  for (const Case c : {Case{0.0f, false, 7.0f}, Case{0.00001f, false, 7.0f}, Case{0.00002f, true, 0.00002f},
                       Case{30.0f, true, 30.0f}}) {
    SCOPED_TRACE(c.setting);
    // The marker goes in before each start, so reading 7 back shows that this start did not touch
    // the field.
    Engine::ChunkTimeout = 7.0f;
    settings->lChunkTimeout = c.setting;
    StartWorld();
    EXPECT_EQ(Engine::EnableChunkTimeout.get(), c.enabled);
    EXPECT_FLOAT_EQ(Engine::ChunkTimeout.get(), c.timeout);
  }
}

TEST_F(WorldStartTest, AnEmptyBlockTableEndsTheStartUp) {
  settings->lBlocks.clear();
  settings->lChunkSpawnDistance = -2;  // would be corrected by a later step
  StartWorld();
  EXPECT_TRUE(Logged(rt::LogLevel::Error, kEmptyTable));
  EXPECT_EQ(DebugPauses(), 1);
  EXPECT_FALSE(Engine::Initialized.get());
  // The raw -2 shows that settings are published before they are checked, and that the step which
  // would raise it to 0 was not reached.
  EXPECT_EQ(Engine::ChunkSpawnDistance.get(), -2);
  EXPECT_FALSE(Logged(rt::LogLevel::Warning, kSpawnDistance));
}

// Entry 0 can fail in two ways, a null entry or an object without the block component. Either one
// costs one error and one pause, but unlike an empty table it does not stop the start-up.
TEST_F(WorldStartTest, ABrokenEmptyBlockIsReportedAndTheStartUpGoesOn) {
  struct Case {
    const char* name;
    rt::Object* entry0;
    const char* error;
  };
  for (const Case c : {Case{"missing", nullptr, "Voxaria: Cannot find the empty block prefab (id 0)!"},
                       Case{"no block type", &BlockWithoutType(0),
                            "Voxaria: Voxel id 0 does not have the Voxel component attached!"}}) {
    SCOPED_TRACE(c.name);
    runtime.logger().ClearLines();
    // ClearLines empties only the log, so pauses are measured as a difference from the count
    // before this start.
    const int pausesBefore = DebugPauses();
    // Entry 1 stays valid, so the single expected error can only come from entry 0.
    settings->lBlocks = {c.entry0, &Block(1)};
    StartWorld();
    EXPECT_TRUE(Logged(rt::LogLevel::Error, c.error));
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(DebugPauses(), pausesBefore + 1);
    EXPECT_TRUE(Engine::Initialized.get());
  }
}

// The upper limit comes from the voxel count having to fit a signed 32-bit integer: 1290 cubed is
// 2146689000 and fits, while 1291 cubed is 2151685171 and exceeds 2147483647.
TEST_F(WorldStartTest, AChunkSideLengthThatCannotHoldAChunkEndsTheStartUp) {
  struct Case {
    int side;
    const char* error;  // null: accepted
  };
  const std::string tooLarge =
      "Voxaria: Chunk side length 1291 is too large! A chunk would hold more than 2147483647 voxels; use at most 1290.";
  for (const Case c : {Case{0, kSideLength}, Case{-3, kSideLength}, Case{1291, tooLarge.c_str()}, Case{1, nullptr},
                       Case{1290, nullptr}}) {
    SCOPED_TRACE(c.side);
    runtime.logger().ClearLines();
    // Without this reset, the true left behind by side 1 would satisfy the check for side 1290
    // even if that start had failed.
    Engine::Initialized = false;
    const int pausesBefore = DebugPauses();
    settings->lChunkSideLength = c.side;
    // A distance of 0 makes a later step warn, so a missing warning proves that step was skipped.
    // It also matters for side 1290, which is accepted here but refused for lack of memory at
    // distance 4 and height range 2.
    settings->lChunkSpawnDistance = 0;
    StartWorld();
    if (c.error) {
      EXPECT_TRUE(Logged(rt::LogLevel::Error, c.error));
      EXPECT_EQ(DebugPauses(), pausesBefore + 1);
      EXPECT_FALSE(Engine::Initialized.get());
      EXPECT_FALSE(Logged(rt::LogLevel::Warning, kSpawnDistance)) << "later steps must be skipped";
    } else {
      EXPECT_EQ(Errors(), 0);
      EXPECT_TRUE(Engine::Initialized.get());
      EXPECT_EQ(Engine::SquaredSideLength.get(), c.side * c.side);
    }
  }
}

TEST_F(WorldStartTest, NegativeAndTooSmallLimitsAreCorrectedWithAWarning) {
  struct Case {
    int spawn, height, requests;
    int wantSpawn, wantHeight, wantRequests;
    bool spawnWarning, heightWarning, requestWarning;
  };
  // Spawn distance warns at 0 as well as below it, while height range and requests accept 0
  // silently. The case 0, 1, 3 therefore publishes its numbers unchanged and still expects one
  // warning.
  for (const Case c : {Case{-2, 0, 0, 0, 0, 0, true, false, false}, Case{0, 1, 3, 0, 1, 3, true, false, false},
                       Case{1, -1, 0, 1, 0, 0, false, true, false}, Case{5, 2, -4, 5, 2, 0, false, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.spawn << " " << c.height << " " << c.requests);
    runtime.logger().ClearLines();
    settings->lChunkSpawnDistance = c.spawn;
    settings->lHeightRange = c.height;
    settings->lMaxChunkDataRequests = c.requests;
    StartWorld();
    EXPECT_EQ(Engine::ChunkSpawnDistance.get(), c.wantSpawn);
    EXPECT_EQ(Engine::HeightRange.get(), c.wantHeight);
    EXPECT_EQ(Engine::MaxChunkDataRequests.get(), c.wantRequests);
    EXPECT_EQ(Logged(rt::LogLevel::Warning, kSpawnDistance), c.spawnWarning);
    EXPECT_EQ(Logged(rt::LogLevel::Warning, kHeightRange), c.heightWarning);
    EXPECT_EQ(Logged(rt::LogLevel::Warning, kRequests), c.requestWarning);
    // The exact total catches a warning that none of the three checks above names.
    EXPECT_EQ(Warnings(), int(c.spawnWarning) + int(c.heightWarning) + int(c.requestWarning));
    EXPECT_TRUE(Engine::Initialized.get());
  }
  // Corrections only warn; the debugger pause is kept for errors.
  EXPECT_EQ(DebugPauses(), 0);
}

TEST_F(WorldStartTest, SubMeshIndicesMustNameAMaterialOfTheChunkTemplate) {
  // Three materials on the chunk template: indices 0..2 pass.
  chunkManager->ChunkObject = &ChunkTemplate(3);
  // With three materials, index 2 is the highest that passes, 3 is one too many and -1 is too low.
  // The null entry at position 1 is passed over without an error, which the total of two errors
  // below confirms.
  settings->lBlocks = {&Block(0), nullptr, &Block(2, Voxaria::Transparency::solid, 2),
                       &Block(3, Voxaria::Transparency::solid, 3), &Block(4, Voxaria::Transparency::solid, -1)};
  StartWorld();
  EXPECT_TRUE(Logged(rt::LogLevel::Error, TooFewMaterials(3, 3, 3)));
  EXPECT_TRUE(Logged(rt::LogLevel::Error, LowerThanZero(4)));
  EXPECT_EQ(Errors(), 2);
  EXPECT_EQ(DebugPauses(), 2);
  EXPECT_TRUE(Engine::Initialized.get());
}

TEST_F(WorldStartTest, AChunkTemplateWithoutMaterialsFailsEveryIndex) {
  // The argument -1 asks for a template without materials; the messages then give the count as 0.
  chunkManager->ChunkObject = &ChunkTemplate(-1);
  // Index -1 is reported twice here, as lower than 0 and as not covered by the materials. On a
  // template with three materials the same index gives only the first message.
  settings->lBlocks = {&Block(0), &Block(1, Voxaria::Transparency::solid, -1)};
  StartWorld();
  EXPECT_TRUE(Logged(rt::LogLevel::Error, TooFewMaterials(0, 0, 0)));
  EXPECT_TRUE(Logged(rt::LogLevel::Error, LowerThanZero(1)));
  EXPECT_TRUE(Logged(rt::LogLevel::Error, TooFewMaterials(1, -1, 0)));
  EXPECT_EQ(Errors(), 3);
  EXPECT_EQ(DebugPauses(), 3);
}

TEST_F(WorldStartTest, ATableEntryWithoutABlockTypeIsReportedNotDereferenced) {
  // An object that lacks the component is an error, unlike a null entry after entry 0, which is
  // skipped silently. The material check must also pass over this entry, since there is no block
  // to read an index from.
  settings->lBlocks = {&Block(0), &BlockWithoutType(1), &Block(2)};
  StartWorld();
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "Voxaria: Voxel id 1 does not have the Voxel component attached!"));
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(Engine::Initialized.get());
}

TEST_F(WorldStartTest, WarnsAboutAntiAliasing) {
  const std::string warning =
      "Voxaria: Anti-aliasing is enabled. This may cause seam lines to appear between blocks. If you see lines "
      "between blocks, try disabling anti-aliasing, switching to deferred rendering path, or adding some texture "
      "padding in the engine settings.";
  StartWorld();
  EXPECT_FALSE(Logged(rt::LogLevel::Warning, warning));
  // The smallest non-zero level is enough to trigger the warning. The log needs no clearing first,
  // because the check above showed that the text is not in it yet.
  runtime.quality().antiAliasing = 1;
  StartWorld();
  EXPECT_TRUE(Logged(rt::LogLevel::Warning, warning));
  EXPECT_TRUE(Engine::Initialized.get());
}

// An empty name and "VoxariaNoCollide" are accepted silently, while "Water" brings the warning.
// The collision pairs are set in all three cases, whatever the name.
TEST_F(WorldStartTest, Layer26IgnoresEveryLayerButTheLast) {
  for (const char* name : {"", "VoxariaNoCollide", "Water"}) {
    SCOPED_TRACE(name);
    runtime.logger().ClearLines();
    rt::LayerTable& layers = runtime.layers();
    layers.SetLayerName(26, name);
    // Turns collisions with layer 26 back on for every layer, so that the pairs set by the
    // previous name cannot satisfy the checks of this one.
    for (int layer = 0; layer < rt::LayerTable::kLayerCount; ++layer) layers.IgnoreLayerCollision(layer, 26, false);
    StartWorld();
    EXPECT_EQ(Logged(rt::LogLevel::Warning, kLayer26), std::string(name) == "Water");
    for (int layer = 0; layer <= 30; ++layer) EXPECT_TRUE(layers.GetIgnoreLayerCollision(layer, 26)) << layer;
    // Start-up covers layers 0 to 30, including 26 with itself, and leaves 31 colliding. Code that
    // relies on layer 26 touching nothing has to allow for that.
    EXPECT_FALSE(layers.GetIgnoreLayerCollision(31, 26));
    EXPECT_FALSE(layers.GetIgnoreLayerCollision(0, 1)) << "other pairs keep their settings";
  }
}
