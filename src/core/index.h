// Voxel addresses: a voxel inside a chunk, a chunk in the grid of chunks, or a region of chunks.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The six neighbour directions; the same numbers name a chunk's neighbour slots and a block's faces.
enum class Direction : int { up = 0, down = 1, right = 2, left = 3, forward = 4, back = 5 };

// An integer triple. It is a small value type here: copying it costs what a pointer would, and no
// operation changes an existing index, so sharing one (as the original design does) is never observable.
class Index {
 public:
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;

  constexpr Index() = default;
  constexpr Index(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}
  // Truncates each component toward zero (2.9 gives 2, -2.9 gives -2). Values outside 32 bits or not
  // finite give 0 with an error line instead of undefined behaviour.
  explicit Index(glm::vec3 v);

  // "x,y,z" in decimal, no spaces: the key of the chunk registry, the region caches and region file names.
  std::string ToString() const;
  // Parses "x,y,z" (white space around each number allowed, parts after the third ignored). Bad text
  // logs an error and gives no index.
  static std::optional<Index> FromString(std::string_view text);

  bool IsEqual(const std::optional<Index>& other) const { return other && *other == *this; }
  // One step in a direction; a value outside the six directions gives no index.
  std::optional<Index> GetAdjacentIndex(Direction direction) const;
  glm::vec3 ToVector() const { return {float(x), float(y), float(z)}; }

  friend constexpr bool operator==(const Index&, const Index&) = default;
};

struct IndexHash {
  std::size_t operator()(const Index& i) const {
    std::uint64_t h = std::uint32_t(i.x);
    h = h * 0x9E3779B97F4A7C15ull ^ std::uint32_t(i.y);
    h = h * 0x9E3779B97F4A7C15ull ^ std::uint32_t(i.z);
    return std::size_t(h ^ (h >> 29));
  }
};
