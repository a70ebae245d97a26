// The fuzz targets link only the codecs, not the runtime; the few log lines those codecs can write go
// straight to standard error in the program's own format.
#include <cstdio>
#include <string>

#include "runtime/log/log.h"

namespace rt {

namespace {
void WriteLine(LogLevel level, std::string_view text) {
  const std::string line = FormatLogLine(level, text);
  std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

std::string FormatLogLine(LogLevel level, std::string_view text) {
  const char* prefix = level == LogLevel::Info ? "info: " : level == LogLevel::Warning ? "warning: " : "error: ";
  return std::string(prefix).append(text);
}

namespace Log {
void Info(std::string_view text) { WriteLine(LogLevel::Info, text); }
void Warning(std::string_view text) { WriteLine(LogLevel::Warning, text); }
void Error(std::string_view text) { WriteLine(LogLevel::Error, text); }
void RequestDebugPause() {}
}  // namespace Log

}  // namespace rt
