// A host and two clients sharing one world on the in-memory hub: every edit goes through the host, which
// checks it, applies it and relays it; clients take their chunks from the host.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "net_world.h"
#include "persistence/chunk_data_string.h"
#include "persistence/region_file.h"

namespace {

using networld::Info;
using networld::Peer;
using networld::PeerOptions;
using networld::Role;
using networld::S;
using networld::StepAll;
using rt::LogLevel;
using rt::NetworkPlayer;

// Runs a host and two clients, a and b, over one in-memory hub. Start creates them in that order
// and steps them until the clients are connected and hold chunk data, which makes a player 1 and b
// player 2, as the tests assume. A test typically makes an edit through Voxel or sends a raw call
// through View, lets Settle carry it to the host and the relay back, and compares voxels, heard
// events and the hub's call counts. Each copy has its own statics, so code that touches them must
// first make the right copy current.
struct Game : ::testing::Test {
  // Declared before the peers so that it is destroyed after them: their transports come from its
  // factory.
  rt::MemoryHub hub;
  std::unique_ptr<Peer> host, a, b;
  std::vector<Peer*> all;

  void Start(PeerOptions hostOptions = networld::HostOptions(), PeerOptions clientOptions = networld::ClientOptions()) {
    host = std::make_unique<Peer>(hub, hostOptions);
    a = std::make_unique<Peer>(hub, clientOptions);
    b = std::make_unique<Peer>(hub, clientOptions);
    all = {host.get(), a.get(), b.get()};
    Settle();
    ASSERT_TRUE(a->net().isClient());
    ASSERT_TRUE(b->net().isClient());
    ASSERT_NE(a->ChunkAt(0, 0, 0), nullptr);
    ASSERT_TRUE(a->ChunkAt(0, 0, 0)->VoxelsDone);
    // Drops what was heard while connecting, so a test sees only the events of its own edits.
    for (Peer* p : all) p->TakeEvents();
  }
  void Settle(int frames = 30) { StepAll(all, frames); }
};

TEST_F(Game, AClientsEditWaitsForTheHostThenReachesEveryone) {
  Start();
  // Info makes a the current copy as it looks up the chunk, so PlaceBlock runs as a. Edits written
  // this way in other tests rely on it too.
  Voxaria::Voxel::PlaceBlock(Info(*a, 0, 0, 0, 1, 3, 1), 2);
  a->rt.Step(1.0 / 60.0);  // the request leaves; nothing changes here
  EXPECT_EQ(a->VoxelAt(0, 0, 0, 1, 3, 1), 0);
  EXPECT_EQ(host->VoxelAt(0, 0, 0, 1, 3, 1), 0);
  Settle(3);
  for (Peer* p : all) EXPECT_EQ(p->VoxelAt(0, 0, 0, 1, 3, 1), 2);
  // The host hears the edit under player 0 although a asked for it; the clients hear the real
  // sender, 1.
  EXPECT_EQ(host->TakeEvents(), (std::vector<std::string>{"place", "place from 0"}));
  EXPECT_EQ(a->TakeEvents(), (std::vector<std::string>{"place", "place from 1"}));
  EXPECT_EQ(b->TakeEvents(), (std::vector<std::string>{"place", "place from 1"}));
  EXPECT_EQ(hub.CallsNamed("ServerPlaceBlock"), 1u);
  EXPECT_EQ(hub.CallsNamed("ReceivePlaceBlock"), 2u);
}

TEST_F(Game, ARemovalTravelsAsIdZeroAndRunsTheRemovalHandlers) {
  Start();
  Voxaria::Voxel::PlaceBlock(Info(*b, 0, 0, 0, 2, 0, 2), 2);
  Settle(4);
  for (Peer* p : all) p->TakeEvents();
  Voxaria::Voxel::DestroyBlock(Info(*b, 0, 0, 0, 2, 0, 2));
  Settle(4);
  for (Peer* p : all) EXPECT_EQ(p->VoxelAt(0, 0, 0, 2, 0, 2), 0);
  // The event log hangs on block 2 alone, so a destroy event is heard only if the handler is taken
  // from the voxel's old id, not from the 0 that replaces it.
  EXPECT_EQ(a->TakeEvents(), (std::vector<std::string>{"destroy", "destroy from 2"}));
  EXPECT_EQ(host->TakeEvents(), (std::vector<std::string>{"destroy", "destroy from 0"}));
  EXPECT_EQ(hub.CallsNamed("ServerPlaceBlock"), 2u);
  EXPECT_EQ(hub.CallsNamed("ServerChangeBlock"), 0u);
}

TEST_F(Game, TheHostsOwnEditPutsOnlyTheRelayOnTheWire) {
  Start();
  Voxaria::Voxel::ChangeBlock(Info(*host, 0, 0, 0, 0, 0, 0), 4);
  EXPECT_EQ(host->VoxelAt(0, 0, 0, 0, 0, 0), 4);  // the host's server applied it at once
  Settle(3);
  EXPECT_EQ(a->VoxelAt(0, 0, 0, 0, 0, 0), 4);
  EXPECT_EQ(hub.CallsNamed("ServerChangeBlock"), 0u);
  EXPECT_EQ(hub.CallsNamed("ReceiveChangeBlock"), 2u);
}

TEST_F(Game, AForgedSenderAndAReceiveCallFromAClientAreIgnored) {
  Start();
  // a claims to be b, then sends the host the call only a server may send.
  a->View()->SendToServer("ServerPlaceBlock", {NetworkPlayer{2}, 1, 3, 1, 0, 0, 0, 2});
  a->View()->SendToServer("ReceivePlaceBlock", {NetworkPlayer{1}, 1, 3, 1, 0, 0, 0, 2});
  a->View()->SendToServer("UpdatePlayerRange", {NetworkPlayer{0}, 9});
  Settle(4);
  for (Peer* p : all) EXPECT_EQ(p->VoxelAt(0, 0, 0, 1, 3, 1), 0);
  EXPECT_EQ(hub.CallsNamed("ReceivePlaceBlock"), 1u);  // a's own, which nobody relays
  // Tracking is off, so no client reports a range by itself; an entry could only come from the
  // call that claimed to be player 0.
  EXPECT_TRUE(host->Server()->playerRanges.empty());
}

// One edit the host must refuse: voxel index, chunk index and block id, with the part of the
// warning that follows the player number, without its full stop.
struct BadEdit {
  const char* what;
  int x, y, z, cx, cy, cz, id;
  const char* warning;
};

TEST_F(Game, TheHostDropsEditsThatCannotBe) {
  Start();
  // An index may lie one step outside a chunk, so with S = 4 the range is -1 to 4 and the nearest
  // refused values are -2 and 5. The block table has slots 0 to 4 with slot 3 empty, which makes 5
  // the first id past it.
  const BadEdit cases[] = {
      {"id past the table", 1, 1, 1, 0, 0, 0, 5, "the voxel id 5 is not in the block table"},
      {"empty table slot", 1, 1, 1, 0, 0, 0, 3, "the voxel id 3 is not in the block table"},
      {"negative id", 1, 1, 1, 0, 0, 0, -1, "the voxel id -1 is not in the block table"},
      {"unloaded marker", 1, 1, 1, 0, 0, 0, 65535, "the voxel id 65535 is not in the block table"},
      {"two steps outside", -2, 1, 1, 0, 0, 0, 1, "the voxel index -2,1,1 lies outside the chunk"},
      {"far outside", 1, 1, S + 1, 0, 0, 0, 1, "the voxel index 1,1,5 lies outside the chunk"},
      {"huge index", 1, 2147483647, 1, 0, 0, 0, 1, "the voxel index 1,2147483647,1 lies outside the chunk"},
      {"chunk outside the world", 1, 1, 1, 1 << 30, 0, 0, 1, "the chunk 1073741824,0,0 lies outside the world"},
  };
  for (const BadEdit& c : cases) {
    SCOPED_TRACE(c.what);
    a->View()->SendToServer("ServerPlaceBlock", {NetworkPlayer{1}, c.x, c.y, c.z, c.cx, c.cy, c.cz, c.id});
    Settle(2);
    EXPECT_TRUE(host->Logged(LogLevel::Warning,
                             std::string("VoxariaServer: Dropped an edit from player 1: ") + c.warning + "."));
  }
  EXPECT_EQ(hub.CallsNamed("ReceivePlaceBlock"), 0u);
  EXPECT_EQ(host->rt.logger().Count(LogLevel::Error), 0);
}

TEST_F(Game, AnEditOneStepOutsideItsChunkLandsInTheChunkThatHoldsTheVoxel) {
  Start();
  // Chunk (-5, 0, 0) is loaded nowhere; its voxel x = S is voxel 0 of chunk (-4, 0, 0).
  a->View()->SendToServer("ServerPlaceBlock", {NetworkPlayer{1}, S, 1, 1, -5, 0, 0, 4});
  Settle(3);
  // World x is -5 * 4 + 4 = -16, which is -4 * 4 + 0. VoxelAt returns 0xbeef for a chunk that is
  // not loaded, so this also shows that the host holds chunk (-4, 0, 0).
  EXPECT_EQ(host->VoxelAt(-4, 0, 0, 0, 1, 1), 4);
  EXPECT_EQ(host->ChunkAt(-5, 0, 0), nullptr);
}

TEST_F(Game, WithTrackingEditsGoOnlyToPlayersInRange) {
  Start(networld::HostOptions(true), networld::ClientOptions(true));
  // Both clients reported chunk (0, 0, 0) and range 1 on connecting; a now says range 4, b never again.
  ASSERT_EQ(host->Server()->playerRanges.size(), 2u);
  a->View()->SendToServer("UpdatePlayerRange", {NetworkPlayer{1}, 4});
  host->Server()->playerRanges.erase(NetworkPlayer{2});  // as if b had not reported yet
  Settle(2);
  const std::size_t before = hub.CallsNamed("ReceivePlaceBlock");
  // Calls the host's server directly as player 0 and returns the running total of relays, so the
  // expected values below add up from one edit to the next.
  auto hostEdit = [&](int cx, int cy, int cz) {
    host->Use();
    host->Server()->ServerPlaceBlock({NetworkPlayer{0}, 1, 1, 1, cx, cy, cz, 1});
    Settle(1);
    return hub.CallsNamed("ReceivePlaceBlock");
  };
  // Range is measured per axis: (4, -4, 0) is 4 away on x and on y and still inside range 4. A
  // player without a reported range gets the edit as well.
  EXPECT_EQ(hostEdit(4, -4, 0), before + 2);  // a in range, b unreported
  EXPECT_EQ(hostEdit(5, 0, 0), before + 3);   // only b
}

TEST(RangeTest, TheRangeTestDoesNotOverflow) {
  rt::MemoryHub hub;
  Peer host(hub, networld::HostOptions());
  StepAll({&host}, 3);
  Voxaria::VoxariaServer& server = *host.Server();
  const NetworkPlayer p{1};
  server.playerPositions[p] = Index(2147483647, 0, 0);
  server.playerRanges[p] = 2147483647;
  // The true distance is 4294967295; in 32 bits it would wrap to -1 and look close enough.
  EXPECT_FALSE(server.IsChunkInPlayerRange(p, Index(-2147483647 - 1, 0, 0)));
  EXPECT_TRUE(server.IsChunkInPlayerRange(p, Index(0, 0, 0)));
  server.playerRanges[p] = -1;
  // Even the player's own chunk, at distance 0, is outside a range of -1.
  EXPECT_FALSE(server.IsChunkInPlayerRange(p, Index(2147483647, 0, 0)));
}

TEST_F(Game, AJoinedClientsChunksAreTheHostsIncludingASavedEdit) {
  host = std::make_unique<Peer>(hub, networld::HostOptions());
  // Start is not used, because the edit must be made and saved before the client joins.
  StepAll({host.get()}, 20);
  Voxaria::Voxel::PlaceBlock(Info(*host, 1, 0, 0, 3, 3, 3), 4);
  Voxaria::Engine::SaveWorldInstant();
  ASSERT_GT(host->RegionFiles(), 0);
  PeerOptions one = networld::ClientOptions();  // its own floor is 3, the host's 2
  one.maxChunkDataRequests = 1;                 // every chunk waits for the answer before it
  a = std::make_unique<Peer>(hub, one);
  all = {host.get(), a.get()};
  Settle(60);
  int compared = 0;
  // The comma expression makes a current before Chunks is read. ChunkAt on the host switches the
  // current copy inside the loop, hence the second Use.
  for (const auto& [key, chunk] : (a->Use(), Voxaria::ChunkManager::Chunks.get())) {
    if (!chunk || !chunk->VoxelsDone) continue;
    const Voxaria::Chunk* mine = host->ChunkAt(chunk->ChunkIndex.x, chunk->ChunkIndex.y, chunk->ChunkIndex.z);
    ASSERT_NE(mine, nullptr) << key;
    a->Use();
    EXPECT_TRUE(std::ranges::equal(chunk->VoxelData(), mine->VoxelData())) << key;
    ++compared;
  }
  EXPECT_GE(compared, 5);  // the centre and its four neighbours in the one layer
  EXPECT_EQ(a->VoxelAt(1, 0, 0, 3, 3, 3), 4);
  // The client keeps nothing of the host's world on its own disc.
  a->Use();
  Voxaria::Engine::SaveWorldInstant();
  EXPECT_EQ(a->RegionFiles(), 0);
  EXPECT_TRUE(a->Logged(LogLevel::Info, "VoxariaClient: Connected to server."));
}

TEST_F(Game, ALateJoinerGetsTheNetworkObject) {
  Start();
  Peer late(hub, networld::ClientOptions());
  all.push_back(&late);
  Settle(10);
  EXPECT_NE(late.NetworkObject(), nullptr);
  EXPECT_EQ(late.net().player(), NetworkPlayer{3});
  EXPECT_TRUE(late.Logged(LogLevel::Info, "VoxariaClient: Connected to server."));
  EXPECT_TRUE(host->Logged(LogLevel::Info, "VoxariaServer: Server initialized."));
  EXPECT_FALSE(late.Logged(LogLevel::Info, "VoxariaServer: Server initialized."));
}

TEST_F(Game, TheHostSavesOnItsAutosaveAndAClientCannot) {
  Start(networld::HostOptions(false, 1.0f), networld::ClientOptions(false, 1.0f));
  Voxaria::Voxel::PlaceBlock(Info(*a, 0, 0, 0, 1, 3, 1), 2);
  // Start has run 30 frames, half a second, so the one-second autosave is not due yet; the 90
  // frames below pass it.
  EXPECT_EQ(host->RegionFiles(), 0);
  Settle(90);
  EXPECT_GT(host->RegionFiles(), 0);
  EXPECT_EQ(a->RegionFiles(), 0);
  // The client's edit is in the host's region file on disc.
  host->Use();
  const Index chunk(0, 0, 0);
  std::ifstream in(Voxaria::ChunkDataFiles::RegionFilePath(Voxaria::GetRegionIndex(chunk)), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Voxaria::RegionReadResult region = Voxaria::DecodeRegionFile(bytes);
  ASSERT_TRUE(region.ok) << region.error;
  std::vector<std::uint16_t> voxels(S * S * S, 0xffff);
  Voxaria::DecompressVoxels(region.entries.at(std::size_t(Voxaria::GetChunkSlot(chunk))), voxels);
  // Voxels are stored with x fastest, then y, then z: 1 + 3 * 4 + 1 * 16 = 29 is voxel (1, 3, 1).
  EXPECT_EQ(voxels[1 + 3 * S + 1 * S * S], 2);
  EXPECT_TRUE(a->Logged(LogLevel::Warning, "Voxaria: Saving is disabled. You can enable it in the Engine Settings."));
}

TEST_F(Game, APlayerWhoLeftLeavesTheTables) {
  Start(networld::HostOptions(true), networld::ClientOptions(true));
  ASSERT_TRUE(host->Server()->playerPositions.count(NetworkPlayer{1}));
  a->net().Disconnect();
  Settle(2);
  EXPECT_FALSE(host->Server()->playerPositions.count(NetworkPlayer{1}));
  EXPECT_FALSE(host->Server()->playerRanges.count(NetworkPlayer{1}));
  EXPECT_TRUE(host->Server()->playerPositions.count(NetworkPlayer{2}));
}

TEST_F(Game, AServedChunkKeepsItsVoxelsWhenTheHostsSpawningReachesIt) {
  Start();
  // a asks for a chunk the host has not loaded; then an edit lands in it.
  a->View()->SendToServer("SendVoxelData", {NetworkPlayer{1}, 3, 0, 0});
  a->View()->SendToServer("ServerPlaceBlock", {NetworkPlayer{1}, 2, 3, 2, 3, 0, 0, 4});
  Settle(3);
  Voxaria::Chunk* served = host->ChunkAt(3, 0, 0);
  ASSERT_NE(served, nullptr);
  EXPECT_TRUE(served->DisableMesh);
  // x = 13 lies in chunk 3 (13 / 4 = 3), so the host's own spawning now wants the chunk it had
  // only served.
  host->player->transform().SetPosition({3 * S + 1, 1, 1});
  Settle(10);
  served = host->ChunkAt(3, 0, 0);
  ASSERT_NE(served, nullptr);
  EXPECT_FALSE(served->DisableMesh);
  // Height 3 is above the host's floor of 2, so a chunk made anew would hold 0 here.
  EXPECT_EQ(host->VoxelAt(3, 0, 0, 2, 3, 2), 4);
  EXPECT_EQ(host->VoxelAt(3, 0, 0, 2, 1, 2), 1);  // its own terrain, filled once
}

TEST_F(Game, AChunkMeshedBeforeItsDataCameIsRebuilt) {
  Start();
  a->Use();
  Voxaria::Chunk* chunk = a->ChunkAt(0, 0, 0);
  chunk->Fresh = false;  // as if its first mesh had been built
  chunk->FlaggedToUpdate = false;
  a->NetworkObject()->GetComponent<Voxaria::VoxariaClient>()->ReceiveVoxelData(0, 0, 0,
                                                                               std::vector<std::uint8_t>{64, 0, 4, 0});
  EXPECT_TRUE(chunk->FlaggedToUpdate);
  EXPECT_EQ(a->VoxelAt(0, 0, 0, 3, 3, 3), 4);
}

TEST_F(Game, AnAnswerForAChunkThatWentStillFreesItsRequestSlot) {
  Start();
  a->Use();
  // Stands for a request still under way. If the answer did not lower the count, the slot would
  // stay taken and, under a request limit, later chunks could wait for good.
  Voxaria::Chunk::CurrentChunkDataRequests = 1;
  a->NetworkObject()->GetComponent<Voxaria::VoxariaClient>()->ReceiveVoxelData(40, 0, 0,
                                                                               std::vector<std::uint8_t>{64, 0, 1, 0});
  EXPECT_EQ(Voxaria::Chunk::CurrentChunkDataRequests.get(), 0);
  EXPECT_EQ(a->ChunkAt(40, 0, 0), nullptr);
}

TEST_F(Game, AnEditWithoutANetworkObjectIsDroppedNotMadeLocally) {
  rt::MemoryHub nobody;
  Peer lonely(nobody, networld::ClientOptions());  // joins a host that is not there
  StepAll({&lonely}, 3);
  lonely.Use();
  Voxaria::Chunk& chunk = *Voxaria::ChunkManager::SpawnChunk(Index(0, 0, 0))->GetComponent<Voxaria::Chunk>();
  Voxaria::Voxel::PlaceBlock(VoxelInfo(Index(1, 1, 1), rt::Handle<Voxaria::Chunk>(&chunk)), 1);
  // The edit would have written 1, so 0 shows that it was not applied locally.
  EXPECT_EQ(chunk.GetVoxelSimple(1, 1, 1), 0);
  EXPECT_TRUE(
      lonely.Logged(LogLevel::Error,
                    "Voxaria: Multiplayer is enabled, but there is no network object to send the block edit to; "
                    "the edit is dropped."));
}

}  // namespace
