/*
 * Converts indices from float vectors, to and from text, and steps them to a neighbour. Both
 * fallible conversions log an error but fail differently: a bad float component becomes 0 and the
 * index is still built, while bad text gives no index at all.
 */
#include "core/index.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "runtime/log/log.h"
#include "runtime/text/parse.h"

namespace {

// The upper test is >= because 2147483647 has no exact float and would round up to 2147483648,
// already one too many. The lower bound is exact and valid, so it is let through.
std::int32_t TruncateToInt32(float v) {
  // Truncation of a value outside the 32-bit range is undefined behaviour in C++; refuse it.
  if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) {
    rt::Log::Error("Voxaria: Index: position component out of range: {:f}", v);
    return 0;
  }
  return static_cast<std::int32_t>(v);
}

}  // namespace

Index::Index(glm::vec3 v) : x(TruncateToInt32(v.x)), y(TruncateToInt32(v.y)), z(TruncateToInt32(v.z)) {}

// Written into a buffer and made a string once: chunk keys are made for every look-up of a chunk. A
// 32-bit integer takes at most 11 characters ("-2147483648").
std::string Index::ToString() const {
  constexpr int kLongest = 11;
  // Three numbers and two commas, 35 characters at most. No terminator is needed, as the string is
  // built from the pointer range.
  char text[3 * kLongest + 2];
  char* at = std::to_chars(text, text + kLongest, x).ptr;
  *at = ',';
  at = std::to_chars(at + 1, at + 1 + kLongest, y).ptr;
  *at = ',';
  at = std::to_chars(at + 1, at + 1 + kLongest, z).ptr;
  return std::string(text, at);
}

std::optional<Index> Index::FromString(std::string_view text) {
  std::int32_t parts[3] = {};
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',', start);
    const bool last = comma == std::string_view::npos;
    // Too few parts: npos in start makes the value empty below. For "4,5" the second pass finds no
    // comma, so the text is refused even though 5 would parse.
    if (last && i < 2) start = std::string_view::npos;
    const std::optional<std::int32_t> value =
        start == std::string_view::npos
            ? std::nullopt
            : rt::text::ParseDecimalInt32(text.substr(start, last ? text.npos : comma - start));
    if (!value) {
      rt::Log::Error("Voxaria: Index.FromString: Invalid format. String must be in \"x,y,z\" format.");
      return std::nullopt;
    }
    parts[i] = *value;
    start = last ? std::string_view::npos : comma + 1;
  }
  return Index(parts[0], parts[1], parts[2]);
}

std::optional<Index> Index::GetAdjacentIndex(Direction direction) const {
  switch (direction) {
    case Direction::up:
      return Index(x, y + 1, z);
    case Direction::down:
      return Index(x, y - 1, z);
    case Direction::right:
      return Index(x + 1, y, z);
    case Direction::left:
      return Index(x - 1, y, z);
    case Direction::forward:
      return Index(x, y, z + 1);
    case Direction::back:
      return Index(x, y, z - 1);
  }
  // Reached when a number outside 0 to 5 was cast to Direction.
  return std::nullopt;
}
