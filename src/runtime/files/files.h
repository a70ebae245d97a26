// Whole-file reads and writes for everything the game keeps on disk.
//
// Every file is read or written whole. Writes go to a temporary file next to the target and are renamed over
// it, so a crash or a full disk leaves either the old content or the new, never a torn file. Reads tell a file
// that is not there from one that is there but cannot be read, because callers treat the two very differently
// (a missing save is a new world; an unreadable one must not be overwritten by accident).
//
// None of these functions throws; failures come back as values with a readable reason.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt::files {

enum class ReadStatus { Ok, Missing, Unreadable };

struct ReadResult {
  ReadStatus status;
  std::string bytes;
  std::string error;
};

ReadResult ReadWholeFile(const std::filesystem::path& path);

// Writes the whole content to a temporary file in the same folder, flushes it, and renames it over `path`;
// creates missing parent folders. On failure the old file is untouched, the temp file removed, false returned,
// *error says why.
bool WriteWholeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// One file for WriteWholeFilesAtomic: where, and the whole content.
struct FileToWrite {
  std::filesystem::path path;
  std::string_view bytes;
};

// WriteWholeFileAtomic for several files, with the same promise for each: every temporary file is written
// and flushed before any of them is renamed, and each folder is flushed once after the renames, so the
// waits for the disk are shared instead of paid file by file. Returns one text per file, in order: empty
// when it was written, otherwise why not (that file is untouched; the others are not held back by it).
std::vector<std::string> WriteWholeFilesAtomic(std::span<const FileToWrite> files);

bool CreateDirectories(const std::filesystem::path& dir, std::string* error = nullptr);

bool Exists(const std::filesystem::path& path);

// $XDG_DATA_HOME/voxaria when XDG_DATA_HOME is set and absolute, else $HOME/.local/share/voxaria.
std::filesystem::path DefaultDataFolder();

}  // namespace rt::files
