/*
 * Compares UTF-8 texts and builds sort keys with an ICU collator. The constructor opens the
 * collator once; copies of a Collator share it through impl_, and it is closed with the last of
 * them. Current keeps one per thread and replaces it when the current locale's name has changed.
 */
#include "runtime/locale/collator.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <optional>
#include <vector>

#include "runtime/locale/icu_locale_data.h"
#include "runtime/locale/locale.h"
#include "runtime/log/log.h"

namespace rt {
namespace {

// UTF-16 needs at most one unit per UTF-8 byte (a four-byte character takes two), so the buffer is
// large enough, with one unit over for the terminator. A failed conversion gives an empty text.
std::u16string ToUtf16(std::string_view text) {
  std::u16string out(text.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

}  // namespace

struct Collator::Impl {
  UCollator* collator = nullptr;
  ~Impl() {
    if (collator) ucol_close(collator);
  }
};

Collator::Collator() : Collator(CurrentLocaleName()) {}

Collator::Collator(const std::string& localeName) : localeName_(localeName) {
  auto impl = std::make_shared<Impl>();
  UErrorCode status = U_ZERO_ERROR;
  impl->collator = ucol_open(icu_support::LocaleForCollation(localeName).getName(), &status);
  if (U_FAILURE(status)) {
    Log::Warning("no collation for locale \"{}\" ({}); texts sort by the root order", localeName, u_errorName(status));
    // ICU calls return at once when handed a failed status, so it is reset before the second open.
    status = U_ZERO_ERROR;
    impl->collator = ucol_open("", &status);
  }
  impl_ = std::move(impl);
}

int Collator::Compare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(impl_->collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                              static_cast<int32_t>(b.size()), &status);
  // If ICU fails, plain byte order decides, brought to the same -1, 0 or 1.
  if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

std::string Collator::SortKey(std::string_view text) const {
  const std::u16string utf16 = ToUtf16(text);
  // A first guess at the size: 10 units get 56 bytes. If the key needs 70, ICU returns 70, the
  // buffer grows to that and the loop runs again.
  std::vector<uint8_t> key(utf16.size() * 4 + 16);
  for (;;) {
    const int32_t needed = ucol_getSortKey(impl_->collator, utf16.data(), static_cast<int32_t>(utf16.size()),
                                           key.data(), static_cast<int32_t>(key.size()));
    if (needed <= static_cast<int32_t>(key.size())) {
      // The key ends with a zero byte, which adds nothing to its order.
      return std::string(key.begin(), key.begin() + (needed > 0 ? needed - 1 : 0));
    }
    key.resize(static_cast<std::size_t>(needed));
  }
}

Collator Collator::Current() {
  thread_local std::optional<Collator> current;
  const std::string name = CurrentLocaleName();
  if (!current || current->localeName() != name) current = Collator(name);
  return *current;
}

}  // namespace rt
