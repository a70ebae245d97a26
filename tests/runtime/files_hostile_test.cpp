// What the file layer does with what a hostile user or a failing machine puts in its way: pipes, devices
// and huge files in place of the game's files, a file-size limit, temporary files left by a crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/files/files.h"
#include "runtime/temp_folder.h"

namespace rt::files {
namespace {

namespace fs = std::filesystem;
using testing_support::CountEntries;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(ReadWholeFile, TakesOnlyRegularFilesAndNeverWaitsForAWriter) {
  TempFolder folder;
  fs::create_directory(folder / "folder");
  // Opening a pipe for reading normally blocks until some process opens it for writing. Nobody
  // does here, so a plain open would hang the test.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    std::string says;
  };
  // The device would be just as bad to read as the pipe: /dev/zero never reaches an end.
  const Case cases[] = {
      {folder / "folder", "it is a folder, not a regular file"},
      {folder / "pipe", "it is a named pipe, not a regular file"},
      {"/dev/zero", "it is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const ReadResult read = ReadWholeFile(c.path, 1 << 20);
    EXPECT_EQ(read.status, ReadStatus::Unreadable);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_EQ(read.error, "cannot read " + c.path.string() + ": " + c.says);
  }
}

TEST(ReadWholeFile, RefusesAFileLargerThanItsKindWithoutReadingIt) {
  TempFolder folder;
  WriteFile(folder / "ten", "0123456789");
  EXPECT_EQ(ReadWholeFile(folder / "ten", 10).bytes, "0123456789") << "exactly the limit is fine";
  // One byte below the size is refused, so the limit is the largest size allowed.
  const ReadResult over = ReadWholeFile(folder / "ten", 9);
  EXPECT_EQ(over.status, ReadStatus::Unreadable);
  EXPECT_EQ(over.error, "cannot read " + (folder / "ten").string() +
                            ": it holds 10 bytes, more than the 9 that a file of its kind can hold");
  // A sparse file of 3 GiB costs the disk nothing and would cost the reader 3 GiB.
  {
    std::FILE* sparse = std::fopen((folder / "sparse").c_str(), "w");
    ASSERT_NE(sparse, nullptr);
    // Extends the file without writing data. The cast comes before the shift because 3 << 30 does
    // not fit in a 32-bit int; the result is the 3221225472 bytes looked for in the error.
    ASSERT_EQ(::ftruncate(::fileno(sparse), off_t(3) << 30), 0);
    std::fclose(sparse);
  }
  const ReadResult huge = ReadWholeFile(folder / "sparse", 1 << 20);
  EXPECT_EQ(huge.status, ReadStatus::Unreadable);
  EXPECT_NE(huge.error.find("it holds 3221225472 bytes"), std::string::npos) << huge.error;
}

// Lowers the soft file-size limit for one scope; the hard limit stays, so it can be raised back.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // Starting from the old values keeps the hard limit. An ordinary process that lowered it could
    // not raise it again.
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // A copy would put the old limit back when it ended, while the original was still meant to hold.
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
  ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST(WriteWholeFileAtomic, AWriteOverTheFileSizeLimitFailsAndLeavesNoTemporaryFile) {
  TempFolder folder;
  WriteFile(folder / "region", "old");
  std::string error;
  // Starts as true, so the false checked below can only come from the call.
  bool written = true;
  {
    // 10000 bytes do not fit under 4096, so the write fails partway. Going past the limit also
    // raises SIGXFSZ, which by default ends the process, so reaching the checks shows that it did
    // not. The scope lifts the limit, which holds for the whole process, before anything else is
    // done.
    const ScopedFileSizeLimit limit(4096);
    written = WriteWholeFileAtomic(folder / "region", std::string(10000, 'x'), &error);
  }
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(folder / "region"), "old");
  EXPECT_EQ(CountEntries(folder.path()), 1) << "the torn temporary file is removed";
}

TEST(CreateDirectories, FlushesEachNewFolderIntoItsParent) {
  TempFolder folder;
  fs::create_directory(folder / "Worlds");
  std::vector<fs::path> flushed;
  // The observer refers to the local vector, so it must be taken out again before the test ends.
  SetFolderSyncObserver([&](const fs::path& synced) { flushed.push_back(synced); });
  const bool made = CreateDirectories(folder / "Worlds/3/inner");
  // Everything exists by now, so this call must succeed and add nothing to the list.
  const bool again = CreateDirectories(folder / "Worlds/3/inner");
  SetFolderSyncObserver(nullptr);
  EXPECT_TRUE(made);
  EXPECT_TRUE(again);
  // Making "3" flushes "Worlds", and making "inner" flushes "Worlds/3". The temporary folder is
  // not in the list because "Worlds" was already there.
  EXPECT_EQ(flushed, (std::vector<fs::path>{folder / "Worlds", folder / "Worlds/3"}))
      << "an existing folder needs no flush; each new one is made durable in its parent";
}

// The id of a process that has ended (and been reaped), so no process runs under it for now.
pid_t EndedProcessId() {
  const pid_t child = ::fork();
  // _exit leaves at once, without running the exit handlers or flushing the output buffers that
  // the child copied from the test process.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(RemoveStaleTemporaryFiles, RemovesOnlyOurTemporaryFilesWhoseWriterIsGone) {
  TempFolder folder;
  const std::string ended = std::to_string(EndedProcessId());
  // Files under the current process's own id are removed although it is running; the parent's id
  // stands for another live process, whose files stay.
  const std::string own = std::to_string(::getpid());
  const std::string running = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  };
  // The last four names are near misses: no counter, a letter before the process id, no leading
  // dot, and text after the counter. Each must be left alone, as must the finished files.
  const Case cases[] = {
      {TemporaryFilePrefix("0,0,0,.region") + ended + ".7", true},
      {TemporaryFilePrefix("seed") + own + ".0", true},
      {TemporaryFilePrefix("prefs.json") + running + ".3", false},
      {"0,0,0,.region", false},
      {"seed", false},
      {".seed.tmp." + ended, false},
      {".seed.tmp.x" + ended + ".1", false},
      {"seed.tmp." + ended + ".1", false},
      {".seed.tmp." + ended + ".1.bak", false},
  };
  for (const Case& c : cases) WriteFile(folder / c.name, "data");
  // The name matches and its writer has ended, but it is a folder, so it stays and is not counted
  // in the 2.
  fs::create_directory(folder / (TemporaryFilePrefix("folder") + ended + ".1"));
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder.path()), 2);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(folder / (TemporaryFilePrefix("folder") + ended + ".1")));
  // A folder that does not exist counts as having nothing to remove.
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder / "absent"), 0);
}

}  // namespace
}  // namespace rt::files
