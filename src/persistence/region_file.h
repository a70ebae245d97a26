// Region files: the chunk data strings of a cube of 10 x 10 x 10 chunks in one file.
//
// A file holds 1000 entries in slot order, joined by U+FFFF, written as UTF-8 without a byte-order mark;
// an entry is a chunk data string or empty. These are the pure pieces: addresses, the file name and the
// two directions of the file form. Reading and writing files, and the caches, belong to the callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/index.h"
#include "persistence/chunk_data_string.h"

namespace Voxaria {

constexpr int kRegionEntries = 1000;

// Each component divided by 10, rounding toward minus infinity: chunks -1..-10 lie in region -1.
Index GetRegionIndex(const Index& chunk);

// (100 f(z) + 10 f(y) + f(x)) mod 1000, with f(c) = c, or -c - 1 for negative c. The full components
// enter the sum; every chunk of one region gets a different slot.
int GetChunkSlot(const Index& chunk);

// The region's text "x,y,z" followed by ",.region".
std::string RegionFileName(const Index& region);

// The first unit of an entry that the file form cannot carry (U+D800..U+DFFF, U+FFFF), if any. Only
// chunks of side length 39 or more, or block ids of 55296 and above, produce such strings; the writer of
// a region keeps the slot's earlier entry instead of storing one (and logs the refusal).
std::optional<std::size_t> FindUnitUnfitForRegion(std::u16string_view entry);

struct RegionEncodeResult {
  bool ok = true;
  std::string bytes;  // the whole file when ok; empty otherwise, so a refused file is never written
  int badSlot = -1;   // when not ok: the first entry the file form cannot carry
  std::string error;  // when not ok: what is wrong, for the log
};

// True when the first entry begins with U+FEFF: its file would begin with a byte-order mark, which the
// reader skips. Chunk strings never begin so (no count is 65279); such entries are refused like units
// the form cannot carry.
bool BeginsWithByteOrderMark(const std::vector<ChunkDataString>& entries);

// The entries joined by U+FFFF (EF BF BF). 1000 empty entries give the new-file form, 999 separators
// (2997 bytes). An entry holding a unit the form cannot carry makes the whole file refused rather than
// written damaged: the caller keeps the file on disk as it is.
RegionEncodeResult EncodeRegionFile(const std::vector<ChunkDataString>& entries);

struct RegionReadResult {
  bool ok = false;
  std::vector<ChunkDataString> entries;  // exactly kRegionEntries when ok
  std::string error;                     // when not ok: why the file does not decode
  std::size_t missingEntries = 0;        // entries the file lacked, filled in as empty
  std::size_t surplusEntries = 0;        // entries past the 1000th, not among the entries
  // Those entries themselves, in file order. No chunk reads them, but a cache that writes the region
  // back appends them, so a file is never rewritten with less than it held.
  std::vector<ChunkDataString> surplus;
};

// The largest region file a world of this chunk side length can hold: 1000 entries of the largest chunk
// data string (a run per voxel: 2·S³ units of at most three bytes each), the 999 separators, and a
// byte-order mark in front. A larger file is refused unread: it is damage, not a region.
std::uint64_t LargestRegionFileBytes(int sideLength);

// Splits a file's bytes into its entries. A byte-order mark in front (the writer never writes one; a text
// editor may have added it) is skipped. A file that is not strict UTF-8 gives ok = false, and the
// caller must leave it alone. A well-formed file with too few or too many entries still gives 1000
// (padded with empty ones, or the first 1000 with the rest in surplus), counted in missingEntries /
// surplusEntries so the caller can warn.
RegionReadResult DecodeRegionFile(std::string_view bytes);

// One entry to put into a region file: its slot (0..999) and the chunk data string.
struct RegionEntryChange {
  int slot = 0;
  std::u16string_view data;
};

struct RegionSpliceResult {
  RegionReadResult read;       // as DecodeRegionFile gives it, but with no entries or surplus made
  RegionEncodeResult written;  // as EncodeRegionFile gives it for the changed entries (when read.ok)
};

// The file `bytes` with the entries at the changed slots replaced: byte for byte what DecodeRegionFile,
// the changes and EncodeRegionFile give, without turning the entries that stay into strings and back
// (strict UTF-8 has one form per character, so their bytes are kept as they are). Slots outside
// 0..999 are ignored; a later change of one slot wins.
RegionSpliceResult SpliceRegionFile(std::string_view bytes, std::span<const RegionEntryChange> changes);

// The warning for a file that held other than 1000 entries; empty when it held exactly 1000.
std::string RegionEntryCountWarning(const RegionReadResult& result);

}  // namespace Voxaria
