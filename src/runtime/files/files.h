// Whole-file reads and writes for everything the game keeps on disk.
//
// Every file is read or written whole. Writes go to a temporary file next to the target and are renamed over
// it, so a crash or a full disk leaves either the old content or the new, never a torn file. Reads tell a file
// that is not there from one that is there but cannot be read, because callers treat the two very differently
// (a missing save is a new world; an unreadable one must not be overwritten by accident).
//
// A read takes only a regular file, and only up to the size its kind can legitimately have: a named pipe, a
// device or a folder in a file's place, or a file far larger than any the game writes, is unreadable rather
// than a wait for ever or an allocation that fails. Opening never blocks, so that check comes first.
//
// A write beyond the process's file-size limit fails with an error like a full disk: the file-size signal
// that would otherwise end the program mid-save is ignored from the first write on.
//
// None of these functions throws; failures come back as values with a readable reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

// Reads the whole regular file at `path`, holding its bytes once (the buffer is sized from the file). A file
// of more than `maxBytes` is Unreadable without being read.
ReadResult ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes);
// For tests and tools that read back what they wrote themselves; the game always names its limit.
inline constexpr std::uint64_t kAnySize = ~std::uint64_t(0);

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

// Creates the folder and any missing parents. Each folder it creates is flushed into its parent, so a
// power cut cannot lose a new folder (and the files renamed into it) after the call returned.
bool CreateDirectories(const std::filesystem::path& dir, std::string* error = nullptr);

// The prefix of every temporary file that the writers above put beside `target` (".NAME.tmp."), followed by
// the writing process's id, a dot and a counter.
std::string TemporaryFilePrefix(const std::filesystem::path& target);

// Removes the temporary files in `folder` that a writer of this kind left behind when its process ended
// mid-write (a crash, a kill, a power cut): those of a process that no longer runs, and this process's own,
// since it has no write under way while it calls this. Returns how many were removed; files of other names
// are never touched.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

// For tests of durability, which no run can observe: called with every folder the writers flush.
void SetFolderSyncObserver(std::function<void(const std::filesystem::path&)> observer);

// Creates the folder if needed and proves that files can be made in it, with a temporary file that is
// removed again: a read-only disk, a full one or a file in the folder's place fails here, not at the first save.
bool CheckFolderWritable(const std::filesystem::path& dir, std::string* error = nullptr);

bool Exists(const std::filesystem::path& path);

// $XDG_DATA_HOME/voxaria when XDG_DATA_HOME is set and absolute, else $HOME/.local/share/voxaria.
std::filesystem::path DefaultDataFolder();

}  // namespace rt::files
