/*
 * Checks the stored integer preferences by writing through one Prefs and reading through another
 * on the same path, or by looking at the files left in a temporary folder. Loading just reads: a
 * file that cannot be used gives defaults and stays as it is. The first SetInt then moves it aside
 * to a .corrupt name and writes a new file, with no separate save call.
 */
#include "runtime/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>

#include "runtime/temp_folder.h"

namespace rt {
namespace {

using testing_support::CountEntries;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

class PrefsTest : public ::testing::Test {
 protected:
  // These two build paths without creating anything; a file appears when a test or a Prefs writes
  // it.
  std::filesystem::path File() const { return folder_ / "prefs.json"; }
  std::filesystem::path Corrupt() const { return folder_ / "prefs.json.corrupt"; }

  TempFolder folder_;
};

TEST_F(PrefsTest, ValuesSurviveIntoANewPrefsOnTheSameFile) {
  {
    Prefs prefs(File());
    prefs.SetInt("worldInt", 3);
    prefs.SetInt("WorldType", 1);
    prefs.SetInt("low", INT_MIN);
    prefs.SetInt("high", INT_MAX);
    prefs.SetInt("worldInt", 4);
  }
  // The first Prefs is gone by now, so these values can come from the file alone. The key written
  // twice holds its last value, and both ends of the int range survive.
  const Prefs reloaded(File());
  EXPECT_EQ(reloaded.GetInt("worldInt"), 4);
  EXPECT_EQ(reloaded.GetInt("WorldType"), 1);
  EXPECT_EQ(reloaded.GetInt("low"), INT_MIN);
  EXPECT_EQ(reloaded.GetInt("high"), INT_MAX);
  EXPECT_TRUE(reloaded.HasKey("high"));
}

// Reading must not create the file, nor the folder that would hold it.
TEST_F(PrefsTest, MissingKeysReadAsTheDefaultAndAMissingFileStaysMissing) {
  const Prefs prefs(folder_ / "not yet/prefs.json");
  EXPECT_FALSE(prefs.HasKey("unblock"));
  EXPECT_EQ(prefs.GetInt("unblock"), 0);
  EXPECT_EQ(prefs.GetInt("unblock", 7), 7);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "not yet"));
}

TEST_F(PrefsTest, DeleteKeyIsWrittenThrough) {
  {
    Prefs prefs(File());
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.DeleteKey("a");
    // Deleting an unknown key is harmless: "b" still loads afterwards.
    prefs.DeleteKey("never set");
    EXPECT_FALSE(prefs.HasKey("a"));
  }
  const Prefs reloaded(File());
  EXPECT_FALSE(reloaded.HasKey("a"));
  EXPECT_EQ(reloaded.GetInt("b"), 2);
}

TEST_F(PrefsTest, UnusableFileGivesDefaultsAndIsMovedAsideBeforeTheFirstWrite) {
  // Cut-off JSON, an empty file, valid JSON that is not an object, and a complete object followed
  // by a stray byte. The last must be refused whole, not read as 5.
  const std::string cases[] = {"{\"worldInt\": 5", "", "[1, 2]", "42", "{\"worldInt\": 5}\xff"};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    // A fresh folder per case, because a .corrupt file left by the case before would push the next
    // copy to another name.
    const TempFolder folder;
    const auto file = folder / "prefs.json";
    WriteFile(file, bytes);
    Prefs prefs(file);
    EXPECT_FALSE(prefs.HasKey("worldInt"));
    EXPECT_EQ(ReadFile(file), bytes) << "loading must not touch the file";

    prefs.SetInt("worldInt", 9);
    EXPECT_EQ(ReadFile(folder / "prefs.json.corrupt"), bytes);
    EXPECT_EQ(Prefs(file).GetInt("worldInt"), 9);
  }
}

TEST_F(PrefsTest, BadValuesReadAsDefaultsWhileGoodOnesLoad) {
  // The last three are INT_MAX + 1, INT_MIN - 1 and 2^64 - 1. Cast to int, the last would become
  // -1, the same as the default asked for below, so it is HasKey that shows it was rejected.
  const std::string cases[] = {
      "1.5", "\"3\"", "true", "null", "[1]", "{}", "2147483648", "-2147483649", "18446744073709551615"};
  for (const std::string& bad : cases) {
    SCOPED_TRACE(bad);
    const TempFolder folder;
    const auto file = folder / "prefs.json";
    const std::string bytes = "{\"bad\": " + bad + ", \"good\": 12}";
    WriteFile(file, bytes);
    Prefs prefs(file);
    EXPECT_FALSE(prefs.HasKey("bad"));
    EXPECT_EQ(prefs.GetInt("bad", -1), -1);
    EXPECT_EQ(prefs.GetInt("good"), 12);

    prefs.SetInt("other", 1);
    EXPECT_EQ(ReadFile(folder / "prefs.json.corrupt"), bytes) << "the bad value must not be lost";
    const Prefs reloaded(file);
    EXPECT_EQ(reloaded.GetInt("good"), 12);
    EXPECT_EQ(reloaded.GetInt("other"), 1);
  }
}

// When the .corrupt name is taken, the next copy gets a numbered one. Three entries in the folder
// (the new file and two copies) also prove that no temporary file stays behind.
TEST_F(PrefsTest, AnEarlierCorruptCopyIsNeverReplaced) {
  WriteFile(Corrupt(), "first bad file");
  WriteFile(File(), "second bad file");
  Prefs prefs(File());
  prefs.SetInt("a", 1);
  EXPECT_EQ(ReadFile(Corrupt()), "first bad file");
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt.1"), "second bad file");
  EXPECT_EQ(CountEntries(folder_.path()), 3);
}

TEST_F(PrefsTest, AFolderInPlaceOfTheFileIsUnreadableAndKept) {
  std::filesystem::create_directory(File());
  WriteFile(File() / "inside", "kept");
  Prefs prefs(File());
  EXPECT_FALSE(prefs.HasKey("a"));
  prefs.SetInt("a", 1);
  EXPECT_EQ(ReadFile(Corrupt() / "inside"), "kept");
  EXPECT_EQ(Prefs(File()).GetInt("a"), 1);
}

// Opening a pipe for reading normally blocks until a writer comes, and here none does, so a Prefs
// that simply opened the path would hang the test instead of failing it.
TEST_F(PrefsTest, ANamedPipeInPlaceOfTheFileIsUnreadableAndNeverWaitedOn) {
  ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
  Prefs prefs(File());
  EXPECT_FALSE(prefs.HasKey("a"));
  prefs.SetInt("a", 1);
  EXPECT_TRUE(std::filesystem::is_fifo(Corrupt())) << "the pipe is moved aside, not written into";
  EXPECT_EQ(Prefs(File()).GetInt("a"), 1);
}

// A regular file stands where the parent folder should be, so the write fails even for root, whom
// permission bits would not stop. SetInt must neither throw nor drop the value.
TEST_F(PrefsTest, AFailedWriteKeepsTheValueInMemory) {
  WriteFile(folder_ / "blocker", "a file where a folder should be");
  Prefs prefs(folder_ / "blocker/prefs.json");
  prefs.SetInt("worldInt", 2);
  EXPECT_EQ(prefs.GetInt("worldInt"), 2);
  EXPECT_EQ(ReadFile(folder_ / "blocker"), "a file where a folder should be");
}

}  // namespace
}  // namespace rt
