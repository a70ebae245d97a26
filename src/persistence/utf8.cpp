#include "persistence/utf8.h"

#include <cstdint>

namespace Voxaria {

namespace {

void AppendCharacter(std::string& out, char16_t unit) {
  const auto put = [&out](unsigned value) { out.push_back(static_cast<char>(static_cast<std::uint8_t>(value))); };
  if (unit < 0x80) {
    put(unit);
  } else if (unit < 0x800) {
    put(0xC0 | (unit >> 6));
    put(0x80 | (unit & 0x3F));
  } else {
    put(0xE0 | (unit >> 12));
    put(0x80 | ((unit >> 6) & 0x3F));
    put(0x80 | (unit & 0x3F));
  }
}

// One decoded character, or the reason the bytes there are not one.
struct DecodedCharacter {
  char16_t unit = 0;
  std::size_t length = 0;
  const char* error = nullptr;
};

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence a lead byte starts, or 0 for a byte that cannot start one. Leads of four-byte
// sequences are refused with the rest: a region file never holds a code point above U+FFFF.
std::size_t SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  return 0;
}

const char* LeadByteError(std::uint8_t lead) {
  if (IsContinuation(lead)) return "continuation byte without a lead byte";
  if (lead == 0xC0 || lead == 0xC1) return "overlong two-byte form";
  if (lead >= 0xF0 && lead <= 0xF4) return "four-byte sequence (code point above U+FFFF)";
  return "byte that cannot start a sequence";
}

const char* CodePointError(unsigned value, std::size_t length) {
  if (length == 3 && value < 0x800) return "overlong three-byte form";
  if (value >= 0xD800 && value <= 0xDFFF) return "surrogate code point";
  return nullptr;
}

// Decodes the character at the start of rest (not empty), never looking past its end.
DecodedCharacter DecodeCharacter(std::string_view rest) {
  const auto lead = static_cast<std::uint8_t>(rest[0]);
  const std::size_t length = SequenceLength(lead);
  if (length == 0) return {0, 0, LeadByteError(lead)};
  if (length == 1) return {lead, 1, nullptr};
  unsigned value = lead & (length == 2 ? 0x1F : 0x0F);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= rest.size()) return {0, 0, "truncated sequence at the end"};
    const auto byte = static_cast<std::uint8_t>(rest[i]);
    if (!IsContinuation(byte)) return {0, 0, "truncated sequence"};
    value = (value << 6) | (byte & 0x3F);
  }
  if (const char* error = CodePointError(value, length)) return {0, 0, error};
  return {static_cast<char16_t>(value), length, nullptr};
}

}  // namespace

Utf8EncodeResult EncodeUnitsUtf8(std::u16string_view units) {
  Utf8EncodeResult result;
  result.bytes.reserve(units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (IsUnitUnfitForRegionEntry(units[i])) return {false, {}, i};
    AppendCharacter(result.bytes, units[i]);
  }
  return result;
}

Utf8DecodeResult DecodeUtf8Units(std::string_view bytes) {
  Utf8DecodeResult result;
  result.units.reserve(bytes.size());
  for (std::size_t offset = 0; offset < bytes.size();) {
    const DecodedCharacter character = DecodeCharacter(bytes.substr(offset));
    if (character.error) return {false, {}, offset, character.error};
    result.units.push_back(character.unit);
    offset += character.length;
  }
  return result;
}

}  // namespace Voxaria
