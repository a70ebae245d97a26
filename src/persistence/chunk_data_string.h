// The chunk data string: one chunk's voxels as a run-length code of 16-bit units, and its byte form.
//
// The string is pairs (count, id), one per run in flat voxel order (x fastest, then y, then z), with no
// header, length or terminator. Units are plain numbers: any value may occur, so the string is never
// treated as text. The chunk component wraps these functions; they know nothing of chunks themselves.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/index.h"

namespace Voxaria {

using ChunkDataString = std::u16string;

// Encodes voxels in flat order. Runs are maximal, except where one count cannot hold the run as the
// region files carry it: a run longer than 65534 voxels, or one of 55296 to 57343 voxels (only chunks of
// side length 39 and more have such runs), is written as several pairs with the same id, and so is a run of
// exactly 65279 voxels (U+FEFF, a byte-order mark at the start of a file). So a count never wraps and is
// never 65535, 65279 or in U+D800..U+DFFF. No pair has a count of 0; no voxels give the empty string.
ChunkDataString CompressVoxels(std::span<const std::uint16_t> voxels);

struct DecodeResult {
  // The string is exactly one pair whose id is 0: the caller marks the chunk empty (it never clears the
  // flag from here).
  bool empty = false;
  // The pairs ran out before the voxels were full, or a run reached past the last voxel. Positions
  // written before that keep their new values; the others keep what they held.
  bool corrupt = false;
};

// Writes the runs of data into voxels. Pairs with count 0 write nothing; a run that reaches past the end
// is written up to the last voxel and reported corrupt; units left once the voxels are full are ignored.
DecodeResult DecompressVoxels(std::u16string_view data, std::span<std::uint16_t> voxels);

// The error line the caller logs, once per decode, when DecompressVoxels reports corrupt data.
std::string CorruptChunkDataMessage(const Index& chunkIndex);

// Network byte form: each unit as two bytes, low byte first; no header.
std::vector<std::uint8_t> StringToBytes(std::u16string_view data);
// The inverse. A payload of odd length never comes from StringToBytes; its last byte is ignored.
ChunkDataString BytesToString(std::span<const std::uint8_t> bytes);

}  // namespace Voxaria
