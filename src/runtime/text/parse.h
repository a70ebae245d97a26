// Numbers read from text the game did not write itself: files, scripts, the command line. A number is
// taken only when the whole text is one, so "12abc" or "1e999" never half-succeeds.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rt::text {

// Without the white space (space, tab, line ends, form feed, vertical tab) at either end.
inline std::string_view TrimWhiteSpace(std::string_view s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// All of `word` as a T in the C locale's form (a leading '-' only where T is signed); nothing when any
// character is left over, the text is empty or the value does not fit.
template <class T>
std::optional<T> ParseWhole(std::string_view word) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// A signed 32-bit decimal integer as people write it: white space around it and a '+' allowed.
inline std::optional<std::int32_t> ParseDecimalInt32(std::string_view text) {
  text = TrimWhiteSpace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return ParseWhole<std::int32_t>(text);
}

}  // namespace rt::text
