// An in-memory network for tests: several runtimes of one process listen and connect on "ports" of one
// hub, and packets pass between them reliably and in order, delivered when the receiver polls.
//
//   rt::MemoryHub hub;
//   host.AddService(std::make_unique<rt::Network>(host, hub.Factory()));
//   client.AddService(std::make_unique<rt::Network>(client, hub.Factory()));
//
// The hub counts every packet by its first byte (the message kind), so tests can check what went over it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "runtime/net/transport.h"

namespace rt {

class MemoryTransport;

class MemoryHub {
 public:
  MemoryHub();
  ~MemoryHub();
  MemoryHub(const MemoryHub&) = delete;
  MemoryHub& operator=(const MemoryHub&) = delete;

  TransportFactory Factory();
  // Packets sent through the hub so far, and those that named a remote call of this name.
  std::size_t PacketsSent() const;
  std::size_t CallsNamed(std::string_view name) const;
  // From now on keep a copy of every packet, and whether any kept packet holds these bytes anywhere
  // (to check that a secret never travels).
  void KeepPackets();
  bool SawBytes(std::string_view needle) const;
  // Drops every connection to and from `port` at once, as if the host vanished from the network.
  void Sever(std::uint16_t port);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace rt
