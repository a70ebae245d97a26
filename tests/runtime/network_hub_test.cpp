// The network service on the in-memory hub: admission with its password and limit, players, remote calls
// with their checks, and replicated objects for late joiners.
#include <gtest/gtest.h>

#include "network_peers.h"
#include "runtime/net/memory_hub.h"

namespace {

using nettest::Peer;
using nettest::StepAll;
using rt::LogLevel;
using rt::NetworkFailure;
using rt::NetworkPlayer;

// Runs real network services against an in-memory hub inside one process, so a test decides when
// traffic moves: calls such as Connect only begin something, and frames stepped through StepAll
// carry it out. The first fixture owns the hub, a host and two clients; the second adds an
// admitted pair of clients and a replicated probe. Outcomes are read from each peer's event
// recorder, its log and the calls its probe received. The later tests bypass the client service
// and write packets by hand through a raw connection.
constexpr int kPort = 4000;

struct HubGame : ::testing::Test {
  // Declared before the peers because their transports come from its factory. Members are
  // destroyed in reverse order, so the hub outlives every peer that uses it.
  rt::MemoryHub hub;
  Peer host{hub.Factory()};
  Peer a{hub.Factory()};
  Peer b{hub.Factory()};
  // The order matters: StepAll steps the peers as listed, so the host runs first in each round.
  std::vector<Peer*> all{&host, &a, &b};

  // An ASSERT in a helper returns from the helper only; a test goes on after a failed Host or Join
  // and may then report follow-up failures.
  void Host(int connections = 4, const std::string& password = "") {
    ASSERT_EQ(host.net().InitializeServer(connections, kPort, false, password), NetworkFailure::None);
  }
  // A result of None means only that the attempt has started. The four rounds give the handshake
  // messages time to go back and forth, after which the caller can check whether the peer was
  // admitted.
  void Join(Peer& p, const std::string& password = "") {
    ASSERT_EQ(p.net().Connect("127.0.0.1", kPort, password), NetworkFailure::None);
    StepAll(all, 4);
  }
};

TEST_F(HubGame, AdmittedPlayersAreNumberedInJoinOrderAndBothSidesHearOfIt) {
  Host();
  EXPECT_TRUE(host.recorder->Saw("server initialized"));
  EXPECT_TRUE(host.net().isServer());
  EXPECT_EQ(host.net().player(), rt::kServerPlayer);
  Join(a);
  Join(b);
  EXPECT_TRUE(a.net().isClient());
  EXPECT_EQ(a.net().player(), NetworkPlayer{1});
  EXPECT_EQ(b.net().player(), NetworkPlayer{2});
  EXPECT_EQ(host.net().connections(), (std::vector<NetworkPlayer>{{1}, {2}}));
  EXPECT_EQ(a.net().connections(), (std::vector<NetworkPlayer>{rt::kServerPlayer}));
  // Comparing the whole list fixes the order and rules out extra or repeated events, which Saw
  // would let pass.
  EXPECT_EQ(host.recorder->events,
            (std::vector<std::string>{"server initialized", "player connected 1", "player connected 2"}));
  EXPECT_EQ(a.recorder->events, (std::vector<std::string>{"connected"}));
}

// The same peer joins twice. Number 1 stays used up even though the connection list is empty
// again, so the second join gets 2.
TEST_F(HubGame, APlayerNumberIsNeverHandedOutTwice) {
  Host();
  Join(a);
  a.net().Disconnect();
  StepAll(all, 2);
  EXPECT_TRUE(host.recorder->Saw("player disconnected 1"));
  EXPECT_TRUE(host.net().connections().empty());
  Join(a);
  EXPECT_EQ(a.net().player(), NetworkPlayer{2});
}

struct PasswordCase {
  const char* hostPassword;
  const char* joinPassword;
  bool admitted;
};

TEST_F(HubGame, PasswordDecidesAdmissionAndNeverTravels) {
  // A host without a password admits a joiner whatever it supplies. The near miss differs from the
  // right word in its last letter only, so a comparison of a prefix or of the length would fail
  // here.
  const PasswordCase cases[] = {
      {"", "", true},
      {"", "anything", true},
      {"s3cret-word", "s3cret-word", true},
      {"s3cret-word", "s3cret-wore", false},
      {"s3cret-word", "", false},
  };
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(std::string(c.hostPassword) + " / " + c.joinPassword);
    // Each case has its own hub and peers, so player numbers start at 1 again and no packets or
    // log lines carry over from the case before.
    rt::MemoryHub h;
    // Has to come before any traffic, since SawBytes below searches what the hub has kept.
    h.KeepPackets();
    Peer server(h.Factory()), client(h.Factory());
    ASSERT_EQ(server.net().InitializeServer(2, kPort, false, c.hostPassword), NetworkFailure::None);
    ASSERT_EQ(client.net().Connect("127.0.0.1", kPort, c.joinPassword), NetworkFailure::None);
    StepAll({&server, &client}, 4);
    EXPECT_EQ(client.net().isClient(), c.admitted);
    EXPECT_EQ(server.net().connections().size(), c.admitted ? 1u : 0u);
    EXPECT_EQ(client.recorder->Saw("failed: wrong password"), !c.admitted);
    EXPECT_EQ(server.recorder->Saw("player connected 1"), c.admitted);
    if (*c.joinPassword) {
      EXPECT_FALSE(h.SawBytes(c.joinPassword));
    }
    // Both the right and the wrong word begin with these six letters, so one search finds either
    // of them in a log line.
    for (const rt::LogLine& line : server.rt.logger().Lines()) EXPECT_EQ(line.text.find("s3cret"), std::string::npos);
    for (const rt::LogLine& line : client.rt.logger().Lines()) EXPECT_EQ(line.text.find("s3cret"), std::string::npos);
  }
}

TEST_F(HubGame, APeerPastTheConnectionLimitIsRefusedAndTold) {
  // With a limit of 1, a takes the only place and b is the one refused.
  Host(1);
  Join(a);
  Join(b);
  EXPECT_TRUE(a.net().isClient());
  EXPECT_FALSE(b.net().isClient());
  EXPECT_FALSE(b.net().active());
  EXPECT_TRUE(b.recorder->Saw("failed: the game is full"));
  EXPECT_EQ(host.net().connections().size(), 1u);
}

TEST_F(HubGame, ASecondHostOrJoinIsRefusedWithALogLine) {
  Host();
  // The port differs from the one in use, so the refusal has to come from the service being active
  // already and not from a port that is taken.
  EXPECT_EQ(host.net().InitializeServer(4, kPort + 1, false, ""), NetworkFailure::AlreadyActive);
  EXPECT_EQ(host.net().Connect("127.0.0.1", kPort, ""), NetworkFailure::AlreadyActive);
  Join(a);
  EXPECT_EQ(a.net().Connect("127.0.0.1", kPort, ""), NetworkFailure::AlreadyActive);
  // One error line for each refused call: two on the host, and one on a for its second Connect.
  EXPECT_EQ(host.rt.logger().Count(LogLevel::Error), 2);
  EXPECT_EQ(a.rt.logger().Count(LogLevel::Error), 1);
}

TEST_F(HubGame, BadSettingsAndNobodyListeningAreFailures) {
  EXPECT_EQ(host.net().InitializeServer(4, 0, false, ""), NetworkFailure::BadSettings);
  // Ports are 16-bit numbers, so 70000 lies above the largest one, 65535.
  EXPECT_EQ(host.net().InitializeServer(4, 70000, false, ""), NetworkFailure::BadSettings);
  EXPECT_EQ(host.net().InitializeServer(-1, kPort, false, ""), NetworkFailure::BadSettings);
  EXPECT_FALSE(host.net().active());
  // Connect still returns None here, which Join asserts. The failure arrives later as an event,
  // once frames have been stepped.
  Join(a);  // nobody hosts
  EXPECT_FALSE(a.net().active());
  EXPECT_TRUE(a.recorder->Saw("failed: the connection failed"));
}

TEST_F(HubGame, NatIsWarnedAboutAndHostingGoesOn) {
  EXPECT_EQ(host.net().InitializeServer(4, kPort, true, ""), NetworkFailure::None);
  EXPECT_TRUE(
      host.rt.logger().Contains(LogLevel::Warning, "Network: NAT traversal is not available; hosting without it."));
  EXPECT_TRUE(host.net().isServer());
}

// ---- replicated objects and remote calls ----

struct HubCalls : HubGame {
  // The two clients get the probe by different routes: a is connected when it is created, b joins
  // afterwards and must be sent what already exists. Moving either Join would lose one of the
  // routes.
  void SetUp() override {
    Host();
    Join(a);
    // glm takes the w part of a quaternion first, so this is the identity rotation.
    host.net().Instantiate(host.ProbeTemplate(), {1, 2, 3}, glm::quat(1, 0, 0, 0), 0);
    StepAll(all);
    Join(b);  // late: gets the probe when admitted
    // A fatal failure in SetUp makes gtest skip the test body, so the tests below may dereference
    // the probes without checking.
    ASSERT_NE(a.Probe(), nullptr);
    ASSERT_NE(b.Probe(), nullptr);
  }
  // Requires that the peer has its probe; after a disconnect Probe() returns null and this must
  // not be called.
  rt::NetworkView& View(Peer& p) { return *p.Probe()->GetComponent<rt::NetworkView>(); }
};

TEST_F(HubCalls, EveryPeerHasTheReplicaWithTheSameViewNumber) {
  EXPECT_EQ(View(a).viewId(), View(host).viewId());
  EXPECT_EQ(View(b).viewId(), View(host).viewId());
  EXPECT_EQ(b.Probe()->transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(HubCalls, TheSenderIsTheConnectionsPlayerNotTheArgument) {
  View(b).SendToServer("Ping", {NetworkPlayer{1}, 7});  // b claims to be player 1
  StepAll(all);
  // The 2 is the sender the host took from the connection; the 1 after the colon is merely the
  // argument b passed.
  EXPECT_EQ(host.Probe()->received, (std::vector<std::string>{"Ping from 2: 1 7"}));
}

TEST_F(HubCalls, TheHostReachesOnePlayerOnly) {
  // Player 2 is b, the second to join. The empty list on a shows that the call was not broadcast.
  View(host).Send("Ping", NetworkPlayer{2}, {NetworkPlayer{0}, 5});
  StepAll(all);
  EXPECT_TRUE(a.Probe()->received.empty());
  EXPECT_EQ(b.Probe()->received, (std::vector<std::string>{"Ping from 0: 0 5"}));
}

TEST_F(HubCalls, ACallToOneselfArrivesAtTheNextPollNotAtOnce) {
  // Covers both kinds of self-call: the host is player 0 and addresses the server, while a is
  // player 1 and addresses its own number.
  View(host).SendToServer("Ping", {NetworkPlayer{0}, 1});
  View(a).Send("Ping", NetworkPlayer{1}, {NetworkPlayer{1}, 2});
  EXPECT_TRUE(host.Probe()->received.empty());
  EXPECT_TRUE(a.Probe()->received.empty());
  // Taken after both calls, so the equality at the end says that the round which delivers them
  // sends nothing through the hub.
  const std::size_t packets = hub.PacketsSent();
  StepAll(all);
  EXPECT_EQ(host.Probe()->received, (std::vector<std::string>{"Ping from 0: 0 1"}));
  EXPECT_EQ(a.Probe()->received, (std::vector<std::string>{"Ping from 1: 1 2"}));
  EXPECT_EQ(hub.PacketsSent(), packets);
}

struct BadCall {
  const char* what;
  const char* name;
  std::vector<rt::wire::Argument> arguments;
  const char* warning;
};

TEST_F(HubCalls, CallsThatDoNotFitTheirSchemaAreDroppedWithAWarning) {
  // Measured against what the probe binds: Ping takes a player and then an integer, Data takes at
  // most 8 bytes. So {7, 7} fails at its first argument, and nine bytes are one too many.
  const BadCall cases[] = {
      {"unknown name", "Pong", {}, "Network: the call \"Pong\" from player 1 is unknown here; dropped."},
      {"too few",
       "Ping",
       {NetworkPlayer{1}},
       "Network: the call \"Ping\" from player 1 was dropped: 1 arguments where 2 are expected."},
      {"wrong kind",
       "Ping",
       {7, 7},
       "Network: the call \"Ping\" from player 1 was dropped: argument 1 is an integer where a player is expected."},
      {"too long",
       "Data",
       {rt::wire::Bytes(9)},
       "Network: the call \"Data\" from player 1 was dropped: argument 1 holds 9 bytes (at most 8)."},
  };
  for (const BadCall& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the earlier lines so that each case is judged by its own warning.
    host.rt.logger().ClearLines();
    View(a).SendToServer(c.name, c.arguments);
    StepAll(all);
    EXPECT_TRUE(host.Probe()->received.empty());
    EXPECT_TRUE(host.rt.logger().Contains(LogLevel::Warning, c.warning));
  }
  // The boundary itself is accepted: 8 bytes pass where 9 were dropped. The single entry also
  // shows that none of the earlier calls got through.
  View(a).SendToServer("Data", {rt::wire::Bytes(8)});
  StepAll(all);
  EXPECT_EQ(host.Probe()->received, (std::vector<std::string>{"Data from 1: 8 bytes"}));
}

TEST_F(HubCalls, WhenTheHostGoesEveryReplicaGoesAndPeersHearOfIt) {
  // Cuts the connections from outside, without a Disconnect from anyone, so both sides have to
  // notice by themselves and clean up.
  hub.Sever(kPort);
  StepAll(all, 2);
  EXPECT_EQ(a.Probe(), nullptr);
  EXPECT_EQ(b.Probe(), nullptr);
  EXPECT_TRUE(a.recorder->Saw("disconnected"));
  EXPECT_FALSE(a.net().active());
  EXPECT_TRUE(host.recorder->Saw("player disconnected 1"));
  EXPECT_TRUE(host.recorder->Saw("player disconnected 2"));
}

// ---- packets that are not what the protocol says ----

TEST_F(HubCalls, MalformedPacketsFromAPlayerAreDroppedAndTheGameGoesOn) {
  nettest::RawPeer raw(hub.Factory());
  std::string error;
  ASSERT_TRUE(raw.transport->Connect("127.0.0.1", kPort, error));
  // The first poll after connecting has to yield an event naming the host's peer id, which later
  // sends need; at(0) throws if there is none.
  raw.peer = raw.Poll().at(0).peer;
  raw.Send(rt::wire::Hello{});
  StepAll(all);
  // Takes the host's reply off the queue. Its content is ignored because this host has no password
  // to prove.
  raw.Poll();
  raw.Send(rt::wire::Response{});  // no password: any proof will do
  StepAll(all);
  ASSERT_EQ(host.net().connections().size(), 3u);
  // A real view number is used so that each packet fails for its intended defect and not for
  // naming an unknown view.
  const std::uint32_t view = View(host).viewId();
  using B = rt::wire::Bytes;
  const B good = rt::wire::Encode(rt::wire::Call{view, "Ping", {NetworkPlayer{3}, 1}});
  B truncated(good.begin(), good.end() - 1);
  B trailing = good;
  trailing.push_back(0);
  B badTag = good;
  // The sum is 11: kind at byte 0, view at 1 to 4, name length at 5, the name at 6 to 9, the count
  // at 10, then the first tag.
  badTag[1 + 4 + 1 + 4 + 1] = 9;  // kind, view, name length, "Ping", count: the first tag
  const B cases[] = {
      {},
      {0x00},
      {0xff, 1, 2},
      truncated,
      trailing,
      badTag,
      {6, 1, 0, 0, 0, 4, 'P', 'i', 0x01, 'g', 0},                            // a control character in the name
      {6, 1, 0, 0, 0, 4, 'D', 'a', 't', 'a', 1, 3, 0xff, 0xff, 0xff, 0x7f},  // a huge length
      rt::wire::Encode(rt::wire::Hello{}),                                   // handshake again
      rt::wire::Encode(rt::wire::Create{view, 0, "probe", {}, {}}),          // only a host creates
      rt::wire::Encode(rt::wire::Call{view + 99, "Ping", {NetworkPlayer{3}, 1}}),
  };
  for (const B& packet : cases) raw.SendRaw(packet);
  // Sent last on the same connection, so its arrival proves that the packets before it neither
  // closed nor blocked the connection.
  raw.SendRaw(good);
  StepAll(all);
  EXPECT_EQ(host.Probe()->received, (std::vector<std::string>{"Ping from 3: 3 1"}));
  // Exactly one warning per packet. The expected number follows the table, so a new entry needs no
  // change here, provided it too causes one warning.
  EXPECT_EQ(host.rt.logger().Count(LogLevel::Warning), int(std::size(cases)));
  EXPECT_EQ(host.net().connections().size(), 3u);
}

TEST_F(HubGame, APeerThatNeverProvesItsPasswordIsDroppedAfterTheDeadline) {
  Host(4, "pw");
  nettest::RawPeer raw(hub.Factory());
  std::string error;
  ASSERT_TRUE(raw.transport->Connect("127.0.0.1", kPort, error));
  raw.peer = raw.Poll().at(0).peer;
  raw.Send(rt::wire::Hello{});
  // Only the host is stepped, since the raw peer has no runtime. Twelve steps of one second have
  // to take the host past its handshake deadline.
  for (int i = 0; i < 12; ++i) host.rt.Step(1.0);
  bool dropped = false;
  // The poll may also return earlier handshake traffic, so every event is looked at instead of
  // just the first.
  for (const rt::TransportEvent& e : raw.Poll()) dropped |= e.kind == rt::TransportEvent::Kind::Disconnected;
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(host.rt.logger().Contains(LogLevel::Warning,
                                        "Network: a joining peer did not finish the handshake in time; dropped."));
}

}  // namespace
