/*
 * Carries packets over UDP through one ENet host, which either listens or makes a single outgoing
 * connection. Callers know a peer by a number, which is kept in the ENet peer's data pointer for
 * events coming in and in a map for packets going out. Sending only queues; polling runs ENet,
 * turns its events into transport events and numbers new incoming peers. A null data pointer marks
 * a peer without a number, so the pointer and the map must change together.
 */
#include "runtime/net/enet_transport.h"

#include <enet/enet.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace rt {

namespace {

// ENet wants one initialisation per process; it is cheap and stays for the process's life.
bool InitialiseEnetOnce() {
  static const bool ok = [] {
    if (enet_initialize() != 0) return false;
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ok;
}

class EnetTransport final : public Transport {
 public:
  explicit EnetTransport(EnetOptions options) : options_(options) {}
  ~EnetTransport() override {
    if (!host_) return;
    // Tell the peers at once rather than let them wait for a timeout.
    for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
  }

  bool Listen(std::uint16_t port, int maxPeers, std::string& error) override {
    if (!Ready(error)) return false;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // ENet allows at most 4095 peers, so the count is clamped: 0 becomes 1 and 5000 becomes 4095.
    // There is one channel, and 0 for both bandwidths means no limit.
    host_ = enet_host_create(&address, std::size_t(std::clamp(maxPeers, 1, 4095)), 1, 0, 0);
    if (!host_) {
      error = fmt::format("cannot listen on UDP port {}", port);
      return false;
    }
    host_->maximumPacketSize = options_.maxPacketBytes;
    return true;
  }

  // True means only that the attempt has begun; Poll later reports Connected, or Disconnected when
  // the host does not answer.
  bool Connect(const std::string& addressText, std::uint16_t port, std::string& error) override {
    if (!Ready(error)) return false;
    ENetAddress address{};
    if (enet_address_set_host(&address, addressText.c_str()) != 0) {
      error = fmt::format("the address \"{}\" cannot be resolved", addressText);
      return false;
    }
    address.port = port;
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!host_) {
      error = "cannot open a UDP socket";
      return false;
    }
    host_->maximumPacketSize = options_.maxPacketBytes;
    ENetPeer* peer = enet_host_connect(host_, &address, 1, 0);
    if (!peer) {
      error = "no connection slot";
      return false;
    }
    Adopt(peer);
    return true;
  }

  void Send(PeerId id, std::span<const std::uint8_t> packet) override {
    const auto it = peers_.find(id);
    if (it == peers_.end()) return;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet owns the packet once it is queued; when queueing fails it is still ours to free.
    if (p && enet_peer_send(it->second, 0, p) != 0) enet_packet_destroy(p);
  }

  void Disconnect(PeerId id) override {
    const auto it = peers_.find(id);
    if (it == peers_.end()) return;
    // Packets queued earlier, such as a refusal, still go out before the connection closes.
    // Clearing data makes Take ignore whatever this peer still brings.
    enet_peer_disconnect_later(it->second, 0);
    it->second->data = nullptr;
    peers_.erase(it);
  }

  void Poll(std::vector<TransportEvent>& events) override {
    if (!host_) return;
    ENetEvent event;
    while (enet_host_service(host_, &event, 0) > 0) Take(event, events);
  }

  void Flush() override {
    if (host_) enet_host_flush(host_);
  }

 private:
  bool Ready(std::string& error) {
    if (host_) {
      error = "the transport is open already";
      return false;
    }
    if (!InitialiseEnetOnce()) {
      error = "ENet cannot be initialised";
      return false;
    }
    return true;
  }

  PeerId Adopt(ENetPeer* peer) {
    // Numbers count up from 1, because 0 would be stored as a null pointer, which means no id.
    const PeerId id = nextPeer_++;
    peer->data = reinterpret_cast<void*>(std::uintptr_t(id));
    peers_[id] = peer;
    // The 0 keeps ENet's own default for its retry limit.
    enet_peer_timeout(peer, 0, options_.timeoutMinimumMs, options_.timeoutMaximumMs);
    return id;
  }

  static PeerId IdOf(const ENetPeer* peer) { return PeerId(reinterpret_cast<std::uintptr_t>(peer->data)); }

  void Take(ENetEvent& event, std::vector<TransportEvent>& events) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        // A peer we connected to already has its id; one that connected to us gets one now.
        const PeerId id = event.peer->data ? IdOf(event.peer) : Adopt(event.peer);
        events.push_back({TransportEvent::Kind::Connected, id, {}});
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT:
        // A peer we dropped ourselves has no id any more and is not reported.
        if (event.peer->data) {
          const PeerId id = IdOf(event.peer);
          peers_.erase(id);
          // ENet reuses the slot for a later connection; a number left here would make Take treat
          // the newcomer as the old peer.
          event.peer->data = nullptr;
          events.push_back({TransportEvent::Kind::Disconnected, id, {}});
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (event.peer->data)
          events.push_back({TransportEvent::Kind::Received,
                            IdOf(event.peer),
                            {event.packet->data, event.packet->data + event.packet->dataLength}});
        // ENet hands the packet over to us, so it is freed even when the peer has no id; the bytes
        // were copied first.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }

  EnetOptions options_;
  ENetHost* host_ = nullptr;
  PeerId nextPeer_ = 1;
  std::unordered_map<PeerId, ENetPeer*> peers_;
};

}  // namespace

TransportFactory EnetTransportFactory(EnetOptions options) {
  return [options] { return std::make_unique<EnetTransport>(options); };
}

}  // namespace rt
