// Several whole files written at once: each keeps the promise of a single crash-safe write, and a file
// that cannot be written neither stops the others nor leaves anything behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/files/files.h"
#include "runtime/temp_folder.h"

namespace rt::files {
namespace {

using testing_support::CountEntries;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(WriteWholeFilesAtomic, WritesEveryFileAndLeavesNoTemporaryFile) {
  TempFolder folder;
  // Longer than the new content, so a leftover tail would show if the file were overwritten
  // without being cut.
  WriteFile(folder / "old", "a much longer old content");
  // The length is given because a plain literal would end at the zero byte. "sub/folder" does not
  // exist yet, so the batch has to create it.
  const std::vector<FileToWrite> files = {
      {folder / "old", "new"}, {folder / "empty", ""}, {folder / "sub/folder/deep", std::string_view("a\0b", 3)}};
  const std::vector<std::string> errors = WriteWholeFilesAtomic(files);
  // There is one string per file, in the order given, and an empty one means success.
  ASSERT_EQ(errors, std::vector<std::string>(3));
  EXPECT_EQ(ReadFile(folder / "old"), "new");
  // The status tells an empty file that exists from one that was never written.
  EXPECT_EQ(ReadWholeFile(folder / "empty", kAnySize).status, ReadStatus::Ok);
  EXPECT_EQ(ReadFile(folder / "empty"), "");
  EXPECT_EQ(ReadFile(folder / "sub/folder/deep"), std::string("a\0b", 3));
  // The entries are "old", "empty" and "sub"; what lies inside "sub" is not counted.
  EXPECT_EQ(CountEntries(folder.path()), 3) << "a temporary file was left behind";
}

// More files than are kept open at once, so the batch runs in several groups.
TEST(WriteWholeFilesAtomic, ManyFilesAllArrive) {
  TempFolder folder;
  std::vector<std::string> contents;
  // All the contents are in place before the entries refer to them: growing this vector later
  // could move the strings and leave a view dangling.
  for (int i = 0; i < 41; ++i) contents.push_back("content " + std::to_string(i));
  std::vector<FileToWrite> files;
  for (int i = 0; i < 41; ++i) files.push_back({folder / ("file" + std::to_string(i)), contents[i]});
  const std::vector<std::string> errors = WriteWholeFilesAtomic(files);
  EXPECT_EQ(errors, std::vector<std::string>(41));
  for (int i = 0; i < 41; ++i) EXPECT_EQ(ReadFile(files[i].path), contents[i]) << i;
  EXPECT_EQ(CountEntries(folder.path()), 41);
}

TEST(WriteWholeFilesAtomic, AFileThatCannotBeWrittenIsReportedAloneAndKept) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "a folder");
  WriteFile(folder / "a folder/inside", "kept");
  WriteFile(folder / "a file", "kept too");
  // The three failures sit between two good entries, so both stopping at the first error and
  // shifting the results would show. They are a target that is a folder, a parent that is a
  // regular file, and a path without a file name.
  const std::vector<FileToWrite> files = {{folder / "first", "1"},
                                          {folder / "a folder", "over a folder"},
                                          {folder / "a file/below it", "under a file"},
                                          {folder.path() / "", "no name"},
                                          {folder / "last", "4"}};
  const std::vector<std::string> errors = WriteWholeFilesAtomic(files);
  ASSERT_EQ(errors.size(), files.size());
  EXPECT_EQ(errors[0], "");
  EXPECT_NE(errors[1].find("a folder"), std::string::npos) << errors[1];
  EXPECT_FALSE(errors[2].empty());
  EXPECT_FALSE(errors[3].empty());
  EXPECT_EQ(errors[4], "");
  EXPECT_EQ(ReadFile(folder / "first"), "1");
  EXPECT_EQ(ReadFile(folder / "last"), "4");
  EXPECT_EQ(ReadFile(folder / "a folder/inside"), "kept");
  EXPECT_EQ(ReadFile(folder / "a file"), "kept too");
  // The entries are "a folder", "a file", "first" and "last".
  EXPECT_EQ(CountEntries(folder.path()), 4) << "a temporary file was left behind";
}

#if defined(__linux__)
int OpenDescriptors() {
  int count = 0;
  // The iteration itself holds a descriptor open, but it does so in every count, so comparing two
  // counts is still fair.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The files a batch replaces are held open across its renames and let go afterwards, on a thread of
// their own: none may stay open.
TEST(WriteWholeFilesAtomic, TheReplacedFilesAreLetGoAfterwards) {
  TempFolder folder;
  const std::vector<FileToWrite> files = {{folder / "a", "first"}, {folder / "b", "second"}};
  // This first batch creates the files and replaces nothing. Counting after it keeps descriptors
  // that the first call may open for good out of the comparison.
  ASSERT_EQ(WriteWholeFilesAtomic(files), std::vector<std::string>(2));
  const int before = OpenDescriptors();
  // 40 rounds replace 80 files, so even a partial leak stands well above the count taken before.
  for (int round = 0; round < 40; ++round) ASSERT_EQ(WriteWholeFilesAtomic(files), std::vector<std::string>(2));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The closing happens on another thread, so the count is polled. The wait ends as soon as the
  // count is back; the 20 seconds are used up only when something stays open.
  while (OpenDescriptors() > before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_LE(OpenDescriptors(), before);
  EXPECT_EQ(ReadFile(folder / "a"), "first");
  EXPECT_EQ(CountEntries(folder.path()), 2);
}
#endif

// No entries give no results, not one empty string.
TEST(WriteWholeFilesAtomic, NothingToWriteIsNoError) { EXPECT_TRUE(WriteWholeFilesAtomic({}).empty()); }

}  // namespace
}  // namespace rt::files
