// Integer preferences kept in a small JSON file (an object of key -> integer).
//
// Every change is written through at once, atomically, so the file always holds the last value set. A file that
// cannot be read or holds something other than integers is never silently overwritten: its keys read as their
// defaults, and before the first write it is moved aside to "<name>.corrupt" so its bytes stay available.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rt {

class Prefs {
 public:
  explicit Prefs(std::filesystem::path file);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  // A failed write is logged as an error; the value is kept in memory all the same.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  const std::filesystem::path& file() const { return file_; }

 private:
  void Load();
  void LoadValues(std::string_view bytes);
  void Save();
  bool MoveCorruptFileAside();

  std::filesystem::path file_;
  std::map<std::string, int, std::less<>> values_;
  // Set when the file on disk holds something we could not take in whole; cleared once it has been moved aside.
  bool corruptFileOnDisk_ = false;
};

}  // namespace rt
