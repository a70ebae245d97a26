// Culture-sensitive order of texts under a locale: "apple" < "Banana" < "cherry" in English, where a
// byte-wise comparison would put every capital first.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rt {

class Collator {
 public:
  // The current locale's (locale.h).
  Collator();
  explicit Collator(const std::string& localeName);

  // Negative, zero or positive as `a` sorts before, with or after `b`. Texts are UTF-8; malformed bytes
  // sort as the replacement character.
  int Compare(std::string_view a, std::string_view b) const;
  // Bytes whose plain order is the order of Compare: cheaper when one text is compared many times.
  std::string SortKey(std::string_view text) const;

  // The current locale's, shared with earlier calls while the locale stays the same.
  static Collator Current();

  const std::string& localeName() const { return localeName_; }

 private:
  struct Impl;
  std::string localeName_;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace rt
