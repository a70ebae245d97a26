#include "core/index.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "runtime/log/log.h"

namespace {

std::int32_t TruncateToInt32(float v) {
  // Truncation of a value outside the 32-bit range is undefined behaviour in C++; refuse it.
  if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) {
    rt::Log::Error("Voxaria: Index: position component out of range: " + std::to_string(v));
    return 0;
  }
  return static_cast<std::int32_t>(v);
}

std::string_view Trim(std::string_view s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<std::int32_t> ParseInt32(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

Index::Index(glm::vec3 v) : x(TruncateToInt32(v.x)), y(TruncateToInt32(v.y)), z(TruncateToInt32(v.z)) {}

std::string Index::ToString() const {
  std::string text = std::to_string(x);
  text += ',';
  text += std::to_string(y);
  text += ',';
  text += std::to_string(z);
  return text;
}

std::optional<Index> Index::FromString(std::string_view text) {
  std::int32_t parts[3] = {};
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',', start);
    const bool last = comma == std::string_view::npos;
    if (last && i < 2) start = std::string_view::npos;
    const std::optional<std::int32_t> value =
        start == std::string_view::npos ? std::nullopt : ParseInt32(text.substr(start, last ? text.npos : comma - start));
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
    case Direction::up: return Index(x, y + 1, z);
    case Direction::down: return Index(x, y - 1, z);
    case Direction::right: return Index(x + 1, y, z);
    case Direction::left: return Index(x - 1, y, z);
    case Direction::forward: return Index(x, y, z + 1);
    case Direction::back: return Index(x, y, z - 1);
  }
  return std::nullopt;
}
