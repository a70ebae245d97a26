// The messages peers exchange, and their byte form.
//
// Every message is one transport packet: a kind byte, then its fields, little endian, nothing after them.
//   Hello      magic "VXNT" (u32), version (u16)                  client -> host, first thing after connecting
//   Challenge  password required (u8), nonce (32 bytes)           host -> client
//   Response   proof (32 bytes: keyed hash of the nonce)          client -> host
//   Welcome    your player (i32)                                  host -> client, once admitted
//   Refuse     reason (u8)                                        host -> client, before it disconnects
//   Call       view (u32), name (u8 length + text), argument count (u8), arguments
//   Create     view (u32), group (i32), template (u8 length + text), position (3 f32), rotation (4 f32)
// An argument is a tag byte and its value: 1 int32 (4 bytes), 2 player (i32), 3 bytes (u32 length + data).
//
// DecodeMessage reads with bounds checks only: a truncated, oversized or trailing-garbage packet, an unknown
// kind or tag, and a text that is not plain printable ASCII give an error instead of a message. Whether a
// call's arguments fit what its receiver expects is checked against the call's schema (CheckCallArguments).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "runtime/net/network_player.h"

namespace rt::wire {

inline constexpr std::uint32_t kMagic = 0x544E5856;  // "VXNT" read little endian
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::size_t kNonceBytes = 32;
inline constexpr std::size_t kProofBytes = 32;
inline constexpr std::size_t kMaxNameLength = 64;
inline constexpr std::size_t kMaxArguments = 16;
// No message is larger: the biggest is a chunk's data (4 bytes a voxel at worst, 64³ voxels).
inline constexpr std::size_t kMaxMessageBytes = std::size_t(1) << 20;

enum class Kind : std::uint8_t {
  Hello = 1,
  Challenge = 2,
  Response = 3,
  Welcome = 4,
  Refuse = 5,
  Call = 6,
  Create = 7
};
enum class RefuseReason : std::uint8_t { WrongPassword = 1, ServerFull = 2, BadHandshake = 3 };
enum class ArgKind : std::uint8_t { Int32 = 1, Player = 2, Bytes = 3 };

using Bytes = std::vector<std::uint8_t>;
using Argument = std::variant<std::int32_t, NetworkPlayer, Bytes>;

struct Hello {
  std::uint32_t magic = kMagic;
  std::uint16_t version = kVersion;
};
struct Challenge {
  bool passwordRequired = false;
  std::array<std::uint8_t, kNonceBytes> nonce{};
};
struct Response {
  std::array<std::uint8_t, kProofBytes> proof{};
};
struct Welcome {
  NetworkPlayer player;
};
struct Refuse {
  RefuseReason reason = RefuseReason::BadHandshake;
};
struct Call {
  std::uint32_t view = 0;
  std::string name;
  std::vector<Argument> arguments;
};
struct Create {
  std::uint32_t view = 0;
  std::int32_t group = 0;
  std::string templateName;
  std::array<float, 3> position{};
  std::array<float, 4> rotation{1, 0, 0, 0};  // w, x, y, z
};
using Message = std::variant<Hello, Challenge, Response, Welcome, Refuse, Call, Create>;

Bytes Encode(const Message& message);
// The message, or none with `error` saying what was wrong.
std::optional<Message> DecodeMessage(std::span<const std::uint8_t> packet, std::string& error);

// What a receiver expects of one argument; a byte argument's length limit.
struct ArgSpec {
  ArgKind kind = ArgKind::Int32;
  std::size_t maxBytes = 0;
};
using CallSchema = std::vector<ArgSpec>;
// True when the arguments match the schema in number, kinds and limits; otherwise `error` says why.
bool CheckCallArguments(const std::vector<Argument>& arguments, const CallSchema& schema, std::string& error);

}  // namespace rt::wire
