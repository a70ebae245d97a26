// What the network service needs of a transport: peers that connect and disconnect, and packets delivered
// reliably and in order on one channel. The ENet backend carries them over UDP; the in-memory hub carries
// them between runtimes of one process, for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rt {

using PeerId = std::uint32_t;  // the transport's own name for a connection; never reused by one transport

struct TransportEvent {
  enum class Kind { Connected, Disconnected, Received };
  Kind kind = Kind::Received;
  PeerId peer = 0;
  std::vector<std::uint8_t> data;  // Received only
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Opens a listening endpoint for up to `maxPeers` connections. False (and `error` says why) when it cannot.
  virtual bool Listen(std::uint16_t port, int maxPeers, std::string& error) = 0;
  // Starts connecting; Connected or Disconnected follows from Poll.
  virtual bool Connect(const std::string& address, std::uint16_t port, std::string& error) = 0;
  virtual void Send(PeerId peer, std::span<const std::uint8_t> packet) = 0;
  // Closes a connection once what was sent to it has gone out; Poll reports no event for it afterwards.
  virtual void Disconnect(PeerId peer) = 0;
  // Everything that happened since the last poll, in order.
  virtual void Poll(std::vector<TransportEvent>& events) = 0;
  // Sends what is queued now rather than at the next poll.
  virtual void Flush() = 0;
};

using TransportFactory = std::function<std::unique_ptr<Transport>()>;

}  // namespace rt
