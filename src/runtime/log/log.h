// The game's log: three levels, a debugging-pause request and an optional capture for tests.
//
// Game code writes through the free functions rt::Log::Info/Warning/Error. They go to the logger of the
// runtime that is current on this thread (see Runtime::Current), or straight to standard error when no
// runtime exists, so a line is never lost.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Logger {
 public:
  void Write(LogLevel level, std::string_view text);

  // Tests keep every line to assert the exact texts; the program only echoes them.
  void SetCapture(bool on) { capture_ = on; }
  void SetEcho(bool on) { echo_ = on; }
  const std::vector<LogLine>& Lines() const { return lines_; }
  void ClearLines() { lines_.clear(); }
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level) const;

  // A start-up configuration error asks the engine to pause for inspection. The program reports it;
  // nothing stops, since there is no editor to pause into.
  void RequestDebugPause() { ++debugPauseRequests_; }
  int DebugPauseRequests() const { return debugPauseRequests_; }

 private:
  bool capture_ = false;
  bool echo_ = true;
  int debugPauseRequests_ = 0;
  std::vector<LogLine> lines_;
};

// "info: TEXT", "warning: TEXT" or "error: TEXT": the form the program writes to standard error.
std::string FormatLogLine(LogLevel level, std::string_view text);

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void RequestDebugPause();

// With arguments the text is a fmt format string, checked at compile time:
// Log::Error("Voxaria: Chunk {} has no voxels.", index).
template <typename T, typename... Rest>
void Info(fmt::format_string<T, Rest...> format, T&& first, Rest&&... rest) {
  Info(std::string_view(fmt::format(format, std::forward<T>(first), std::forward<Rest>(rest)...)));
}
template <typename T, typename... Rest>
void Warning(fmt::format_string<T, Rest...> format, T&& first, Rest&&... rest) {
  Warning(std::string_view(fmt::format(format, std::forward<T>(first), std::forward<Rest>(rest)...)));
}
template <typename T, typename... Rest>
void Error(fmt::format_string<T, Rest...> format, T&& first, Rest&&... rest) {
  Error(std::string_view(fmt::format(format, std::forward<T>(first), std::forward<Rest>(rest)...)));
}
}  // namespace Log

}  // namespace rt
