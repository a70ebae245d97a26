/*
 * Checks the integer triple that addresses chunks and voxels: conversion from a float vector, the
 * "x,y,z" text form in both directions, comparison and stepping to a neighbour. Bad input yields
 * zero components or an empty optional, and conversion and parsing also log an error.
 */
#include "core/index.h"

#include <gtest/gtest.h>

#include <limits>

#include "runtime/testing/test_runtime.h"

namespace {
constexpr const char* kBadFormat = "Voxaria: Index.FromString: Invalid format. String must be in \"x,y,z\" format.";
}

class IndexTest : public ::testing::Test {
 protected:
  rt::TestRuntime runtime;  // catches the log
};

TEST_F(IndexTest, TheVectorConstructorTruncatesTowardZero) {
  // Truncation differs from floor below zero: -2.9 becomes -2, not -3, and -0.5 becomes 0.
  EXPECT_EQ(Index(glm::vec3(2.9f, -2.9f, 0.5f)), Index(2, -2, 0));
  EXPECT_EQ(Index(glm::vec3(-0.5f, 16.0f, -16.0f)), Index(0, 16, -16));
}

TEST_F(IndexTest, AVectorOutsideThe32BitRangeGivesZeroWithAnError) {
  // Components are judged separately: 3e9 and NaN each become 0 with an error of their own, while
  // 1.5 still converts to 1.
  EXPECT_EQ(Index(glm::vec3(3e9f, std::numeric_limits<float>::quiet_NaN(), 1.5f)), Index(0, 0, 1));
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 2);
}

TEST_F(IndexTest, TextFormRoundTrips) {
  const Index index(-1, 0, 15);
  EXPECT_EQ(index.ToString(), "-1,0,15");
  const std::optional<Index> parsed = Index::FromString(index.ToString());
  EXPECT_TRUE(index.IsEqual(parsed));
  const Index extreme(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0);
  EXPECT_EQ(extreme.ToString(), "-2147483648,2147483647,0");
  EXPECT_TRUE(extreme.IsEqual(Index::FromString(extreme.ToString())));
}

TEST_F(IndexTest, FromStringAcceptsOnlyThreeNumbers) {
  struct Case {
    const char* text;
    std::optional<Index> expected;
  };
  // Parts after the third are ignored, and blanks around a number or a leading plus are accepted.
  // An empty part, trailing letters, a fraction or 2147483648, one above the 32-bit maximum,
  // rejects the whole text.
  const Case cases[] = {
      {"1,2,3,4", Index(1, 2, 3)},      {" 1 , -2 ,\t3 ", Index(1, -2, 3)},
      {"+4,5,6", Index(4, 5, 6)},       {"1,2", std::nullopt},
      {"1,2,z", std::nullopt},          {"", std::nullopt},
      {"1,,3", std::nullopt},           {"1,2,3x", std::nullopt},
      {"2147483648,0,0", std::nullopt}, {"1.5,2,3", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    runtime.logger().ClearLines();
    EXPECT_EQ(Index::FromString(c.text), c.expected);
    EXPECT_EQ(runtime.logger().Contains(rt::LogLevel::Error, kBadFormat), !c.expected.has_value());
  }
}

TEST_F(IndexTest, IsEqualComparesComponentsAndRejectsNone) {
  EXPECT_TRUE(Index(1, 2, 3).IsEqual(Index(1, 2, 3)));
  EXPECT_FALSE(Index(1, 2, 3).IsEqual(Index(1, 2, 4)));
  // A missing index is not the same as the zero index.
  EXPECT_FALSE(Index(0, 0, 0).IsEqual(std::nullopt));
}

TEST_F(IndexTest, AdjacentIndexStepsOneVoxelAndLeavesTheIndexAlone) {
  // Stepping does not wrap at a chunk border: up from y = 15 gives 16, and left from x = 0 gives
  // -1.
  const Index origin(0, 15, 0);
  struct Case {
    Direction direction;
    Index expected;
  };
  for (const Case& c : {Case{Direction::up, Index(0, 16, 0)}, Case{Direction::down, Index(0, 14, 0)},
                        Case{Direction::right, Index(1, 15, 0)}, Case{Direction::left, Index(-1, 15, 0)},
                        Case{Direction::forward, Index(0, 15, 1)}, Case{Direction::back, Index(0, 15, -1)}})
    EXPECT_EQ(origin.GetAdjacentIndex(c.direction), c.expected) << int(c.direction);
  EXPECT_EQ(origin, Index(0, 15, 0));
  // Values outside the six directions give no index instead of returning the origin unchanged.
  EXPECT_EQ(origin.GetAdjacentIndex(static_cast<Direction>(6)), std::nullopt);
  EXPECT_EQ(origin.GetAdjacentIndex(static_cast<Direction>(-1)), std::nullopt);
}
