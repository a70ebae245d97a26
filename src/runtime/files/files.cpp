#include "runtime/files/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/text/parse.h"

namespace rt::files {

namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::path& path, std::string_view what, int errorNumber) {
  std::string text(what);
  text += " ";
  text += path.string();
  text += ": ";
  text += std::strerror(errorNumber);
  return text;
}

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// Closes the descriptor on every path out of a function, so an early return never leaks it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closing can report a late write error, so the writer checks it instead of leaving it to the destructor.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool IsMissingError(int errorNumber) { return errorNumber == ENOENT || errorNumber == ENOTDIR; }

// A file that grew past its limit while it was read.
constexpr int kGrewTooLarge = -1;

// Reads until end of file into out, sized first for the `expected` bytes that fstat saw, so the content is
// held once rather than in a buffer that doubles as it grows. Returns 0, the errno of the failed read, or
// kGrewTooLarge.
int ReadAll(int fd, std::uint64_t expected, std::uint64_t maxBytes, std::string& out) {
  out.resize(static_cast<std::size_t>(expected));
  std::size_t got = 0;
  char probe[4096];
  for (;;) {
    const bool inBuffer = got < out.size();
    const ssize_t n = inBuffer ? ::read(fd, out.data() + got, out.size() - got) : ::read(fd, probe, sizeof probe);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) {
      out.resize(got);  // the file shrank meanwhile
      return 0;
    }
    if (!inBuffer) {
      if (got + static_cast<std::size_t>(n) > maxBytes) return kGrewTooLarge;
      out.append(probe, static_cast<std::size_t>(n));
    }
    got += static_cast<std::size_t>(n);
  }
}

std::string KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string NotARegularFile(const fs::path& path, mode_t mode) {
  std::string text = "cannot read ";
  text += path.string();
  text += ": it is ";
  text += KindOfFile(mode);
  if (text.ends_with("file")) return text;
  return text + ", not a regular file";
}

std::string TooLarge(const fs::path& path, std::uint64_t size, std::uint64_t maxBytes) {
  std::string text = "cannot read ";
  text += path.string();
  text += ": it holds ";
  text += size > maxBytes ? std::to_string(size) + " bytes" : "more bytes";
  text += ", more than the " + std::to_string(maxBytes) + " that a file of its kind can hold";
  return text;
}

// Writes every byte, resuming after short writes; returns 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

constexpr std::string_view kTemporaryMark = ".tmp.";

// A name that no other writer in this or another process picks at the same moment.
fs::path TemporaryNameFor(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  std::string name = TemporaryFilePrefix(path);
  name += std::to_string(::getpid());
  name += '.';
  name += std::to_string(counter.fetch_add(1));
  return path.parent_path() / name;
}

// A write beyond the process's file-size limit (ulimit -f) then fails with EFBIG, which the writers
// report and clean up after, instead of the signal ending the program with torn temporary files.
void IgnoreFileSizeSignal() {
  static const bool ignored = [] { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }();
  (void)ignored;
}

// Creates a fresh temporary file beside `path`; returns the descriptor or -1 with errno set.
int CreateTemporaryFile(const fs::path& path, fs::path& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryNameFor(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::function<void(const fs::path&)>& FolderSyncObserver() {
  static std::function<void(const fs::path&)> observer;
  return observer;
}

// Makes the rename itself durable; a failure here loses nothing already written, so it is not reported.
void SyncFolder(const fs::path& folder) {
  const fs::path target = folder.empty() ? fs::path(".") : folder;
  if (FolderSyncObserver()) FolderSyncObserver()(target);
  const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The process id in a temporary file's name, when the name is one of ours: PREFIX then "PID.COUNTER".
std::optional<pid_t> WriterOfTemporaryFile(std::string_view name) {
  if (!name.starts_with('.')) return std::nullopt;
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view rest = name.substr(mark + kTemporaryMark.size());
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view pid = rest.substr(0, dot);
  const std::string_view counter = rest.substr(dot + 1);
  const auto isDigits = [](std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!isDigits(pid) || !isDigits(counter)) return std::nullopt;
  const std::optional<long long> value = text::ParseWhole<long long>(pid);
  if (!value || *value <= 0 || *value > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return static_cast<pid_t>(*value);
}

// This process has no write under way while it looks; another process is asked whether it still runs.
bool WriterHasEnded(pid_t writer) {
  if (writer == ::getpid()) return true;
  return ::kill(writer, 0) != 0 && errno == ESRCH;
}

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  // Without HOME the data would land under "/", so ask the password database instead.
  std::vector<char> buffer(16 * 1024);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return {};
}

}  // namespace

ReadResult ReadWholeFile(const fs::path& path, std::uint64_t maxBytes) {
  // Non-blocking, so that a named pipe in the file's place does not wait for a writer for ever; fstat
  // then tells a regular file from everything else before a byte is read.
  const int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (raw < 0) {
    const int e = errno;
    return {IsMissingError(e) ? ReadStatus::Missing : ReadStatus::Unreadable, {}, Describe(path, "cannot open", e)};
  }
  FileDescriptor fd(raw);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return {ReadStatus::Unreadable, {}, Describe(path, "cannot read", errno)};
  if (!S_ISREG(info.st_mode)) return {ReadStatus::Unreadable, {}, NotARegularFile(path, info.st_mode)};
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > maxBytes) return {ReadStatus::Unreadable, {}, TooLarge(path, size, maxBytes)};
  ReadResult result{ReadStatus::Ok, {}, {}};
  try {
    const int e = ReadAll(fd.get(), size, maxBytes, result.bytes);
    if (e == kGrewTooLarge) return {ReadStatus::Unreadable, {}, TooLarge(path, maxBytes + 1, maxBytes)};
    if (e != 0) return {ReadStatus::Unreadable, {}, Describe(path, "cannot read", e)};
  } catch (const std::bad_alloc&) {
    return {ReadStatus::Unreadable, {}, Describe(path, "cannot read", ENOMEM)};
  }
  return result;
}

namespace {

// At most this many temporary files of one batch are open at once, far below any limit on open files.
constexpr std::size_t kOpenAtOnce = 16;

// Asks the system to start writing the file to disk now. The flush that follows still waits for it; this
// only lets the writes of a batch overlap instead of queueing behind each flush. A hint, so unreported.
void StartWriteBack(int fd) {
#if defined(__linux__)
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

// Creates the temporary file of one file of a batch and writes its bytes; returns the descriptor, left
// open for the flush, or -1 with *error set.
int WriteTemporaryFile(const FileToWrite& file, fs::path& temporary, std::string* error) {
  if (!file.path.has_filename()) {
    SetError(error, "cannot write \"" + file.path.string() + "\": not a file name");
    return -1;
  }
  if (file.path.has_parent_path() && !CreateDirectories(file.path.parent_path(), error)) return -1;
  const int fd = CreateTemporaryFile(file.path, temporary);
  if (fd < 0) {
    SetError(error, Describe(file.path, "cannot create a temporary file for", errno));
    return -1;
  }
  if (const int e = WriteAll(fd, file.bytes); e != 0) {
    ::close(fd);
    ::unlink(temporary.c_str());
    SetError(error, Describe(file.path, "cannot write", e));
    return -1;
  }
  StartWriteBack(fd);
  return fd;
}

// The files a batch's renames replace. Renaming over a file that nothing else holds frees it within the
// rename, and freeing a file's blocks is a good part of a save's time. Held open across the renames, the
// old files are freed when they are let go, which a thread of its own does once the batch is on disk;
// what the batch wrote is not touched by it.
class ReplacedFiles {
 public:
  ReplacedFiles() = default;
  ReplacedFiles(const ReplacedFiles&) = delete;
  ReplacedFiles& operator=(const ReplacedFiles&) = delete;
  ~ReplacedFiles() {
    if (held_.empty()) return;
    try {
      std::thread([held = held_] { LetGo(held); }).detach();
    } catch (const std::exception&) {
      LetGo(held_);  // no thread to spare: the batch pays for the freeing itself
    }
  }

  // Only a reference to the file, not an open for reading: it needs no permission and never blocks.
  void HoldBeforeReplacing(const fs::path& path) {
#if defined(O_PATH)
    if (const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW); fd >= 0) held_.push_back(fd);
#else
    (void)path;
#endif
  }

 private:
  static void LetGo(const std::vector<int>& held) {
    for (const int fd : held) ::close(fd);
  }
  std::vector<int> held_;
};

// Flushes and closes a written temporary file; on failure removes it and sets *error.
void FlushTemporaryFile(const FileToWrite& file, const fs::path& temporary, FileDescriptor& fd, std::string* error) {
  int e = ::fsync(fd.get()) != 0 ? errno : 0;
  if (fd.Close() != 0 && e == 0) e = errno;
  if (e == 0) return;
  ::unlink(temporary.c_str());
  SetError(error, Describe(file.path, "cannot write", e));
}

// Writes the temporary files of a group, then flushes them: the second flush rarely waits long.
void WriteAndFlushGroup(std::span<const FileToWrite> files, std::span<fs::path> temporaries,
                        std::span<std::string> errors) {
  std::deque<FileDescriptor> open;  // holds descriptors that can be neither copied nor moved
  for (std::size_t i = 0; i < files.size(); ++i)
    open.emplace_back(WriteTemporaryFile(files[i], temporaries[i], &errors[i]));
  for (std::size_t i = 0; i < files.size(); ++i)
    if (open[i].get() >= 0) FlushTemporaryFile(files[i], temporaries[i], open[i], &errors[i]);
}

}  // namespace

std::vector<std::string> WriteWholeFilesAtomic(std::span<const FileToWrite> files) {
  IgnoreFileSizeSignal();
  std::vector<std::string> errors(files.size());
  std::vector<fs::path> temporaries(files.size());
  for (std::size_t first = 0; first < files.size(); first += kOpenAtOnce) {
    const std::size_t count = std::min(kOpenAtOnce, files.size() - first);
    WriteAndFlushGroup(files.subspan(first, count), std::span(temporaries).subspan(first, count),
                       std::span(errors).subspan(first, count));
  }
  // Only now, with every file's data on the disk, does any file replace its old content.
  std::set<fs::path> folders;
  ReplacedFiles replaced;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!errors[i].empty()) continue;
    replaced.HoldBeforeReplacing(files[i].path);
    if (::rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
      const int e = errno;
      ::unlink(temporaries[i].c_str());
      errors[i] = Describe(files[i].path, "cannot write", e);
      continue;
    }
    folders.insert(files[i].path.parent_path());
  }
  for (const fs::path& folder : folders) SyncFolder(folder);
  return errors;
}

bool WriteWholeFileAtomic(const fs::path& path, std::string_view bytes, std::string* error) {
  const FileToWrite file{path, bytes};
  const std::vector<std::string> errors = WriteWholeFilesAtomic(std::span(&file, 1));
  if (errors.front().empty()) return true;
  SetError(error, errors.front());
  return false;
}

bool CreateDirectories(const fs::path& dir, std::string* error) {
  if (dir.empty()) {
    SetError(error, "cannot create a folder with an empty name");
    return false;
  }
  // The missing folders, innermost first; each is made and flushed into its parent in turn.
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path at = dir.lexically_normal(); !at.empty() && !fs::exists(at, ec); at = at.parent_path()) {
    if (at.has_filename()) missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    const bool made = fs::create_directory(*it, ec);
    if (ec) {
      SetError(error, "cannot create folder " + dir.string() + ": " + ec.message());
      return false;
    }
    if (made) SyncFolder(it->parent_path());
  }
  if (!fs::is_directory(dir, ec)) {
    SetError(error, "cannot create folder " + dir.string() + ": " +
                        std::make_error_code(std::errc::not_a_directory).message());
    return false;
  }
  return true;
}

std::string TemporaryFilePrefix(const fs::path& target) {
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a literal put in front of a string.
  std::string prefix(1, '.');
  prefix += target.filename().string();
  prefix += kTemporaryMark;
  return prefix;
}

int RemoveStaleTemporaryFiles(const fs::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<pid_t> writer = WriterOfTemporaryFile(it->path().filename().string());
    if (!writer || !it->is_regular_file(ec) || !WriterHasEnded(*writer)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

void SetFolderSyncObserver(std::function<void(const fs::path&)> observer) {
  FolderSyncObserver() = std::move(observer);
}

bool CheckFolderWritable(const fs::path& dir, std::string* error) {
  if (!CreateDirectories(dir, error)) return false;
  fs::path probe;
  const int fd = CreateTemporaryFile(dir / "write-check", probe);
  if (fd < 0) {
    SetError(error, Describe(dir, "cannot write in folder", errno));
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

fs::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr) {
    const fs::path base(xdg);
    if (base.is_absolute()) return base / "voxaria";
  }
  return HomeFolder() / ".local" / "share" / "voxaria";
}

}  // namespace rt::files
