// Four 16-bit units (units of a chunk data string, or voxel ids) in one 64-bit word.
//
// Chunk strings and region files are long, and most questions about them are "does any unit here differ
// or stand out": asking them four units at a time is several times faster than unit by unit. Each lane
// test treats the four lanes alike, so the byte order of the machine only matters where a lane is turned
// back into a position (FirstMarkedLane, WithoutFirstMarkedLane).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Voxaria::lanes {

constexpr std::uint64_t kOnes = 0x0001000100010001ull;  // 1 in every lane; times a unit, four of it
constexpr std::uint64_t kTops = 0x8000800080008000ull;  // the top bit of every lane: a lane's mark

// Four units from memory, the first at the lowest address.
template <typename Unit>
std::uint64_t LoadFour(const Unit* units) {
  static_assert(sizeof(Unit) == 2);
  std::uint64_t word = 0;
  std::memcpy(&word, units, sizeof word);
  return word;
}

// The mark of every lane that is not zero, and nothing else; no lane carries into the next.
constexpr std::uint64_t NonZeroLanes(std::uint64_t word) { return (((word & ~kTops) + ~kTops) | word) & kTops; }

constexpr std::uint64_t ZeroLanes(std::uint64_t word) { return ~NonZeroLanes(word) & kTops; }

// How many lanes are marked.
constexpr std::size_t CountMarkedLanes(std::uint64_t marks) { return std::size_t((((marks >> 15) * kOnes) >> 48) & 7); }

// Position in memory (0 to 3) of the first marked lane; marks must not be 0.
inline std::size_t FirstMarkedLane(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) return std::size_t(std::countr_zero(marks)) / 16;
  return std::size_t(std::countl_zero(marks)) / 16;
}

// The marks without the one FirstMarkedLane names.
inline std::uint64_t WithoutFirstMarkedLane(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) return marks & (marks - 1);
  return marks & ~((1ull << 63) >> std::countl_zero(marks));
}

}  // namespace Voxaria::lanes
