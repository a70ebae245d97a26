// Peers for network tests: each a test runtime with a network service, a listener that records the
// network's events, and a replicable "probe" template whose view answers a few calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/net/network.h"
#include "runtime/scene/asset_store.h"
#include "runtime/testing/test_runtime.h"

namespace nettest {

struct EventRecorder : rt::Component, rt::NetworkEvents {
  std::vector<std::string> events;
  void OnServerInitialized() override { events.push_back("server initialized"); }
  void OnConnectedToServer() override { events.push_back("connected"); }
  void OnPlayerConnected(rt::NetworkPlayer p) override { events.push_back("player connected " + std::to_string(p.id)); }
  void OnPlayerDisconnected(rt::NetworkPlayer p) override {
    events.push_back("player disconnected " + std::to_string(p.id));
  }
  void OnFailedToConnect(rt::NetworkFailure f) override { events.push_back(std::string("failed: ") + rt::Describe(f)); }
  void OnDisconnectedFromServer() override { events.push_back("disconnected"); }
  bool Saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

// What the probe's view received: "name from sender: arguments".
struct ProbeCalls : rt::Component {
  static constexpr std::string_view kTypeName = "ProbeCalls";
  std::vector<std::string> received;
  void OnCreate() override {
    auto* view = GetComponent<rt::NetworkView>();
    view->Bind("Ping", {{rt::wire::ArgKind::Player}, {rt::wire::ArgKind::Int32}}, [this](const rt::RemoteCall& c) {
      received.push_back(fmt::format("Ping from {}: {} {}", c.sender(), c.Player(0), c.Int(1)));
    });
    view->Bind("Data", {{rt::wire::ArgKind::Bytes, 8}}, [this](const rt::RemoteCall& c) {
      received.push_back(fmt::format("Data from {}: {} bytes", c.sender(), c.Bytes(0).size()));
    });
  }
};

struct Peer {
  explicit Peer(rt::TransportFactory transports) {
    rt.AddService(std::make_unique<rt::Network>(rt, std::move(transports)));
    recorder = &rt.CreateObject("listener").AddComponent<EventRecorder>();
    auto probe = std::make_unique<rt::Object>(rt, "probe");
    probe->AddComponent<rt::NetworkView>();
    probe->AddComponent<ProbeCalls>();
    rt.assets().AddTemplate("probe", std::move(probe));
  }
  rt::Network& net() { return *rt::Network::Of(rt); }
  ProbeCalls* Probe() { return rt.FindObjectOfType<ProbeCalls>(); }
  const rt::Object& ProbeTemplate() { return *rt.assets().Template("probe"); }

  rt::TestRuntime rt;
  EventRecorder* recorder = nullptr;
};

// A raw connection that goes through the handshake by hand and then sends whatever a test wants.
struct RawPeer {
  explicit RawPeer(rt::TransportFactory transports) : transport(transports()) {}
  std::vector<rt::TransportEvent> Poll() {
    std::vector<rt::TransportEvent> events;
    transport->Poll(events);
    return events;
  }
  void Send(const rt::wire::Message& m) { SendRaw(rt::wire::Encode(m)); }
  void SendRaw(const rt::wire::Bytes& bytes) {
    transport->Send(peer, bytes);
    transport->Flush();
  }
  std::unique_ptr<rt::Transport> transport;
  rt::PeerId peer = 0;
};

// Steps every peer one frame, `frames` times.
inline void StepAll(const std::vector<Peer*>& peers, int frames = 1) {
  for (int i = 0; i < frames; ++i)
    for (Peer* p : peers) p->rt.Step(1.0 / 60.0);
}

}  // namespace nettest
