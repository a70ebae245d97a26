#include "persistence/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "persistence/unit_lanes.h"

namespace Voxaria {

namespace {

constexpr char16_t kSeparator = 0xFFFF;
constexpr char kSeparatorBytes[] = "\xEF\xBF\xBF";
constexpr std::size_t kSeparatorLength = 3;

// ---- four units at a time (unit_lanes.h) ----
// A region file is hundreds of thousands of units, nearly all of them small numbers, so the scans that
// only ask "is any unit special" or "how many bytes" look at four units per step.

using lanes::CountMarkedLanes;
using lanes::kOnes;
using lanes::LoadFour;
using lanes::NonZeroLanes;
using lanes::ZeroLanes;

// The mark of every lane holding U+FFFF or a unit of U+D800..U+DFFF.
std::uint64_t UnfitLanes(std::uint64_t word) {
  const std::uint64_t separators = ZeroLanes(~word);
  const std::uint64_t surrogates = ZeroLanes((word & (0xF800 * kOnes)) ^ (0xD800 * kOnes));
  return separators | surrogates;
}

// Bytes of four units: one each, one more from U+0080 on, one more again from U+0800 on.
std::size_t Utf8LengthOfFour(std::uint64_t word) {
  return 4 + CountMarkedLanes(NonZeroLanes(word & (0xFF80 * kOnes))) +
         CountMarkedLanes(NonZeroLanes(word & (0xF800 * kOnes)));
}

std::size_t Utf8LengthOfUnit(char16_t unit) { return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3; }

std::size_t Utf8Length(std::u16string_view units) {
  std::size_t length = 0;
  std::size_t i = 0;
  for (; i + 4 <= units.size(); i += 4) length += Utf8LengthOfFour(LoadFour(units.data() + i));
  for (; i < units.size(); ++i) length += Utf8LengthOfUnit(units[i]);
  return length;
}

std::size_t JoinedLength(std::span<const std::u16string> pieces) {
  std::size_t length = pieces.empty() ? 0 : (pieces.size() - 1) * kSeparatorLength;
  for (const std::u16string& piece : pieces) length += Utf8Length(piece);
  return length;
}

// ---- writing ----

char* WriteCharacter(char16_t unit, char* out) {
  const auto byte = [](unsigned value) { return static_cast<char>(static_cast<std::uint8_t>(value)); };
  if (unit < 0x80) {
    *out++ = byte(unit);
  } else if (unit < 0x800) {
    *out++ = byte(0xC0 | (unit >> 6));
    *out++ = byte(0x80 | (unit & 0x3F));
  } else {
    *out++ = byte(0xE0 | (unit >> 12));
    *out++ = byte(0x80 | ((unit >> 6) & 0x3F));
    *out++ = byte(0x80 | (unit & 0x3F));
  }
  return out;
}

// Writes the units to out, which has room for Utf8Length(units) bytes; returns the end. Most units are
// below U+0080, so four of those go out together.
char* WriteUnits(std::u16string_view units, char* out) {
  const char16_t* unit = units.data();
  const char16_t* const end = unit + units.size();
  while (unit != end) {
    if (end - unit >= 4 && (unit[0] | unit[1] | unit[2] | unit[3]) < 0x80) {
      for (int k = 0; k < 4; ++k) out[k] = static_cast<char>(unit[k]);
      out += 4;
      unit += 4;
      continue;
    }
    out = WriteCharacter(*unit++, out);
  }
  return out;
}

std::optional<std::size_t> FirstUnfitUnit(std::u16string_view units) {
  if (!ContainsUnitUnfitForRegionEntry(units)) return std::nullopt;
  for (std::size_t i = 0; i < units.size(); ++i)
    if (IsUnitUnfitForRegionEntry(units[i])) return i;
  return std::nullopt;
}

// ---- reading ----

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

// The number of leading bytes below 0x80, eight at a time while it can.
std::size_t AsciiPrefixLength(std::string_view bytes) {
  std::size_t i = 0;
  for (std::uint64_t eight = 0; i + 8 <= bytes.size(); i += 8) {
    std::memcpy(&eight, bytes.data() + i, sizeof eight);
    if ((eight & 0x8080808080808080ull) != 0) break;
  }
  while (i < bytes.size() && static_cast<std::uint8_t>(bytes[i]) < 0x80) ++i;
  return i;
}

void AppendAscii(std::string_view ascii, std::u16string& units) {
  const std::size_t start = units.size();
  units.resize(start + ascii.size());
  char16_t* out = units.data() + start;
  for (const char byte : ascii) *out++ = static_cast<char16_t>(byte);
}

// Where decoding one piece stopped: at the end, just past a U+FFFF, or at a sequence that does not decode.
struct PieceEnd {
  std::size_t next = 0;
  bool atSeparator = false;
  const char* error = nullptr;
};

// Appends to units the characters from offset up to the end or the next U+FFFF, which is read but not
// appended.
PieceEnd DecodePiece(std::string_view bytes, std::size_t offset, std::u16string& units) {
  while (offset < bytes.size()) {
    const std::string_view rest = bytes.substr(offset);
    if (const std::size_t ascii = AsciiPrefixLength(rest); ascii > 0) {
      AppendAscii(rest.substr(0, ascii), units);
      offset += ascii;
      continue;
    }
    const DecodedCharacter character = DecodeCharacter(rest);
    if (character.error) return {offset, false, character.error};
    offset += character.length;
    if (character.unit == kSeparator) return {offset, true, nullptr};
    units.push_back(character.unit);
  }
  return {offset, false, nullptr};
}

}  // namespace

// ---- units to UTF-8 ----

Utf8EncodeResult EncodeUnitsUtf8(std::u16string_view units) {
  if (const std::optional<std::size_t> bad = FirstUnfitUnit(units)) return {false, {}, *bad};
  Utf8EncodeResult result;
  result.bytes.resize(Utf8Length(units));
  WriteUnits(units, result.bytes.data());
  return result;
}

bool ContainsUnitUnfitForRegionEntry(std::u16string_view units) {
  std::uint64_t marks = 0;
  std::size_t i = 0;
  for (; i + 4 <= units.size(); i += 4) marks |= UnfitLanes(LoadFour(units.data() + i));
  for (; i < units.size(); ++i) marks |= IsUnitUnfitForRegionEntry(units[i]) ? 1 : 0;
  return marks != 0;
}

Utf8JoinResult EncodeUtf8Joined(std::span<const std::u16string> pieces) {
  for (std::size_t piece = 0; piece < pieces.size(); ++piece)
    if (const std::optional<std::size_t> bad = FirstUnfitUnit(pieces[piece])) return {false, {}, piece, *bad};
  Utf8JoinResult result;
  result.bytes.resize(JoinedLength(pieces));
  char* out = result.bytes.data();
  for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
    if (piece > 0) out = std::copy_n(kSeparatorBytes, kSeparatorLength, out);
    out = WriteUnits(pieces[piece], out);
  }
  return result;
}

namespace {

std::size_t LengthOf(const Utf8Piece& piece) { return piece.isUnits ? Utf8Length(piece.units) : piece.bytes.size(); }

char* WritePiece(const Utf8Piece& piece, char* out) {
  return piece.isUnits ? WriteUnits(piece.units, out) : std::copy(piece.bytes.begin(), piece.bytes.end(), out);
}

}  // namespace

Utf8JoinResult JoinUtf8Pieces(std::span<const Utf8Piece> pieces) {
  std::size_t length = pieces.empty() ? 0 : (pieces.size() - 1) * kSeparatorLength;
  for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
    if (pieces[piece].isUnits)
      if (const std::optional<std::size_t> bad = FirstUnfitUnit(pieces[piece].units)) return {false, {}, piece, *bad};
    length += LengthOf(pieces[piece]);
  }
  Utf8JoinResult result;
  result.bytes.resize(length);
  char* out = result.bytes.data();
  for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
    if (piece > 0) out = std::copy_n(kSeparatorBytes, kSeparatorLength, out);
    out = WritePiece(pieces[piece], out);
  }
  return result;
}

// ---- UTF-8 to units ----

Utf8CheckResult CheckUtf8(std::string_view bytes) {
  for (std::size_t offset = 0; offset < bytes.size();) {
    const std::string_view rest = bytes.substr(offset);
    if (const std::size_t ascii = AsciiPrefixLength(rest); ascii > 0) {
      offset += ascii;
      continue;
    }
    const DecodedCharacter character = DecodeCharacter(rest);
    if (character.error) return {false, offset, character.error};
    offset += character.length;
  }
  return {};
}

Utf8DecodeResult DecodeUtf8Units(std::string_view bytes) {
  Utf8DecodeResult result;
  result.units.reserve(bytes.size());
  for (std::size_t offset = 0;;) {
    const PieceEnd end = DecodePiece(bytes, offset, result.units);
    if (end.error) return {false, {}, end.next, end.error};
    if (!end.atSeparator) return result;
    result.units.push_back(kSeparator);
    offset = end.next;
  }
}

Utf8SplitResult DecodeUtf8Split(std::string_view bytes) {
  Utf8SplitResult result;
  // Each piece is decoded straight into its place, sized first for one unit per byte up to the next
  // separator: a text holds EF BF BF nowhere else (EF only starts a sequence), so the pieces together
  // take at most two bytes per byte of the text and no buffer the size of the whole is needed.
  for (std::size_t offset = 0;;) {
    std::u16string& piece = result.pieces.emplace_back();
    const std::size_t separator = bytes.find(std::string_view(kSeparatorBytes, kSeparatorLength), offset);
    piece.reserve((separator == std::string_view::npos ? bytes.size() : separator) - offset);
    const PieceEnd end = DecodePiece(bytes, offset, piece);
    if (end.error) return {false, {}, end.next, end.error};
    if (!end.atSeparator) return result;
    offset = end.next;
  }
}

}  // namespace Voxaria
