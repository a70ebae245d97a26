#include "runtime/files/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <set>
#include <system_error>
#include <vector>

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

// Reads until end of file; returns 0 or the errno of the failed read.
int ReadAll(int fd, std::string& out) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    out.append(buffer.data(), static_cast<std::size_t>(n));
  }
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

// A name that no other writer in this or another process picks at the same moment.
fs::path TemporaryNameFor(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a literal put in front of a string.
  std::string name(1, '.');
  name += path.filename().string();
  name += ".tmp.";
  name += std::to_string(::getpid());
  name += '.';
  name += std::to_string(counter.fetch_add(1));
  return path.parent_path() / name;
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

// Makes the rename itself durable; a failure here loses nothing already written, so it is not reported.
void SyncFolder(const fs::path& folder) {
  const fs::path target = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

ReadResult ReadWholeFile(const fs::path& path) {
  const int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (raw < 0) {
    const int e = errno;
    return {IsMissingError(e) ? ReadStatus::Missing : ReadStatus::Unreadable, {}, Describe(path, "cannot open", e)};
  }
  FileDescriptor fd(raw);
  ReadResult result{ReadStatus::Ok, {}, {}};
  try {
    if (const int e = ReadAll(fd.get(), result.bytes); e != 0)
      return {ReadStatus::Unreadable, {}, Describe(path, "cannot read", e)};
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
  std::vector<std::string> errors(files.size());
  std::vector<fs::path> temporaries(files.size());
  for (std::size_t first = 0; first < files.size(); first += kOpenAtOnce) {
    const std::size_t count = std::min(kOpenAtOnce, files.size() - first);
    WriteAndFlushGroup(files.subspan(first, count), std::span(temporaries).subspan(first, count),
                       std::span(errors).subspan(first, count));
  }
  // Only now, with every file's data on the disk, does any file replace its old content.
  std::set<fs::path> folders;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!errors[i].empty()) continue;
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
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    SetError(error, "cannot create folder " + dir.string() + ": " + ec.message());
    return false;
  }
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
