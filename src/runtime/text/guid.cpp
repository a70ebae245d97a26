/*
 * Makes, reads and writes 128-bit identifiers held as 16 bytes in the order their hex digits are
 * printed. Parse and ToString mirror each other, except that Parse also takes upper case and
 * braces, which ToString never writes.
 */
#include "runtime/text/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace rt {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
// Where the hyphens stand in the text form.
constexpr bool IsHyphenAt(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

void FillFromKernel(std::uint8_t* out, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    // The kernel may deliver fewer bytes than asked for, so the loop continues behind those
    // already filled; a call interrupted by a signal is repeated.
    const ssize_t got = getrandom(out + filled, size - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // No random source means no unique identifiers: nothing sensible can go on from here.
      throw std::runtime_error(std::string("no random source for a new Guid: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
}

// The value 0 to 15 of a hex digit in either case, or -1, which Parse takes as a reason to refuse
// the whole text.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Guid Guid::NewGuid() {
  std::array<std::uint8_t, 16> bytes{};
  FillFromKernel(bytes.data(), bytes.size());
  // Keeps the low four random bits and sets the high four: 0xAB becomes 0x4B. Byte 8 below keeps
  // six bits, so 0xFF becomes 0xBF.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
  return Guid(bytes);
}

std::optional<Guid> Guid::Parse(std::string_view text) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return std::nullopt;
  std::array<std::uint8_t, 16> bytes{};
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHyphenAt(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int v = HexValue(text[i]);
    if (v < 0) return std::nullopt;
    // Two digits make a byte, the high half first: "4f" stores 0x40, then ORs in 0x0F. Exactly 32
    // digits remain after the four hyphens, so the index ends at 15.
    bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 ? v : v << 4));
    ++nibble;
  }
  return Guid(bytes);
}

std::string Guid::ToString() const {
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Counted in bytes, not characters: before bytes 4, 6, 8 and 10 is text position 8, 13, 18 and
    // 23.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHexDigits[bytes_[i] >> 4];
    text += kHexDigits[bytes_[i] & 0x0F];
  }
  return text;
}

}  // namespace rt

std::size_t std::hash<rt::Guid>::operator()(const rt::Guid& g) const noexcept {
  // The bits are random already: folding the two halves is as good as any mixing.
  std::uint64_t lo = 0, hi = 0;
  std::memcpy(&lo, g.bytes().data(), 8);
  std::memcpy(&hi, g.bytes().data() + 8, 8);
  // A plain XOR would give 0 for any two equal halves and the same hash for swapped ones; the
  // multiplier breaks that symmetry.
  return static_cast<std::size_t>(lo ^ (hi * 0x9E3779B97F4A7C15ull));
}
