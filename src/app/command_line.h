// The program's command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  int scene = 2;  // the splash
  std::filesystem::path dataDir;
  bool headless = false;
  std::optional<long long> frames;
  std::optional<double> dt;
  std::filesystem::path screenshot;
  std::filesystem::path inputScript;
  std::vector<std::string> overrides;
};

// Parses argv; on a bad argument returns nothing and fills `error`.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error);
