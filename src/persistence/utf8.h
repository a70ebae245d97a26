// Conversion between 16-bit units and UTF-8, as the region files need it.
//
// A region file entry writes each unit of a chunk data string as one UTF-8 character, and U+FFFF
// separates the entries. So the encoder takes one entry and refuses what an entry cannot carry:
// U+D800..U+DFFF have no UTF-8 form, and U+FFFF would split the entry in two on the next read. The
// decoder takes a whole file and accepts exactly the characters the writer produces: strict UTF-8 of
// one to three bytes, no overlong forms, no surrogates, nothing above U+FFFF.
//
// A region file is a thousand entries, so the join and the split of many pieces are here too, done in
// one pass each rather than piece by piece.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Voxaria {

// ---- units to UTF-8 ----

struct Utf8EncodeResult {
  bool ok = true;
  std::string bytes;        // the whole entry when ok; empty otherwise, so nothing half-written is used
  std::size_t badUnit = 0;  // when not ok: position of the first unit the entry cannot carry
};

// Each unit as one character: below U+0080 one byte (unit 0 as the byte 00), below U+0800 two bytes,
// otherwise three.
Utf8EncodeResult EncodeUnitsUtf8(std::u16string_view units);

// True for the units a region entry cannot hold (see above).
constexpr bool IsUnitUnfitForRegionEntry(char16_t unit) { return (unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFF; }

// True when any unit is one IsUnitUnfitForRegionEntry refuses. It looks at every unit without stopping
// early, which is the fast way to learn that a whole entry is fine.
bool ContainsUnitUnfitForRegionEntry(std::u16string_view units);

struct Utf8JoinResult {
  bool ok = true;
  std::string bytes;         // the whole text when ok; empty otherwise
  std::size_t badPiece = 0;  // when not ok: the first piece holding a unit that cannot be carried
  std::size_t badUnit = 0;   // and that unit's position in it
};

// The pieces encoded as EncodeUnitsUtf8 does, with U+FFFF (EF BF BF) between each two: a region file
// from its entries. Written in one buffer of the exact size; no pieces give no bytes.
Utf8JoinResult EncodeUtf8Joined(std::span<const std::u16string> pieces);

// One piece of a joined text: bytes already in UTF-8, taken as they are, or units to encode.
struct Utf8Piece {
  std::string_view bytes;
  std::u16string_view units;
  bool isUnits = false;
};

// As EncodeUtf8Joined, for pieces some of which are UTF-8 already: a region file rewritten with a few
// entries changed, where the others keep the bytes they were read with. Only the units are checked
// (badPiece and badUnit as there); the bytes must be strict UTF-8 without U+FFFF (CheckUtf8).
Utf8JoinResult JoinUtf8Pieces(std::span<const Utf8Piece> pieces);

// ---- UTF-8 to units ----

struct Utf8DecodeResult {
  bool ok = true;
  std::u16string units;     // the whole text when ok; empty otherwise
  std::size_t badByte = 0;  // when not ok: offset of the sequence that does not decode
  std::string error;        // when not ok: what is wrong with it, for the log
};

// Strict UTF-8 to units. U+FFFF itself decodes: it is the region files' separator.
Utf8DecodeResult DecodeUtf8Units(std::string_view bytes);

struct Utf8SplitResult {
  bool ok = true;
  std::vector<std::u16string> pieces;  // when ok: the text between the U+FFFF, in order (at least one)
  std::size_t badByte = 0;             // when not ok: as in Utf8DecodeResult
  std::string error;
};

struct Utf8CheckResult {
  bool ok = true;
  std::size_t badByte = 0;  // when not ok: as in Utf8DecodeResult
  std::string error;
};

// Whether DecodeUtf8Units would accept the bytes, with the same offset and reason when not, without
// making the units.
Utf8CheckResult CheckUtf8(std::string_view bytes);

// DecodeUtf8Units split at every U+FFFF, in one pass: a file of entries read back. The same bytes are
// accepted and refused, with the same offset and reason; n separators give n + 1 pieces.
Utf8SplitResult DecodeUtf8Split(std::string_view bytes);

}  // namespace Voxaria
