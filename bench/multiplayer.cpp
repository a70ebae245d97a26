// Multiplayer costs: one edit's round trip from a client through the host to another client, on the
// in-memory hub and over ENet on loopback, and the chunk data the host serves per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "runtime/net/enet_transport.h"
#include "tests/network/net_world.h"

namespace {

using networld::Peer;

// A host and two clients, joined and settled.
struct Trio {
  Trio(rt::TransportFactory (*transports)(), int port, int side = networld::S) {
    networld::PeerOptions h = networld::HostOptions(), c = networld::ClientOptions();
    h.port = c.port = port;
    h.side = c.side = side;
    host = std::make_unique<Peer>(transports(), h);
    host->rt.StepFrames(2);  // hosting before anyone knocks: the hub does not retry a refused connection
    a = std::make_unique<Peer>(transports(), c);
    b = std::make_unique<Peer>(transports(), c);
    for (int i = 0; i < 20000 && !Ready(); ++i) Step();
  }
  bool Ready() {
    return a->net().isClient() && b->net().isClient() && b->ChunkAt(0, 0, 0) && b->ChunkAt(0, 0, 0)->VoxelsDone &&
           a->ChunkAt(0, 0, 0) && a->ChunkAt(0, 0, 0)->VoxelsDone;
  }
  void Step() {
    a->rt.Step(1.0 / 60.0);
    host->rt.Step(1.0 / 60.0);
    b->rt.Step(1.0 / 60.0);
  }
  std::unique_ptr<Peer> host, a, b;
};

rt::MemoryHub& Hub() {
  static rt::MemoryHub hub;
  return hub;
}
rt::TransportFactory HubTransports() { return Hub().Factory(); }
rt::TransportFactory EnetTransports() { return rt::EnetTransportFactory(); }

void EditRoundTrip(benchmark::State& state, rt::TransportFactory (*transports)(), int port) {
  Trio trio(transports, port);
  if (!trio.Ready()) {
    state.SkipWithError("the clients did not join");
    return;
  }
  std::uint16_t id = 1;
  long frames = 0;
  for (auto _ : state) {
    id = id == 1 ? 0 : 1;
    Voxaria::Voxel::PlaceBlock(networld::Info(*trio.a, 0, 0, 0, 1, 3, 1), id);
    while (trio.b->VoxelAt(0, 0, 0, 1, 3, 1) != id) {
      trio.Step();
      ++frames;
    }
  }
  state.counters["frames per edit"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}

void BM_EditRoundTripHub(benchmark::State& state) { EditRoundTrip(state, HubTransports, 7801); }
void BM_EditRoundTripEnetLoopback(benchmark::State& state) {
  EditRoundTrip(state, EnetTransports, 41000 + int(::getpid() % 1000));
}

// Chunks of the shipped size, 16 voxels a side: each answer encodes all 4096 of them.
void BM_ChunkDataServed(benchmark::State& state) {
  Trio trio(HubTransports, 7802, 16);
  if (!trio.Ready()) {
    state.SkipWithError("the clients did not join");
    return;
  }
  constexpr int kBatch = 64;
  for (auto _ : state) {
    trio.host->Use();
    for (int i = 0; i < kBatch; ++i) trio.host->Server()->SendVoxelData(rt::NetworkPlayer{1}, i % 3 - 1, 0, 0);
    trio.a->rt.Step(1.0 / 60.0);  // takes the answers in
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_EditRoundTripHub)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditRoundTripEnetLoopback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunkDataServed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
