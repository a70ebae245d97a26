// 128-bit identifiers (RFC 4122). New ones are random (version 4) from the operating system's random
// source; they compare by value and read as 36 lower-case characters, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Guid {
 public:
  constexpr Guid() = default;  // all zero: the "empty" Guid, never one that NewGuid returns
  explicit constexpr Guid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

  // Version 4, variant 1, the other 122 bits from the kernel's random source.
  static Guid NewGuid();
  // The 36-character hyphenated form, in either case; with or without surrounding braces. Nothing otherwise.
  static std::optional<Guid> Parse(std::string_view text);

  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
  int version() const { return bytes_[6] >> 4; }
  bool isEmpty() const { return *this == Guid(); }

  std::string ToString() const;

  auto operator<=>(const Guid&) const = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace rt

template <>
struct std::hash<rt::Guid> {
  std::size_t operator()(const rt::Guid& g) const noexcept;
};
