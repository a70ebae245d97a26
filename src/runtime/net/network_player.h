// A player handle: the network layer's name for one peer. The host is 0; clients count up from 1 in the
// order they are admitted, and a number is never handed out twice in one session.
#pragma once

#include <fmt/format.h>

#include <cstdint>

namespace rt {

struct NetworkPlayer {
  std::int32_t id = -1;  // -1: no player (not connected)
  bool operator==(const NetworkPlayer&) const = default;
  auto operator<=>(const NetworkPlayer&) const = default;
};

inline constexpr NetworkPlayer kServerPlayer{0};

}  // namespace rt

// Log lines write a player as its number in decimal.
template <>
struct fmt::formatter<rt::NetworkPlayer> : fmt::formatter<std::int32_t> {
  auto format(const rt::NetworkPlayer& p, fmt::format_context& ctx) const {
    return fmt::formatter<std::int32_t>::format(p.id, ctx);
  }
};
