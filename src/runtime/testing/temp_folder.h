// A fresh, empty folder under the system's temporary folder, removed with everything in it when the
// object goes. Tests and benchmarks take their data folders and scratch files from it.
#pragma once

#include <filesystem>
#include <string>

namespace rt {

class TempFolder {
 public:
  // Throws std::runtime_error when no folder can be made: nothing could run without it.
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace rt
