// Region files may be damaged or written by other software. The reader must either refuse a file or
// give exactly 1000 entries, and what it accepts must encode back to the bytes it came from (less a
// byte-order mark in front, which the reader skips and the writer never writes).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "persistence/region_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Voxaria::RegionReadResult read = Voxaria::DecodeRegionFile(bytes);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (!read.ok) {
    fuzz::Require(read.entries.empty() && !read.error.empty(), "a refused file gives an error and no entries");
    return 0;
  }
  fuzz::Require(read.entries.size() == Voxaria::kRegionEntries, "an accepted file gives 1000 entries");
  fuzz::Require(read.missingEntries == 0 || read.surplusEntries == 0, "never both missing and surplus entries");
  const Voxaria::RegionEncodeResult encoded = Voxaria::EncodeRegionFile(read.entries);
  if (Voxaria::BeginsWithByteOrderMark(read.entries)) {
    // A second mark after the first: written back, it would read as a mark again and be lost.
    fuzz::Require(!encoded.ok, "an entry that would read as a byte-order mark is refused");
    return 0;
  }
  fuzz::Require(encoded.ok, "entries read from a file can be written again");
  if (read.surplusEntries > 0) {
    fuzz::Require(bytes.starts_with(encoded.bytes), "dropping surplus entries keeps the rest unchanged");
  } else {
    fuzz::Require(encoded.bytes.starts_with(bytes), "padding only appends empty entries");
  }
  const Voxaria::RegionReadResult again = Voxaria::DecodeRegionFile(encoded.bytes);
  fuzz::Require(again.ok && again.entries == read.entries, "a written file reads back the same");
  fuzz::Require(again.missingEntries == 0 && again.surplusEntries == 0, "a written file holds 1000 entries");
  return 0;
}
