/*
 * Walks argv once from left to right, matches each argument against the known flags and takes the
 * next argument as the value where a flag needs one. Results gather in a CommandLine, and the
 * first bad argument ends the walk with a message in `error`. A repeated flag replaces its earlier
 * value, except --set, whose values add up in order.
 */
#include "app/command_line.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "runtime/text/parse.h"

namespace {

// `out` is written only when the text parses; its type picks the number type.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const std::optional<T> value = rt::text::ParseWhole<T>(text);
  if (value) out = *value;
  return value.has_value();
}

// A step this small rounds away against a session's time: the game would stand still.
constexpr double kSmallestFrameSeconds = 1e-6;

// The value of a flag that names a file or folder; an empty one would quietly mean "none" or the default.
bool TakePath(std::string_view value, std::filesystem::path& out) {
  if (value.empty()) return false;
  out = std::string(value);
  return true;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error) {
  CommandLine cl;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // Each call consumes an argument: for `--frames 10` it moves i onto the 10, and the loop's own
    // step then passes it. A branch therefore calls it at most once, after testing hasValue.
    auto value = [&]() -> std::string_view { return hasValue ? std::string_view(argv[++i]) : std::string_view(); };
    if (arg == "--headless") {
      cl.headless = true;
    } else if (arg == "--scene") {
      if (!hasValue || !ParseNumber(value(), cl.scene) || cl.scene < 0)
        return error = "--scene takes a scene number", std::nullopt;
    } else if (arg == "--data-dir") {
      if (!hasValue || !TakePath(value(), cl.dataDir)) return error = "--data-dir takes a folder", std::nullopt;
    } else if (arg == "--frames") {
      long long n = 0;
      if (!hasValue || !ParseNumber(value(), n) || n < 0)
        return error = "--frames takes a count of frames", std::nullopt;
      cl.frames = n;
    } else if (arg == "--dt") {
      double dt = 0;
      // Infinity and NaN would both get past the lower bound, so finiteness is tested on its own.
      if (!hasValue || !ParseNumber(value(), dt) || !std::isfinite(dt) || dt < kSmallestFrameSeconds)
        return error = "--dt takes a number of seconds, at least 0.000001", std::nullopt;
      cl.dt = dt;
    } else if (arg == "--screenshot") {
      if (!hasValue || !TakePath(value(), cl.screenshot)) return error = "--screenshot takes a file", std::nullopt;
    } else if (arg == "--input-script") {
      if (!hasValue || !TakePath(value(), cl.inputScript)) return error = "--input-script takes a file", std::nullopt;
    } else if (arg == "--set") {
      if (!hasValue) return error = "--set takes Object/Component.field=value", std::nullopt;
      // Only stored here; whether the text names a real field can be checked once a runtime
      // exists.
      cl.overrides.emplace_back(value());
    } else {
      error = "unknown argument: " + std::string(arg);
      return std::nullopt;
    }
  }
  return cl;
}
