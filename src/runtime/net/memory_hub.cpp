/*
 * Passes packets between transports of one process through shared state instead of sockets. A
 * sending transport looks up the link from its own endpoint and peer number and puts the event
 * straight into the inbox at the other end, where the next poll collects it. Hub and transports
 * share ownership of the state, so a transport still works after the hub is gone. One mutex guards
 * it all: the public methods lock it, and the state's own helpers expect it to be held.
 */
#include "runtime/net/memory_hub.h"

#include <algorithm>

#include "runtime/net/wire.h"

namespace rt {

struct MemoryHub::State {
  struct Endpoint {
    std::deque<TransportEvent> inbox;
    std::uint16_t port = 0;  // 0: not listening
    int maxPeers = 0;
    PeerId nextPeer = 1;
  };
  struct Link {
    int endpoint;
    PeerId peer;
    auto operator<=>(const Link&) const = default;
  };

  std::mutex mutex;
  int nextEndpoint = 1;
  std::map<int, Endpoint> endpoints;
  // When endpoint 1 connects to host 2, the entries may be {1,1} -> {2,3} and {2,3} -> {1,1}; they
  // are added and erased together.
  std::map<Link, Link> links;  // both directions
  std::size_t packets = 0;
  std::map<std::string, std::size_t, std::less<>> calls;
  bool keep = false;
  std::vector<std::vector<std::uint8_t>> log;  // every packet while keep is on, for SawBytes

  // Counts only entries whose near side is this endpoint, so a connection counts once for each
  // end. A host with maxPeers 2 and two clients gets 2 here, and Connect turns a third away.
  int CountLinks(int endpoint) const {
    return int(std::count_if(links.begin(), links.end(), [&](const auto& l) { return l.first.endpoint == endpoint; }));
  }
  Endpoint* Listener(std::uint16_t port) {
    for (auto& [id, e] : endpoints)
      if (e.port == port) return &e;
    return nullptr;
  }
  // Gives 0 for a null or unknown endpoint; no endpoint has that id, since they start at 1.
  int IdOf(const Endpoint* e) const {
    for (const auto& [id, other] : endpoints)
      if (&other == e) return id;
    return 0;
  }
  // Closes one link; the far side hears of it, and the near side too when asked.
  void Drop(Link near, bool tellNear) {
    const auto it = links.find(near);
    if (it == links.end()) return;
    // Copied, because erasing the entry ends the life of what the iterator points at.
    const Link far = it->second;
    links.erase(near);
    links.erase(far);
    if (auto e = endpoints.find(far.endpoint); e != endpoints.end())
      e->second.inbox.push_back({TransportEvent::Kind::Disconnected, far.peer, {}});
    if (tellNear)
      if (auto e = endpoints.find(near.endpoint); e != endpoints.end())
        e->second.inbox.push_back({TransportEvent::Kind::Disconnected, near.peer, {}});
  }
  // Only packets marked as calls are decoded; one that does not decode still counts as a packet.
  void Count(std::span<const std::uint8_t> packet) {
    ++packets;
    if (keep) log.emplace_back(packet.begin(), packet.end());
    std::string error;
    if (packet.empty() || packet[0] != std::uint8_t(wire::Kind::Call)) return;
    if (auto m = wire::DecodeMessage(packet, error))
      if (const auto* call = std::get_if<wire::Call>(&*m)) ++calls[call->name];
  }
};

class MemoryTransport final : public Transport {
 public:
  explicit MemoryTransport(std::shared_ptr<MemoryHub::State> state) : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    id_ = state_->nextEndpoint++;
    state_->endpoints[id_];
  }
  ~MemoryTransport() override {
    std::lock_guard lock(state_->mutex);
    // Collected first, because Drop erases from the map being walked.
    std::vector<MemoryHub::State::Link> mine;
    for (const auto& [near, far] : state_->links)
      if (near.endpoint == id_) mine.push_back(near);
    for (const auto& near : mine) state_->Drop(near, false);
    state_->endpoints.erase(id_);
  }

  bool Listen(std::uint16_t port, int maxPeers, std::string& error) override {
    std::lock_guard lock(state_->mutex);
    // Port 0 marks an endpoint that is not listening, so nobody can listen on it.
    if (port == 0 || state_->Listener(port)) {
      error = fmt::format("port {} is not free", port);
      return false;
    }
    auto& me = state_->endpoints[id_];
    me.port = port;
    me.maxPeers = maxPeers;
    return true;
  }

  bool Connect(const std::string& /*address*/, std::uint16_t port, std::string& /*error*/) override {
    std::lock_guard lock(state_->mutex);
    auto& me = state_->endpoints[id_];
    // The number is taken even when the attempt fails, so that the Disconnected event has a peer
    // to name.
    const PeerId mine = me.nextPeer++;
    MemoryHub::State::Endpoint* host = state_->Listener(port);
    const int hostId = state_->IdOf(host);
    // Like a UDP transport: nobody listening, or no free slot, and the attempt simply fails.
    if (!host || hostId == id_ || state_->CountLinks(hostId) >= host->maxPeers) {
      me.inbox.push_back({TransportEvent::Kind::Disconnected, mine, {}});
      return true;
    }
    const PeerId theirs = host->nextPeer++;
    state_->links[{id_, mine}] = {hostId, theirs};
    state_->links[{hostId, theirs}] = {id_, mine};
    me.inbox.push_back({TransportEvent::Kind::Connected, mine, {}});
    host->inbox.push_back({TransportEvent::Kind::Connected, theirs, {}});
    return true;
  }

  void Send(PeerId peer, std::span<const std::uint8_t> packet) override {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->links.find({id_, peer});
    // For an unknown or dropped peer the packet vanishes and is not counted.
    if (it == state_->links.end()) return;
    state_->Count(packet);
    state_->endpoints[it->second.endpoint].inbox.push_back(
        {TransportEvent::Kind::Received, it->second.peer, {packet.begin(), packet.end()}});
  }

  void Disconnect(PeerId peer) override {
    std::lock_guard lock(state_->mutex);
    state_->Drop({id_, peer}, false);
  }

  void Poll(std::vector<TransportEvent>& events) override {
    std::lock_guard lock(state_->mutex);
    auto& inbox = state_->endpoints[id_].inbox;
    while (!inbox.empty()) {
      events.push_back(std::move(inbox.front()));
      inbox.pop_front();
    }
  }

  // Send has already put the packet into the receiver's inbox.
  void Flush() override {}

 private:
  std::shared_ptr<MemoryHub::State> state_;
  int id_ = 0;
};

MemoryHub::MemoryHub() : state_(std::make_shared<State>()) {}
MemoryHub::~MemoryHub() = default;

TransportFactory MemoryHub::Factory() {
  return [state = state_] { return std::make_unique<MemoryTransport>(state); };
}

std::size_t MemoryHub::PacketsSent() const {
  std::lock_guard lock(state_->mutex);
  return state_->packets;
}

std::size_t MemoryHub::CallsNamed(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const auto it = state_->calls.find(name);
  return it == state_->calls.end() ? 0 : it->second;
}

void MemoryHub::KeepPackets() {
  std::lock_guard lock(state_->mutex);
  state_->keep = true;
}

bool MemoryHub::SawBytes(std::string_view needle) const {
  std::lock_guard lock(state_->mutex);
  // A match must lie within one packet. An empty needle matches any packet that is not empty.
  for (const auto& packet : state_->log)
    if (std::search(packet.begin(), packet.end(), needle.begin(), needle.end()) != packet.end()) return true;
  return false;
}

// Both sides are told, unlike in Disconnect. The listener keeps its port, so new connections
// remain possible. With nobody on the port, host is 0 and no link matches.
void MemoryHub::Sever(std::uint16_t port) {
  std::lock_guard lock(state_->mutex);
  const int host = state_->IdOf(state_->Listener(port));
  std::vector<State::Link> doomed;
  for (const auto& [near, far] : state_->links)
    if (near.endpoint == host) doomed.push_back(near);
  for (const auto& near : doomed) state_->Drop(near, true);
}

}  // namespace rt
