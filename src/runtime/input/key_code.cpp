/*
 * Translates between key codes and their names in both directions. Letters, digits and function
 * keys are computed as an offset from the first code of their run, and other keys are searched for
 * in one table, which serves both directions so the two cannot disagree. The arithmetic depends on
 * KeyCode listing A to Z, Alpha0 to Alpha9 and F1 to F12 without gaps and in the order of the
 * strings here.
 */
#include "runtime/input/key_code.h"

#include <array>

namespace rt {
namespace {

struct NamedKey {
  std::string_view name;
  KeyCode key;
};

// Letters, digits and function keys follow from their position; the rest are listed.
constexpr std::array kNamedKeys{
    NamedKey{"space", KeyCode::Space},
    NamedKey{"escape", KeyCode::Escape},
    NamedKey{"return", KeyCode::Return},
    NamedKey{"backspace", KeyCode::Backspace},
    NamedKey{"tab", KeyCode::Tab},
    NamedKey{"left shift", KeyCode::LeftShift},
    NamedKey{"right shift", KeyCode::RightShift},
    NamedKey{"left ctrl", KeyCode::LeftControl},
    NamedKey{"right ctrl", KeyCode::RightControl},
    NamedKey{"left alt", KeyCode::LeftAlt},
    NamedKey{"right alt", KeyCode::RightAlt},
    NamedKey{"up", KeyCode::UpArrow},
    NamedKey{"down", KeyCode::DownArrow},
    NamedKey{"left", KeyCode::LeftArrow},
    NamedKey{"right", KeyCode::RightArrow},
    NamedKey{"insert", KeyCode::Insert},
    NamedKey{"delete", KeyCode::Delete},
    NamedKey{"home", KeyCode::Home},
    NamedKey{"end", KeyCode::End},
    NamedKey{"page up", KeyCode::PageUp},
    NamedKey{"page down", KeyCode::PageDown},
};

// A character's place in this string is its distance from KeyCode::A, so the order must match the
// enum; kDigits and kFunctionKeys work the same way from Alpha0 and F1.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
constexpr std::array<std::string_view, 12> kFunctionKeys{"f1", "f2", "f3", "f4",  "f5",  "f6",
                                                         "f7", "f8", "f9", "f10", "f11", "f12"};

// For "c", found at index 2, this gives A + 2, which is KeyCode::C.
KeyCode Offset(KeyCode first, std::size_t i) { return static_cast<KeyCode>(static_cast<int>(first) + int(i)); }
// The inverse of Offset. The key must not come before first, since a negative difference would
// wrap to a huge index; KeyName checks the range before calling.
std::size_t IndexFrom(KeyCode first, KeyCode key) { return std::size_t(int(key) - int(first)); }

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // Only one-character names are looked up here, so "f" is the letter while "f1" goes on to the
  // function keys. The match is case-sensitive: "F" is found nowhere and gives nothing.
  if (name.size() == 1) {
    if (const auto i = kLetters.find(name[0]); i != std::string_view::npos) return Offset(KeyCode::A, i);
    if (const auto i = kDigits.find(name[0]); i != std::string_view::npos) return Offset(KeyCode::Alpha0, i);
  }
  for (std::size_t i = 0; i < kFunctionKeys.size(); ++i)
    if (kFunctionKeys[i] == name) return Offset(KeyCode::F1, i);
  for (const NamedKey& k : kNamedKeys)
    if (k.name == name) return k.key;
  return std::nullopt;
}

std::string_view KeyName(KeyCode key) {
  // The view returned points into constant data, so it stays valid for the whole run.
  if (key >= KeyCode::A && key <= KeyCode::Z) return kLetters.substr(IndexFrom(KeyCode::A, key), 1);
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) return kDigits.substr(IndexFrom(KeyCode::Alpha0, key), 1);
  if (key >= KeyCode::F1 && key <= KeyCode::F12) return kFunctionKeys[IndexFrom(KeyCode::F1, key)];
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return k.name;
  // Reached by None, by Count and by any code that has no entry in the table.
  return "";
}

}  // namespace rt
