/*
 * Pins down how values of different kinds are told apart, when two are equal and how they are
 * ordered. Equality and hashing are checked together for the floating-point cases where plain bits
 * or plain == would disagree. Ordering goes through CompareValues, which takes the text comparison
 * as an argument and gives a result only for two values of the same kind other than None.
 */
#include "runtime/text/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rt {
namespace {

// string_view::compare promises only a sign, so the result is cut to -1, 0 or 1 to match the exact
// numbers in the order table: "b" against "a" gives 1.
int ByteOrder(std::string_view a, std::string_view b) { return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1); }

TEST(ValueTest, KindsStayApart) {
  const struct {
    Value value;
    ValueKind kind;
  } cases[] = {
      {Value(), ValueKind::None},
      {Value(true), ValueKind::Bool},
      {Value(5), ValueKind::Int32},
      {Value(std::int64_t{5}), ValueKind::Int64},
      {Value(5LL), ValueKind::Int64},
      {Value(5.0f), ValueKind::Float},
      {Value(5.0), ValueKind::Double},
      {Value(*DateTime::FromParts(2026, 1, 1)), ValueKind::DateTime},
      {Value(TimeSpan(5)), ValueKind::TimeSpan},
      {Value(Guid()), ValueKind::Guid},
      {Value("5"), ValueKind::Text},
      {Value(std::string("5")), ValueKind::Text},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.kind(), c.kind) << KindName(c.kind);
  // Equal numbers of different kinds are different values.
  EXPECT_NE(Value(5), Value(std::int64_t{5}));
  EXPECT_NE(Value(5.0f), Value(5.0));
  EXPECT_NE(Value(5), Value("5"));
  // As does not convert: an Int32 5 asked for as 64 bits gives null, although the number would
  // fit.
  EXPECT_EQ(Value(5).As<std::int64_t>(), nullptr);
  EXPECT_EQ(*Value(5).As<std::int32_t>(), 5);
}

TEST(ValueTest, NaNsAreOneValueAndBothZerosAnother) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Under IEEE rules a NaN is unequal even to itself, so a bare == on the doubles would fail here.
  EXPECT_EQ(Value(nan), Value(-nan));
  EXPECT_EQ(std::hash<Value>()(Value(nan)), std::hash<Value>()(Value(-nan)));
  EXPECT_EQ(Value(0.0), Value(-0.0));
  // 0.0 == -0.0 holds but their sign bits differ; a hash of the raw bytes would split equal values
  // across buckets in an unordered container.
  EXPECT_EQ(std::hash<Value>()(Value(0.0)), std::hash<Value>()(Value(-0.0)));
  EXPECT_EQ(Value(std::nanf("")), Value(std::nanf("")));
  EXPECT_NE(Value(nan), Value(0.0));
}

TEST(ValueTest, NaturalOrderWithinAKind) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Value a, b;
    int order;
  } cases[] = {
      {Value(1), Value(2), -1},
      {Value(std::int64_t{3}), Value(std::int64_t{-3}), 1},
      {Value(2.5f), Value(2.5f), 0},
      {Value(nan), Value(-1e300), -1},  // a NaN comes before every number
      {Value(-1e300), Value(nan), 1},
      {Value(nan), Value(nan), 0},
      {Value(false), Value(true), -1},
      {Value(*DateTime::FromParts(2026, 1, 2)), Value(*DateTime::FromParts(2026, 1, 1)), 1},
      {Value(TimeSpan(-1)), Value(TimeSpan(1)), -1},
      {Value("b"), Value("a"), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareValues(c.a, c.b, ByteOrder), c.order);
}

TEST(ValueTest, DifferentKindsAndNoneHaveNoOrder) {
  EXPECT_FALSE(CompareValues(Value(1), Value(1.0), ByteOrder));
  EXPECT_FALSE(CompareValues(Value(1), Value(std::int64_t{1}), ByteOrder));
  EXPECT_FALSE(CompareValues(Value(1), Value("1"), ByteOrder));
  // Even None against None has no order, so a false result here is not a tie.
  EXPECT_FALSE(CompareValues(Value(), Value(), ByteOrder));
  EXPECT_FALSE(CompareValues(Value(), Value(1), ByteOrder));
}

}  // namespace
}  // namespace rt
