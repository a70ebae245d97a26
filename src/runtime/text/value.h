// A value of one of a fixed set of kinds, kept apart exactly: a 32-bit integer is never a 64-bit one, a
// float never a double. Tables of values (the list view's cells) format and order them by their kind.
//
//   rt::Value v = 5;                 // Int32
//   rt::Value w = std::int64_t{5};   // Int64, not equal to v
//   if (const auto* n = v.As<std::int32_t>()) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/text/guid.h"
#include "runtime/time/date_time.h"

namespace rt {

enum class ValueKind : std::uint8_t { None, Bool, Int32, Int64, Float, Double, DateTime, TimeSpan, Guid, Text };

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : v_(v) {}
  Value(int v) : v_(std::int32_t{v}) {}
  Value(long v) : v_(std::int64_t{v}) {}
  Value(long long v) : v_(std::int64_t{v}) {}
  Value(float v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(DateTime v) : v_(v) {}
  Value(TimeSpan v) : v_(v) {}
  Value(Guid v) : v_(v) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(const char* v) : v_(std::string(v)) {}

  ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
  bool isNone() const { return kind() == ValueKind::None; }

  // The value when it is of exactly the kind T, else null.
  template <class T>
  const T* As() const {
    return std::get_if<T>(&v_);
  }

  // Equal when of one kind and equal by that kind's own equality. Unlike ==, a NaN equals a NaN (they
  // group together), and 0.0 equals -0.0.
  bool operator==(const Value& other) const;

 private:
  static_assert(sizeof(long long) == 8 && sizeof(int) == 4);
  std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, DateTime, TimeSpan, Guid, std::string>
      v_;
};

// "None", "Boolean", "Int32", "Int64", "Single", "Double", "DateTime", "TimeSpan", "Guid", "String".
std::string_view KindName(ValueKind kind);

// The natural order of two values of one kind: numbers by value (a NaN before every number), texts by
// `compareText`, date-times and time spans by time, false before true, Guids by their bytes. Nothing when
// the kinds differ or either is none: such values have no order.
std::optional<int> CompareValues(const Value& a, const Value& b,
                                 const std::function<int(std::string_view, std::string_view)>& compareText);

}  // namespace rt

template <>
struct std::hash<rt::Value> {
  std::size_t operator()(const rt::Value& v) const noexcept;
};
