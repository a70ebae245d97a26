/*
 * Loads integers from a JSON file into a sorted map and rewrites the whole file when a value is
 * set or removed. The constructor reads the file once; lookups then use the map alone. Whatever
 * loading cannot take in raises corruptFileOnDisk_, and the next Save renames the old file before
 * it writes a new one.
 */
#include "runtime/prefs/prefs.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "runtime/files/files.h"
#include "runtime/log/log.h"

namespace rt {

namespace {

using Json = nlohmann::json;

// A handful of integers; a file far past this was not written by the game.
constexpr std::uint64_t kMaxPrefsFileBytes = 1 << 20;

std::optional<int> AsInt(const Json& value) {
  // The unsigned test comes first because is_number_integer is true for unsigned values too.
  // 3000000000 is over the int maximum and gives nullopt, -5 takes the second branch, and 1.0 is
  // stored as a float and gives nullopt.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(n);
  }
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(n);
  }
  return std::nullopt;
}

// The first of "<name>.corrupt", "<name>.corrupt.1", ... that does not exist yet, so an earlier set-aside copy
// is never replaced by a later one.
std::filesystem::path FreeCorruptName(const std::filesystem::path& file) {
  std::filesystem::path candidate = file;
  candidate += ".corrupt";
  for (int n = 1; files::Exists(candidate); ++n) {
    // Restarts from the plain name so suffixes do not pile up: with prefs.json.corrupt taken, the
    // next try is prefs.json.corrupt.1.
    candidate = file;
    candidate += ".corrupt." + std::to_string(n);
  }
  return candidate;
}

}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) { Load(); }

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
  const auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  Save();
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  // An absent key causes no write, so an unusable file also stays where it is.
  if (it == values_.end()) return;
  values_.erase(it);
  Save();
}

void Prefs::Load() {
  const files::ReadResult read = files::ReadWholeFile(file_, kMaxPrefsFileBytes);
  // No file means nothing to preserve, so the flag stays clear and the map stays empty.
  if (read.status == files::ReadStatus::Missing) return;
  if (read.status == files::ReadStatus::Unreadable) {
    Log::Warning("Prefs: {}; using defaults", read.error);
    corruptFileOnDisk_ = true;
    return;
  }
  LoadValues(read.bytes);
}

void Prefs::LoadValues(std::string_view bytes) {
  Json document;
  try {
    document = Json::parse(bytes);
  } catch (const Json::exception& e) {
    Log::Warning("Prefs: {} is not valid JSON ({}); using defaults", file_.string(), e.what());
    corruptFileOnDisk_ = true;
    return;
  }
  if (!document.is_object()) {
    Log::Warning("Prefs: {} does not hold an object of keys; using defaults", file_.string());
    corruptFileOnDisk_ = true;
    return;
  }
  for (const auto& [key, value] : document.items()) {
    if (const std::optional<int> n = AsInt(value)) {
      values_.emplace(key, *n);
      continue;
    }
    Log::Warning("Prefs: {}: the value of \"{}\" is not an integer; using the default", file_.string(), key);
    // One bad value does not end the loop: from {"a": 1, "b": "x"} the key a is kept, and the flag
    // makes the next save set the file aside with b still in it.
    corruptFileOnDisk_ = true;
  }
}

bool Prefs::MoveCorruptFileAside() {
  const std::filesystem::path aside = FreeCorruptName(file_);
  if (std::rename(file_.c_str(), aside.c_str()) != 0) {
    Log::Error("Prefs: cannot move {} aside to {}: {}; preferences are not saved", file_.string(), aside.string(),
               std::strerror(errno));
    return false;
  }
  Log::Warning("Prefs: kept the unusable {} as {}", file_.string(), aside.string());
  // Cleared only after the rename worked, so a failed move is tried again at the next save.
  corruptFileOnDisk_ = false;
  return true;
}

void Prefs::Save() {
  // The unusable file goes aside first: overwriting it would lose whatever it still held.
  if (corruptFileOnDisk_ && files::Exists(file_) && !MoveCorruptFileAside()) return;
  // Also reached when the flagged file no longer exists, which leaves nothing to move.
  corruptFileOnDisk_ = false;
  std::string text;
  try {
    // dump throws on a key that is not valid UTF-8; the file is then left unwritten.
    text = Json(values_).dump(2) + "\n";
  } catch (const Json::exception& e) {
    Log::Error("Prefs: cannot encode the preferences for {}: {}", file_.string(), e.what());
    return;
  }
  std::string error;
  if (!files::WriteWholeFileAtomic(file_, text, &error)) Log::Error("Prefs: {}", error);
}

}  // namespace rt
