/*
 * Gives a text its level's prefix and routes it. The free functions go through WriteToCurrent to
 * the logger of the thread's current runtime, which keeps the line, echoes it, or does both or
 * neither, as its two switches say. Without a current runtime the line goes to standard error and
 * is captured nowhere.
 */
#include "runtime/log/log.h"

#include <cstdio>

#include "runtime/loop/runtime.h"

namespace rt {

std::string FormatLogLine(LogLevel level, std::string_view text) {
  const char* prefix = level == LogLevel::Info ? "info: " : level == LogLevel::Warning ? "warning: " : "error: ";
  std::string line(prefix);
  line.append(text);
  return line;
}

void Logger::Write(LogLevel level, std::string_view text) {
  // Kept without the prefix, so Contains compares bare texts, and only a match of the whole text
  // counts.
  if (capture_) lines_.push_back({level, std::string(text)});
  if (echo_) {
    const std::string line = FormatLogLine(level, text);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

bool Logger::Contains(LogLevel level, std::string_view text) const {
  for (const LogLine& line : lines_)
    if (line.level == level && line.text == text) return true;
  return false;
}

int Logger::Count(LogLevel level) const {
  int n = 0;
  for (const LogLine& line : lines_) n += line.level == level ? 1 : 0;
  return n;
}

namespace {
void WriteToCurrent(LogLevel level, std::string_view text) {
  if (Runtime* runtime = Runtime::CurrentOrNull()) {
    runtime->logger().Write(level, text);
    return;
  }
  const std::string line = FormatLogLine(level, text);
  std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

namespace Log {
void Info(std::string_view text) { WriteToCurrent(LogLevel::Info, text); }
void Warning(std::string_view text) { WriteToCurrent(LogLevel::Warning, text); }
void Error(std::string_view text) { WriteToCurrent(LogLevel::Error, text); }
void RequestDebugPause() {
  // The count lives in the logger, so without a current runtime there is nothing to add to.
  if (Runtime* runtime = Runtime::CurrentOrNull()) runtime->logger().RequestDebugPause();
}
}  // namespace Log

}  // namespace rt
