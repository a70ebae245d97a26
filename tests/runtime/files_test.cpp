/*
 * Runs the file functions against a real file system and checks their status, bytes and error
 * text. Tests that touch the disk work in their own TempFolder, set up content with the
 * testing_support helpers, call the function under test and then look at what the folder holds.
 * The data folder test writes nothing; it swaps environment variables through a scope guard that
 * puts the old values back.
 */
#include "runtime/files/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "runtime/temp_folder.h"

namespace rt::files {
namespace {

using testing_support::CountEntries;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(ReadWholeFile, ReadsEveryByteIncludingZeros) {
  TempFolder folder;
  // The explicit length of 5 keeps the zero byte; built from the bare literal, the string would
  // end there and hold just "a".
  const std::string bytes("a\0b\xff\n", 5);
  WriteFile(folder / "data", bytes);
  const ReadResult read = ReadWholeFile(folder / "data", kAnySize);
  EXPECT_EQ(read.status, ReadStatus::Ok);
  EXPECT_EQ(read.bytes, bytes);
}

TEST(ReadWholeFile, TellsMissingFromUnreadable) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "a folder");
  WriteFile(folder / "plain file", "x");
  struct Case {
    std::string name;
    ReadStatus expected;
  };
  // A path whose parent is absent or is a plain file counts as Missing, like an absent name. A
  // folder is there but has no bytes to read, so it counts as Unreadable.
  const Case cases[] = {
      {"absent", ReadStatus::Missing},
      {"absent folder/file", ReadStatus::Missing},
      {"plain file/below a file", ReadStatus::Missing},
      {"a folder", ReadStatus::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult read = ReadWholeFile(folder / c.name, kAnySize);
    EXPECT_EQ(read.status, c.expected);
    EXPECT_TRUE(read.bytes.empty());
    // The message has to name the path for both failures, Missing included.
    EXPECT_NE(read.error.find(c.name), std::string::npos) << read.error;
  }
}

TEST(WriteWholeFileAtomic, CreatesParentFoldersAndRoundTrips) {
  TempFolder folder;
  // Neither Worlds nor "world 1" exists yet, so the write has to create two levels before the
  // file.
  const auto path = folder / "Worlds/world 1/seed";
  std::string error;
  ASSERT_TRUE(WriteWholeFileAtomic(path, "1234", &error)) << error;
  EXPECT_EQ(ReadFile(path), "1234");
  EXPECT_EQ(ReadWholeFile(path, kAnySize).bytes, "1234");
}

TEST(WriteWholeFileAtomic, ReplacesLongerContentWholeAndLeavesNoTemporaryFile) {
  TempFolder folder;
  WriteFile(folder / "data", "a much longer old content");
  ASSERT_TRUE(WriteWholeFileAtomic(folder / "data", "new"));
  EXPECT_EQ(ReadFile(folder / "data"), "new");
  // A temporary file left beside "data" would make this 2.
  EXPECT_EQ(CountEntries(folder.path()), 1);
}

TEST(WriteWholeFileAtomic, WritesAnEmptyFile) {
  TempFolder folder;
  WriteFile(folder / "data", "old");
  ASSERT_TRUE(WriteWholeFileAtomic(folder / "data", ""));
  // Zero bytes are valid content: the result is Ok with nothing in it, not Missing.
  const ReadResult read = ReadWholeFile(folder / "data", kAnySize);
  EXPECT_EQ(read.status, ReadStatus::Ok);
  EXPECT_EQ(read.bytes, "");
}

TEST(WriteWholeFileAtomic, FailureOverAFolderKeepsItsContentAndCleansUp) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "target");
  // The content makes the target a non-empty folder, which a file cannot replace, so the write
  // fails late and has something to clean up.
  WriteFile(folder / "target/inside", "kept");
  std::string error;
  EXPECT_FALSE(WriteWholeFileAtomic(folder / "target", "new", &error));
  EXPECT_NE(error.find("target"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(folder / "target/inside"), "kept");
  EXPECT_EQ(CountEntries(folder.path()), 1) << "the temporary file was left behind";
}

TEST(WriteWholeFileAtomic, FailsWhenAParentIsAFile) {
  TempFolder folder;
  WriteFile(folder / "file", "kept");
  std::string error;
  EXPECT_FALSE(WriteWholeFileAtomic(folder / "file/child", "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadFile(folder / "file"), "kept");
}

TEST(WriteWholeFileAtomic, RejectsAPathWithoutFileName) {
  TempFolder folder;
  std::string error;
  // Appending "" leaves a trailing separator, so the path's file name is empty.
  EXPECT_FALSE(WriteWholeFileAtomic(folder.path() / "", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(CountEntries(folder.path()), 0);
}

TEST(CreateDirectories, CreatesNestedFoldersAndReportsAFileInTheWay) {
  TempFolder folder;
  EXPECT_TRUE(CreateDirectories(folder / "a/b/c"));
  EXPECT_TRUE(CreateDirectories(folder / "a/b/c")) << "an existing folder is success";
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
  WriteFile(folder / "file", "x");
  std::string error;
  EXPECT_FALSE(CreateDirectories(folder / "file", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(CreateDirectories("", &error));
}

TEST(Exists, SeesFilesAndFoldersOnly) {
  TempFolder folder;
  WriteFile(folder / "file", "x");
  EXPECT_TRUE(Exists(folder / "file"));
  EXPECT_TRUE(Exists(folder.path()));
  EXPECT_FALSE(Exists(folder / "absent"));
  // Looking below a plain file answers false instead of throwing.
  EXPECT_FALSE(Exists(folder / "file/below"));
}

// Sets or clears an environment variable for one scope and restores it afterwards.
class ScopedEnv {
 public:
  // The old value is read before the new one is applied; an empty old_ means the variable was
  // unset, and the destructor unsets it again. The name is kept as a pointer, so it must outlive
  // the guard, as a literal does.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { Apply(old_); }

 private:
  // nullopt removes the variable while "" sets it to an empty value; the cases below need both.
  void Apply(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_, value->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultDataFolder, PrefersAnAbsoluteXdgDataHome) {
  const ScopedEnv home("HOME", "/home/player");
  struct Case {
    std::optional<std::string> xdg;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/voxaria"},
      {std::nullopt, "/home/player/.local/share/voxaria"},
      {"", "/home/player/.local/share/voxaria"},
      {"relative/xdg", "/home/player/.local/share/voxaria"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    // Ends with each pass of the loop, so a case starts from the original variable and not from
    // the previous case's value.
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DefaultDataFolder(), c.expected);
  }
}

}  // namespace
}  // namespace rt::files
