/*
 * Answers which locale is in force: the override if one is set, otherwise the name read from the
 * environment at the first call that needs it. One mutex guards the override, which all threads
 * share.
 */
#include "runtime/locale/locale.h"

#include <cstdlib>
#include <mutex>

namespace rt {
namespace {

std::mutex& OverrideMutex() {
  static std::mutex m;
  return m;
}

std::optional<std::string>& Override() {
  static std::optional<std::string> name;
  return name;
}

}  // namespace

std::string LocaleFromPosixName(std::string_view posixName) {
  const std::string_view name = posixName.substr(0, posixName.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "";
  return std::string(name);
}

std::string LocaleFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty LC_ALL counts as unset, but LC_ALL=C ends the search with the root conventions.
    if (value && *value) return LocaleFromPosixName(value);
  }
  return "";
}

std::string CurrentLocaleName() {
  {
    std::lock_guard lock(OverrideMutex());
    if (Override()) return *Override();
  }
  // Read once: a program's environment does not change under it.
  static const std::string fromEnvironment = LocaleFromEnvironment();
  return fromEnvironment;
}

ScopedLocale::ScopedLocale(std::string name) {
  std::lock_guard lock(OverrideMutex());
  // Saving the earlier state lets scopes nest, provided they end in reverse order.
  previous_ = Override();
  Override() = std::move(name);
}

ScopedLocale::~ScopedLocale() {
  std::lock_guard lock(OverrideMutex());
  Override() = previous_;
}

}  // namespace rt
