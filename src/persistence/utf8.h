// Conversion between 16-bit units and UTF-8, as the region files need it.
//
// A region file entry writes each unit of a chunk data string as one UTF-8 character, and U+FFFF
// separates the entries. So the encoder takes one entry and refuses what an entry cannot carry:
// U+D800..U+DFFF have no UTF-8 form, and U+FFFF would split the entry in two on the next read. The
// decoder takes a whole file and accepts exactly the characters the writer produces: strict UTF-8 of
// one to three bytes, no overlong forms, no surrogates, nothing above U+FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Voxaria {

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

struct Utf8DecodeResult {
  bool ok = true;
  std::u16string units;     // the whole text when ok; empty otherwise
  std::size_t badByte = 0;  // when not ok: offset of the sequence that does not decode
  std::string error;        // when not ok: what is wrong with it, for the log
};

// Strict UTF-8 to units. U+FFFF itself decodes: it is the region files' separator.
Utf8DecodeResult DecodeUtf8Units(std::string_view bytes);

}  // namespace Voxaria
