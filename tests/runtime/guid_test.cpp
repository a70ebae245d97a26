/*
 * Checks that new GUIDs have the right shape and do not repeat, that text and value convert both
 * ways, and which spellings the parser takes or refuses.
 */
#include "runtime/text/guid.h"

#include <gtest/gtest.h>

#include <set>

namespace rt {
namespace {

bool IsLowerHexOrHyphen(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-'; }

TEST(GuidTest, NewGuidsAreVersionFourVariantOneInTheLowerCaseForm) {
  for (int i = 0; i < 64; ++i) {
    const Guid g = Guid::NewGuid();
    const std::string text = g.ToString();
    ASSERT_EQ(text.size(), 36u);
    for (std::size_t at : {8u, 13u, 18u, 23u}) EXPECT_EQ(text[at], '-') << text;
    for (char c : text) EXPECT_TRUE(IsLowerHexOrHyphen(c)) << text;
    // Index 14 opens the third group and holds the version digit.
    EXPECT_EQ(text[14], '4') << text;
    // Index 19 opens the fourth group. The variant fixes its top two bits to 10, which leaves 8,
    // 9, a or b.
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    EXPECT_EQ(g.version(), 4);
  }
}

TEST(GuidTest, NewGuidsDiffer) {
  std::set<Guid> seen;
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(seen.insert(Guid::NewGuid()).second);
}

TEST(GuidTest, ComparesByValueAndParsesItsOwnText) {
  const Guid g = Guid::NewGuid();
  const std::optional<Guid> copy = Guid::Parse(g.ToString());
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, g);
  // Equal values must hash alike, or hashed containers would miss them.
  EXPECT_EQ(std::hash<Guid>()(*copy), std::hash<Guid>()(g));
  EXPECT_NE(Guid::NewGuid(), g);
}

TEST(GuidTest, ParseAcceptsEitherCaseAndBracesOnly) {
  const char* text = "0f8fad5b-d9cb-469f-a165-70867728950e";
  EXPECT_EQ(Guid::Parse("0F8FAD5B-D9CB-469F-A165-70867728950E"), Guid::Parse(text));
  EXPECT_EQ(Guid::Parse("{0f8fad5b-d9cb-469f-a165-70867728950e}"), Guid::Parse(text));
  EXPECT_EQ(Guid::Parse(text)->ToString(), text);
  // In order: empty, one digit short, right length with a hyphen missing, a non-hex digit, an
  // unclosed brace.
  for (const char* bad : {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bd9cb-469f-a165-70867728950e0",
                          "0f8fad5b-d9cb-469f-a165-70867728950g", "{0f8fad5b-d9cb-469f-a165-70867728950e"})
    EXPECT_FALSE(Guid::Parse(bad)) << bad;
}

}  // namespace
}  // namespace rt
