// Block edits: the order of each edit's events against its write, the relayed forms, the multiplayer
// hand-off to the client, and the temporary template copies that receive the events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/block_edit_client.h"
#include "core/chunk_test_world.h"
#include "core/engine.h"
#include "core/recording_voxel_events.h"
#include "core/voxel.h"
#include "core/voxel_info.h"
#include "support/game_test.h"

namespace {

using Voxaria::Engine;
using Voxaria::NetworkPlayer;
using Voxaria::Voxel;
namespace world = chunk_test_world;

// Local coordinates run from 0 to 3; S itself is the first index beyond the chunk.
constexpr int S = 4;
constexpr std::uint16_t kPlain = 1;  // a block type without a handler
constexpr std::uint16_t kHeard = 2;  // one whose template carries a handler
constexpr std::uint16_t kOther = 3;  // another with a handler

// Three different coordinates, so an edit that mixed up its axes would land on another voxel and
// be noticed.
const Index kAt{1, 2, 3};

// Sets up one chunk and the block types 1 to 3, with recording handlers on the templates of 2 and
// 3 only. An edit raises its event on a temporary copy of a template, so a handler added to the
// template is what makes the event heard.
class BlockEditTest : public GameTest {
 protected:
  BlockEditTest() {
    Engine::ChunkSideLength = S;
    world::InstallSolidBlocks(runtime, 3);
    for (const std::uint16_t id : {kHeard, kOther}) Template(id).AddComponent<RecordingVoxelEvents>();
    chunkTemplate = &world::MakeChunkTemplate(runtime);
    chunk = &world::SpawnChunk(runtime, *chunkTemplate, {0, 0, 0});
  }

  // The id must be in the table with a live template; nothing is checked before the dereference.
  static rt::Object& Template(std::uint16_t id) { return *Engine::Blocks.get()[id].get(); }
  VoxelInfo Info(Index index = kAt) const { return VoxelInfo(index, chunk); }
  std::uint16_t VoxelAt(Index index = kAt) const { return chunk->GetVoxel(index); }
  // Live copies of a block template left in the scene.
  int CopiesOf(std::uint16_t id) const {
    int copies = 0;
    // The name must match exactly and only scene roots are searched; each match adds 1.
    for (const auto& root : runtime.roots()) copies += root->name == "block_" + std::to_string(id);
    return copies;
  }
  // The event expected at kAt. voxelThen is what the voxel held when the event arrived, which
  // tells whether the write came before or after it. A sender of -1 marks an event that came from
  // no network player.
  HeardEvent Heard(std::string name, std::uint16_t voxelThen, int sender = -1) const {
    return HeardEvent{std::move(name), kAt, voxelThen, -1, sender, ""};
  }

  rt::Object* chunkTemplate = nullptr;
  Voxaria::Chunk* chunk = nullptr;
};

// The voxel is set to before, edit runs on it, then the events must equal heard in order and the
// voxel must equal after.
struct EditCase {
  std::string name;
  std::uint16_t before;
  std::function<void(const VoxelInfo&)> edit;
  std::vector<HeardEvent> heard;
  std::uint16_t after;
};

TEST_F(BlockEditTest, LocalEditsRaiseTheirEventAgainstTheRightStateOfTheVoxel) {
  // Placing 2 on 0 is heard with the voxel already at 2, so the write came first. Destroying 2 is
  // heard with the voxel still at 2 and leaves 0, so the write came last. The two cases that hear
  // nothing fix whose handler is asked: 2 changed to 1 is silent because the new type has none.
  const std::vector<EditCase> cases{
      {"place writes first",
       0,
       [](const VoxelInfo& v) { Voxel::PlaceBlock(v, kHeard); },
       {Heard("OnBlockPlace", kHeard)},
       kHeard},
      {"change writes first",
       kPlain,
       [](const VoxelInfo& v) { Voxel::ChangeBlock(v, kHeard); },
       {Heard("OnBlockChange", kHeard)},
       kHeard},
      {"destroy raises while the old block is there",
       kHeard,
       [](const VoxelInfo& v) { Voxel::DestroyBlock(v); },
       {Heard("OnBlockDestroy", kHeard)},
       0},
      {"change asks the new block's handler",
       kHeard,
       [](const VoxelInfo& v) { Voxel::ChangeBlock(v, kPlain); },
       {},
       kPlain},
      {"destroy asks the old block's handler", kPlain, [](const VoxelInfo& v) { Voxel::DestroyBlock(v); }, {}, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    chunk->SetVoxel(kAt, c.before, false);
    // Cleared after the setup write, so a raised flag at the end can only come from the edit.
    chunk->FlaggedToUpdate = false;
    // The record outlives a single case, so it is emptied before each one.
    RecordingVoxelEvents::Heard->clear();
    c.edit(Info());
    // Comparing whole vectors also fails on a surplus event or a wrong order.
    EXPECT_EQ(RecordingVoxelEvents::Heard.get(), c.heard);
    EXPECT_EQ(VoxelAt(), c.after);
    EXPECT_TRUE(chunk->FlaggedToUpdate) << "the edit asks for a mesh rebuild";
  }
}

TEST_F(BlockEditTest, RelayedEditsApplyWhateverTheMultiplayerSwitchAndRaiseLocalThenMultiplayerEvents) {
  const NetworkPlayer sender{7};
  // The local event carries sender -1 and the multiplayer one carries 7, in that order. For a
  // destroy both arrive while the voxel is still 2, so the write waits until both handlers have
  // run.
  const std::vector<EditCase> cases{
      {"place",
       0,
       [&](const VoxelInfo& v) { Voxel::PlaceBlockMultiplayer(v, kHeard, sender); },
       {Heard("OnBlockPlace", kHeard), Heard("OnBlockPlaceMultiplayer", kHeard, 7)},
       kHeard},
      {"change",
       kPlain,
       [&](const VoxelInfo& v) { Voxel::ChangeBlockMultiplayer(v, kHeard, sender); },
       {Heard("OnBlockChange", kHeard), Heard("OnBlockChangeMultiplayer", kHeard, 7)},
       kHeard},
      {"destroy",
       kHeard,
       [&](const VoxelInfo& v) { Voxel::DestroyBlockMultiplayer(v, sender); },
       {Heard("OnBlockDestroy", kHeard), Heard("OnBlockDestroyMultiplayer", kHeard, 7)},
       0},
      {"place without a handler",
       0,
       [&](const VoxelInfo& v) { Voxel::PlaceBlockMultiplayer(v, kPlain, sender); },
       {},
       kPlain},
  };
  for (const bool multiplayer : {false, true}) {
    Engine::EnableMultiplayer = multiplayer;
    for (const EditCase& c : cases) {
      SCOPED_TRACE(c.name + (multiplayer ? ", multiplayer on" : ", multiplayer off"));
      chunk->SetVoxel(kAt, c.before, false);
      RecordingVoxelEvents::Heard->clear();
      c.edit(Info());
      EXPECT_EQ(RecordingVoxelEvents::Heard.get(), c.heard);
      EXPECT_EQ(VoxelAt(), c.after);
    }
  }
  // No client is set up here, and an edit handed over without one logs an error. Zero errors with
  // the switch on therefore shows that a relayed edit is applied and not sent out again.
  EXPECT_EQ(Errors(), 0);
}

// What a multiplayer client would send to the server.
class RecordingClient : public Voxaria::BlockEditClient {
 public:
  // Keeps plain copies of the indices, so a record stays valid after the VoxelInfo is gone. The
  // defaulted comparison lets a test compare the whole list at once.
  struct Sent {
    std::string call;
    Index index;
    Index chunkIndex;
    std::uint16_t voxelId;
    bool operator==(const Sent&) const = default;
  };
  void SendPlaceBlock(const VoxelInfo& v, std::uint16_t id) override { Record("SendPlaceBlock", v, id); }
  void SendChangeBlock(const VoxelInfo& v, std::uint16_t id) override { Record("SendChangeBlock", v, id); }
  std::vector<Sent> sent;

 private:
  void Record(std::string call, const VoxelInfo& v, std::uint16_t id) {
    // Reads through v.chunk, so the info must name a chunk. The local index and the chunk index
    // together fix which block is meant.
    sent.push_back({std::move(call), v.index, v.chunk->ChunkIndex, id});
  }
};

TEST_F(BlockEditTest, WithMultiplayerOnLocalEditsGoToTheClientAndChangeNothingHere) {
  RecordingClient& client = runtime.CreateObject("VoxariaNetwork").AddComponent<RecordingClient>();
  // The engine is given only the object; the edit code finds the client among its components.
  Engine::VoxariaNetwork = &client.object();
  Engine::EnableMultiplayer = true;
  chunk->SetVoxel(kAt, kHeard, false);
  chunk->FlaggedToUpdate = false;

  // The three edits hit the same voxel. None is applied here, so each one still finds kHeard in
  // place.
  Voxel::PlaceBlock(Info(), kOther);
  Voxel::DestroyBlock(Info());
  Voxel::ChangeBlock(Info(), kPlain);

  using Sent = RecordingClient::Sent;
  EXPECT_EQ(client.sent, (std::vector<Sent>{{"SendPlaceBlock", kAt, {0, 0, 0}, kOther},
                                            {"SendPlaceBlock", kAt, {0, 0, 0}, 0},
                                            {"SendChangeBlock", kAt, {0, 0, 0}, kPlain}}))
      << "a destroy travels as a place of id 0";
  EXPECT_EQ(VoxelAt(), kHeard);
  EXPECT_FALSE(chunk->FlaggedToUpdate);
  EXPECT_TRUE(RecordingVoxelEvents::Heard->empty());
  // The templates carry handlers too, but they do not add to this count; only live copies do.
  EXPECT_EQ(RecordingVoxelEvents::Life->creates, 0) << "no handler copy is made for an edit sent away";
}

TEST_F(BlockEditTest, WithMultiplayerOnAndNoClientTheEditIsDroppedAndLogged) {
  struct Case {
    std::string name;
    // Runs inside the loop, just before the edits, so that each case puts its own network object
    // in place of the previous one.
    std::function<void()> setUp;
    std::string logged;
  };
  const std::vector<Case> cases{
      {"no network object", [] { Engine::VoxariaNetwork = nullptr; },
       "Voxaria: Multiplayer is enabled, but there is no network object to send the block edit to; the edit is "
       "dropped."},
      {"a network object without a client", [&] { Engine::VoxariaNetwork = &runtime.CreateObject("Network"); },
       "Voxaria: Multiplayer is enabled, but the network object \"Network\" has no multiplayer client; the block "
       "edit is dropped."},
  };
  Engine::EnableMultiplayer = true;
  chunk->SetVoxel(kAt, kHeard, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second case would count the first one's errors and find 6 instead of 3.
    runtime.logger().ClearLines();
    c.setUp();
    Voxel::PlaceBlock(Info(), kOther);
    Voxel::DestroyBlock(Info());
    Voxel::ChangeBlock(Info(), kPlain);
    EXPECT_EQ(VoxelAt(), kHeard);
    EXPECT_TRUE(Logged(rt::LogLevel::Error, c.logged));
    EXPECT_EQ(Errors(), 3) << "one line per dropped edit";
  }
  EXPECT_TRUE(RecordingVoxelEvents::Heard->empty());
}

TEST_F(BlockEditTest, AnEditBeyondTheChunkIntoAnUnloadedNeighbourStillRaisesItsEvent) {
  // The write is dropped by chunk storage; a destroy then reads the unloaded voxel as the empty block and
  // asks the empty block's handler.
  Template(0).AddComponent<RecordingVoxelEvents>();
  // With a side of 4, x = 4 lies in the neighbouring chunk, which was never spawned.
  const Index beyond{S, 0, 0};
  Voxel::PlaceBlock(Info(beyond), kHeard);
  Voxel::DestroyBlock(Info(beyond));
  // Both events read the unloaded value, so the place left nothing behind. They reach different
  // handlers: the place asks the template of id 2, the destroy that of id 0.
  EXPECT_EQ(RecordingVoxelEvents::Heard.get(),
            (std::vector<HeardEvent>{{"OnBlockPlace", beyond, Voxaria::kUnloadedVoxel, -1, -1, ""},
                                     {"OnBlockDestroy", beyond, Voxaria::kUnloadedVoxel, -1, -1, ""}}));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(BlockEditTest, WithoutAnyTemplateToCopyTheEditIsStillMadeAndTheSkippedEventLogged) {
  // With an empty table not even the empty block's template is left to fall back on.
  Engine::Blocks->clear();
  Voxel::PlaceBlock(Info(), kHeard);
  // The write precedes the search for a handler, so a missing template costs the event but not the
  // edit.
  EXPECT_EQ(VoxelAt(), kHeard);
  EXPECT_TRUE(Logged(rt::LogLevel::Error,
                     "Voxaria: There is no block template to raise the event of voxel id 2 on; the event is skipped."));
  EXPECT_TRUE(RecordingVoxelEvents::Heard->empty());
}

// Makes one edit in its first frame, as the player's block interaction does from its per-frame step.
class EditInFrame : public rt::Component {
 public:
  // The error line expected for a failing edit starts with this name.
  static constexpr std::string_view kTypeName = "EditInFrame";
  std::function<void()> edit;
  void OnUpdate() override {
    // The flag is set before the edit runs, so an edit that throws is not tried again in the next
    // frame.
    if (std::exchange(done_, true)) return;
    edit();
  }

 private:
  bool done_ = false;
};

// Follows handler copies from their creation to the end of the frame, for edits made between
// frames, inside a frame and with a failing handler. Copies must run their create hooks but never
// start, or they would take the player's place in Started.
TEST_F(BlockEditTest, HandlerCopiesAreGoneByTheEndOfTheFrameAndNeverStart) {
  // The player's controller is a handler too; it publishes itself when it starts.
  RecordingVoxelEvents& player = runtime.CreateObject("Player").AddComponent<RecordingVoxelEvents>();
  runtime.Step(1.0 / 60.0);
  ASSERT_EQ(RecordingVoxelEvents::Started->get(), &player);

  Voxel::PlaceBlock(Info(), kHeard);  // between frames
  runtime.CreateObject("interaction").AddComponent<EditInFrame>().edit = [&] {
    Voxel::DestroyBlock(Info());
    Voxel::PlaceBlock(Info({0, 0, 0}), kOther);
  };
  runtime.CreateObject("faulty").AddComponent<EditInFrame>().edit = [&] {
    // Switched on inside the callback, so the edits made by the interaction object before it still
    // succeed.
    RecordingVoxelEvents::ThrowOnEvent = true;
    Voxel::ChangeBlock(Info({2, 2, 2}), kHeard);
  };
  // Only the edit made between frames has run so far; the other two objects act in their first
  // frame.
  EXPECT_EQ(CopiesOf(kHeard), 1) << "the copy lasts until the end of the frame";
  runtime.StepFrames(3);

  EXPECT_EQ(HeardNames(),
            (std::vector<std::string>{"OnBlockPlace", "OnBlockDestroy", "OnBlockPlace", "OnBlockChange"}));
  EXPECT_TRUE(Logged(rt::LogLevel::Error, "EditInFrame.OnUpdate: handler failed"))
      << "the faulty handler's failure is reported";
  EXPECT_EQ(VoxelAt({2, 2, 2}), kHeard) << "a change writes before its handler runs";
  EXPECT_EQ(CopiesOf(kHeard) + CopiesOf(kOther), 0);
  // One for the player and one for each of the four edits: place, destroy, place and change.
  EXPECT_EQ(RecordingVoxelEvents::Life->creates, 1 + 4) << "each copy runs its create hooks";
  EXPECT_EQ(RecordingVoxelEvents::Life->starts, 1) << "only the player's controller ever started";
  // One step before the edits and three after them give the player's four updates.
  EXPECT_EQ(RecordingVoxelEvents::Life->updates, 4) << "only the player's controller ever ran a frame";
  EXPECT_EQ(RecordingVoxelEvents::Started->get(), &player);
}

}  // namespace
