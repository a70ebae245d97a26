// The UDP transport, on ENet: one reliable, ordered channel per connection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/net/transport.h"

namespace rt {

struct EnetOptions {
  // How long a silent peer may go before it counts as gone (ENet's timeout limits, milliseconds).
  std::uint32_t timeoutMinimumMs = 5000;
  std::uint32_t timeoutMaximumMs = 15000;
  // Larger packets are refused by ENet itself before they are put together.
  std::size_t maxPacketBytes = (std::size_t(1) << 20) + 1024;
};

TransportFactory EnetTransportFactory(EnetOptions options = {});

}  // namespace rt
