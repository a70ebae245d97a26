// The user's locale: which conventions numbers, dates and the order of texts follow.
//
// It comes from the environment (LC_ALL, else LANG, as "de_DE.UTF-8"); "C", "POSIX" or nothing means the
// neutral root conventions. Tests fix one for their whole extent:
//
//   rt::ScopedLocale english("en_US");
//
// The setting is process-wide; formatting and collation read it on every call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The locale in force, as ICU names it ("de_DE", "" for the root conventions).
std::string CurrentLocaleName();

// The locale that LC_ALL or LANG names, without its code set and modifier ("de_DE.UTF-8@euro" is "de_DE").
std::string LocaleFromEnvironment();
// The same rule on a given text, for tests.
std::string LocaleFromPosixName(std::string_view posixName);

// Puts `name` in force until the object is gone, then whatever was in force before.
class ScopedLocale {
 public:
  explicit ScopedLocale(std::string name);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace rt
