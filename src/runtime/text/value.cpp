/*
 * Gives values of mixed kinds equality, order, hashing and kind names. Every operation looks at
 * the kind first, so values of different kinds are unequal and have no order, even when both hold
 * the number 5. Equality and hash must change together: values that compare equal have to hash
 * alike for hashed containers to find them.
 */
#include "runtime/text/value.h"

#include <cmath>

namespace rt {
namespace {

// Floats: a NaN equals a NaN and 0.0 equals -0.0, so that equal values always hash alike.
template <class F>
bool SameFloat(F a, F b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b;
}

template <class F>
std::size_t HashFloat(F f) {
  // NaNs come in many bit patterns, and SameFloat treats them as one value, so they share one
  // hash. The zero case below does the same for 0.0 and -0.0.
  if (std::isnan(f)) return 0x7FC00000u;
  if (f == F(0)) return 0;
  return std::hash<F>()(f);
}

template <class T>
int ThreeWay(const T& a, const T& b) {
  // Needs only operator<, so it serves every kind with a natural order; neither side being less
  // counts as equal.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN first, then the numbers by value.
template <class F>
int CompareFloat(F a, F b) {
  // NaN against 1.0 gives -1, 1.0 against NaN gives 1, and two NaNs give 0. With plain < a NaN
  // would seem equal to every number, and sorting would lose its consistent order.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
  return ThreeWay(a, b);
}

}  // namespace

bool Value::operator==(const Value& other) const {
  if (kind() != other.kind()) return false;
  // The kinds are known to match here, so the other side's As cannot return null. The variant's
  // own == would call two NaNs different.
  if (const auto* f = As<float>()) return SameFloat(*f, *other.As<float>());
  if (const auto* d = As<double>()) return SameFloat(*d, *other.As<double>());
  return v_ == other.v_;
}

std::string_view KindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::None:
      return "None";
    case ValueKind::Bool:
      return "Boolean";
    case ValueKind::Int32:
      return "Int32";
    case ValueKind::Int64:
      return "Int64";
    case ValueKind::Float:
      return "Single";
    case ValueKind::Double:
      return "Double";
    case ValueKind::DateTime:
      return "DateTime";
    case ValueKind::TimeSpan:
      return "TimeSpan";
    case ValueKind::Guid:
      return "Guid";
    case ValueKind::Text:
      return "String";
  }
  // Reached only by a number that is none of the enumerators.
  return "None";
}

std::optional<int> CompareValues(const Value& a, const Value& b,
                                 const std::function<int(std::string_view, std::string_view)>& compareText) {
  // Two none values therefore have no order, although == calls them equal. Past this check each As
  // below finds its kind, so the dereferences hold.
  if (a.kind() != b.kind() || a.isNone()) return std::nullopt;
  switch (a.kind()) {
    case ValueKind::Bool:
      return ThreeWay(*a.As<bool>(), *b.As<bool>());
    case ValueKind::Int32:
      return ThreeWay(*a.As<std::int32_t>(), *b.As<std::int32_t>());
    case ValueKind::Int64:
      return ThreeWay(*a.As<std::int64_t>(), *b.As<std::int64_t>());
    case ValueKind::Float:
      return CompareFloat(*a.As<float>(), *b.As<float>());
    case ValueKind::Double:
      return CompareFloat(*a.As<double>(), *b.As<double>());
    case ValueKind::DateTime:
      return ThreeWay(*a.As<DateTime>(), *b.As<DateTime>());
    case ValueKind::TimeSpan:
      return ThreeWay(*a.As<TimeSpan>(), *b.As<TimeSpan>());
    case ValueKind::Guid:
      return ThreeWay(*a.As<Guid>(), *b.As<Guid>());
    case ValueKind::Text:
      // The caller's function decides text order and its result is passed on unchanged, so it need
      // not be just -1, 0 or 1.
      return compareText(*a.As<std::string>(), *b.As<std::string>());
    case ValueKind::None:
      break;
  }
  return std::nullopt;
}

}  // namespace rt

std::size_t std::hash<rt::Value>::operator()(const rt::Value& v) const noexcept {
  // Mixing in the kind sets apart unequal values whose contents hash alike, such as 5 as Int32 and
  // 5 as Int64.
  const std::size_t kind = static_cast<std::size_t>(v.kind()) * 0x9E3779B97F4A7C15ull;
  switch (v.kind()) {
    case rt::ValueKind::None:
      return kind;
    case rt::ValueKind::Bool:
      return kind ^ std::hash<bool>()(*v.As<bool>());
    case rt::ValueKind::Int32:
      return kind ^ std::hash<std::int32_t>()(*v.As<std::int32_t>());
    case rt::ValueKind::Int64:
      return kind ^ std::hash<std::int64_t>()(*v.As<std::int64_t>());
    case rt::ValueKind::Float:
      // Uses HashFloat rather than std::hash, to agree with SameFloat in operator==.
      return kind ^ rt::HashFloat(*v.As<float>());
    case rt::ValueKind::Double:
      return kind ^ rt::HashFloat(*v.As<double>());
    case rt::ValueKind::DateTime:
      return kind ^ std::hash<std::int64_t>()(v.As<rt::DateTime>()->ticks());
    case rt::ValueKind::TimeSpan:
      return kind ^ std::hash<std::int64_t>()(v.As<rt::TimeSpan>()->ticks());
    case rt::ValueKind::Guid:
      return kind ^ std::hash<rt::Guid>()(*v.As<rt::Guid>());
    case rt::ValueKind::Text:
      return kind ^ std::hash<std::string>()(*v.As<std::string>());
  }
  return kind;
}
