// The network service over ENet: on 127.0.0.1, and across two namespaces joined by a link that loses 5 % of
// its packets and delays them by 50 ms. Every wait is bounded by a frame count; nothing asserts on time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "net_lab.h"
#include "network_peers.h"
#include "runtime/net/enet_transport.h"

namespace {

using nettest::NetLab;
using nettest::Peer;
using rt::LogLevel;
using rt::NetworkFailure;
using rt::NetworkPlayer;

enum class Link { Loopback, LossyNamespaces };

// A silent peer is given up after a few seconds, so the vanishing test stays short.
const rt::EnetOptions kOptions{2000, 6000};

// Runs the same tests over both links. A null lab means loopback, where calls run directly;
// otherwise sockets are made inside the lab's namespaces. Host picks the port that Join connects
// to, so a test must host first.
struct EnetGame : ::testing::TestWithParam<Link> {
  std::unique_ptr<NetLab> lab;
  int port = 0;

  void SetUp() override {
    if (GetParam() == Link::LossyNamespaces) {
      lab = std::make_unique<NetLab>(5, 50);
      // A skip in SetUp also keeps the test body from running, so the bodies can rely on a working
      // link.
      if (!lab->Ready()) GTEST_SKIP() << "no lossy link between namespaces: " << lab->Why();
    }
  }
  static rt::TransportFactory Transports() { return rt::EnetTransportFactory(kOptions); }
  std::string Address() const { return lab ? NetLab::HostAddress() : "127.0.0.1"; }

  // Hosts on a port no other test process holds: each process starts from its own, and moves on when taken.
  NetworkFailure Host(Peer& p, int connections, const std::string& password) {
    // Process 4321 starts at 20000 + 321 * 16 = 25136; the highest start is 51984. Being static,
    // the number keeps climbing, so a later test in the same process does not reuse a port.
    static int next = 20000 + int(::getpid() % 2000) * 16;
    NetworkFailure result = NetworkFailure::CannotHost;
    // Only CannotHost moves on to the next port; another result, success included, ends the search
    // at once.
    for (int tries = 0; tries < 16 && result == NetworkFailure::CannotHost; ++tries) {
      port = next++;
      // Only the call that opens the socket runs in the host's namespace. The socket stays there,
      // so later steps need no switch.
      InHost([&] { result = p.net().InitializeServer(connections, port, false, password); });
    }
    return result;
  }
  NetworkFailure Join(Peer& p, const std::string& password) {
    // This value survives if the thread cannot enter the namespace, so the caller does not mistake
    // a call that never ran for a success.
    NetworkFailure result = NetworkFailure::CannotConnect;
    InClient([&] { result = p.net().Connect(Address(), port, password); });
    return result;
  }
  void InHost(const std::function<void()>& make) const {
    if (lab) {
      ASSERT_TRUE(lab->InHost(make));
    } else {
      make();
    }
  }
  void InClient(const std::function<void()>& make) const {
    if (lab) {
      ASSERT_TRUE(lab->InClient(make));
    } else {
      make();
    }
  }

  // Steps the peers (a millisecond apart) until `done` holds or a generous frame count has passed.
  static bool StepUntil(const std::vector<Peer*>& peers, const std::function<bool()>& done, int frames = 30000) {
    // The sleep lets real time pass for ENet's resends and timeouts, and 30000 frames last at
    // least 30 seconds. Peers left out of the list are not stepped, which is how a test silences
    // one.
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      for (Peer* p : peers) p->rt.Step(0.001);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
};

TEST_P(EnetGame, TheRightPasswordIsAdmittedAndAWrongOneRefused) {
  Peer host(Transports()), good(Transports()), bad(Transports());
  ASSERT_EQ(Host(host, 4, "open sesame"), NetworkFailure::None);
  // None only says that the attempt has begun. The password is judged later, while the peers are
  // stepped, so the refusal arrives as an event.
  ASSERT_EQ(Join(bad, "open sesamo"), NetworkFailure::None);
  ASSERT_EQ(Join(good, "open sesame"), NetworkFailure::None);
  ASSERT_TRUE(StepUntil({&host, &good, &bad}, [&] { return good.net().isClient() && !bad.net().active(); }));
  EXPECT_TRUE(bad.recorder->Saw("failed: wrong password"));
  EXPECT_EQ(host.net().connections(), (std::vector<NetworkPlayer>{good.net().player()}));
  EXPECT_TRUE(host.rt.logger().Contains(LogLevel::Warning, "Network: a joining peer gave a wrong password; refused."));
}

TEST_P(EnetGame, APeerPastTheConnectionLimitIsRefused) {
  Peer host(Transports()), first(Transports()), second(Transports());
  ASSERT_EQ(Host(host, 1, ""), NetworkFailure::None);
  ASSERT_EQ(Join(first, ""), NetworkFailure::None);
  // The first peer must hold the only place before the second one tries, or the order of arrival
  // would decide who is refused.
  ASSERT_TRUE(StepUntil({&host, &first}, [&] { return first.net().isClient(); }));
  ASSERT_EQ(Join(second, ""), NetworkFailure::None);
  ASSERT_TRUE(StepUntil({&host, &first, &second}, [&] { return !second.net().active(); }));
  EXPECT_TRUE(second.recorder->Saw("failed: the game is full"));
  EXPECT_EQ(host.net().connections().size(), 1u);
}

TEST_P(EnetGame, LeavingAndVanishingAreBothReportedToTheHost) {
  Peer host(Transports()), leaver(Transports()), vanisher(Transports());
  ASSERT_EQ(Host(host, 4, ""), NetworkFailure::None);
  ASSERT_EQ(Join(leaver, ""), NetworkFailure::None);
  ASSERT_EQ(Join(vanisher, ""), NetworkFailure::None);
  // Waits for both sides, since the host may count a player before that player has heard that it
  // was admitted.
  ASSERT_TRUE(StepUntil({&host, &leaver, &vanisher}, [&] {
    return host.net().connections().size() == 2 && leaver.net().isClient() && vanisher.net().isClient();
  }));
  // The id is read while the peer is still connected, to be matched against the host's report
  // afterwards.
  const NetworkPlayer left = leaver.net().player();
  leaver.net().Disconnect();
  // The leaver is still stepped after disconnecting, so its goodbye can go out and be repeated if
  // the link loses it.
  ASSERT_TRUE(StepUntil({&host, &leaver, &vanisher}, [&] { return host.net().connections().size() == 1; }));
  EXPECT_TRUE(host.recorder->Saw("player disconnected " + std::to_string(left.id)))
      << ::testing::PrintToString(host.recorder->events) << " left " << left.id;
  // The other one simply stops answering: only ENet's timeout can tell.
  const NetworkPlayer gone = vanisher.net().player();
  // Stepping the host alone leaves the vanisher's transport unserviced: it acknowledges nothing,
  // although its object still exists.
  ASSERT_TRUE(StepUntil({&host}, [&] { return host.net().connections().empty(); }));
  EXPECT_TRUE(host.recorder->Saw("player disconnected " + std::to_string(gone.id)));
}

TEST_P(EnetGame, EveryCallArrivesOnceAndInOrder) {
  Peer host(Transports()), client(Transports());
  ASSERT_EQ(Host(host, 4, ""), NetworkFailure::None);
  ASSERT_EQ(Join(client, ""), NetworkFailure::None);
  ASSERT_TRUE(StepUntil({&host, &client}, [&] { return client.net().isClient(); }));
  host.net().Instantiate(host.ProbeTemplate(), {}, glm::quat(1, 0, 0, 0), 0);
  // The client has no probe until the host's Instantiate reaches it, so the view can only be
  // fetched after this wait.
  ASSERT_TRUE(StepUntil({&host, &client}, [&] { return client.Probe() != nullptr; }));
  constexpr int kCalls = 300;
  std::vector<std::string> expected;
  auto& view = *client.Probe()->GetComponent<rt::NetworkView>();
  for (int i = 0; i < kCalls; ++i) {
    // The running number i makes each call distinct, so a lost, repeated or swapped one shows in
    // the comparison.
    view.SendToServer("Ping", {client.net().player(), i});
    expected.push_back(fmt::format("Ping from {}: {} {}", client.net().player(), client.net().player(), i));
    // Steps the client on every tenth call, 30 times in all, while the host stands still and its
    // incoming calls pile up.
    if (i % 10 == 0) client.rt.Step(0.001);  // spread over frames, as edits are
  }
  ASSERT_TRUE(StepUntil({&host, &client}, [&] { return host.Probe()->received.size() >= expected.size(); }));
  // The wait ends as soon as 300 calls are in; a few more frames give a surplus one the chance to
  // appear before the exact comparison.
  host.rt.StepFrames(5);
  EXPECT_EQ(host.Probe()->received, expected);
}

TEST_P(EnetGame, MalformedPacketsAreDroppedWithoutHarm) {
  Peer host(Transports());
  ASSERT_EQ(Host(host, 4, ""), NetworkFailure::None);
  host.net().Instantiate(host.ProbeTemplate(), {}, glm::quat(1, 0, 0, 0), 0);
  const std::uint32_t view = host.Probe()->GetComponent<rt::NetworkView>()->viewId();
  // This peer talks to the transport directly, so it can send bytes that the network service would
  // not produce.
  nettest::RawPeer raw(Transports());
  std::string error;
  InClient([&] { ASSERT_TRUE(raw.transport->Connect(Address(), std::uint16_t(port), error)) << error; });
  std::vector<rt::TransportEvent> events;
  // Steps the host while collecting the raw peer's events until one of the wanted kind is there.
  // The events pile up across calls, so they are cleared between stages.
  auto until = [&](rt::TransportEvent::Kind kind) {
    return StepUntil({&host}, [&] {
      for (rt::TransportEvent& e : raw.Poll()) events.push_back(std::move(e));
      return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.kind == kind; });
    });
  };
  ASSERT_TRUE(until(rt::TransportEvent::Kind::Connected));
  raw.peer = events.front().peer;
  events.clear();
  raw.Send(rt::wire::Hello{});
  ASSERT_TRUE(until(rt::TransportEvent::Kind::Received));  // the challenge
  // The game was hosted with an empty password, so a default response is enough to be admitted.
  raw.Send(rt::wire::Response{});
  ASSERT_TRUE(StepUntil({&host}, [&] {
    raw.Poll();  // the raw end must be serviced too, or a lost packet is never sent again
    return host.net().connections().size() == 1;
  }));
  using B = rt::wire::Bytes;
  // Each packet must be dropped with exactly one warning and without costing the sender its
  // connection.
  const B cases[] = {
      {0x00},
      {0x06},
      {0x06, 1, 0, 0, 0, 200},
      {0x07, 1, 0, 0, 0, 0, 0, 0, 0, 5, '.', '.', '/', 'x', 'y'},
      {0x06, 1, 0, 0, 0, 4, 'D', 'a', 't', 'a', 1, 3, 0xff, 0xff, 0xff, 0xff},
      B(70000, 0x06),
  };
  for (const B& packet : cases) raw.SendRaw(packet);
  // A valid call follows the bad packets on the same connection. Its arrival shows that the peer
  // is still admitted and gives the test something to wait for.
  raw.Send(rt::wire::Call{view, "Ping", {NetworkPlayer{1}, 42}});
  ASSERT_TRUE(StepUntil({&host}, [&] {
    raw.Poll();
    return !host.Probe()->received.empty();
  }));
  EXPECT_EQ(host.Probe()->received, (std::vector<std::string>{"Ping from 1: 1 42"}));
  // The count covers the whole run, so the handshake and the valid call must not have logged a
  // warning either.
  EXPECT_EQ(host.rt.logger().Count(LogLevel::Warning), int(std::size(cases)));
}

INSTANTIATE_TEST_SUITE_P(Links, EnetGame, ::testing::Values(Link::Loopback, Link::LossyNamespaces),
                         [](const auto& info) {
                           // GoogleTest builds the test names from these strings and accepts only
                           // letters, digits and underscores in them.
                           return info.param == Link::Loopback ? "Loopback" : "LossyNamespaces";
                         });

}  // namespace
