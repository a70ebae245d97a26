/*
 * Defines the argument layouts that both ends of a remote call bind with, and the limits on chunk
 * data size and voxel ids.
 */
#include "network/remote_calls.h"

#include <algorithm>

#include "core/engine.h"

namespace Voxaria::calls {

using rt::wire::ArgKind;

rt::wire::CallSchema RequestSchema() {
  return {{ArgKind::Player}, {ArgKind::Int32}, {ArgKind::Int32}, {ArgKind::Int32}};
}

rt::wire::CallSchema ChunkDataSchema() {
  return {{ArgKind::Int32}, {ArgKind::Int32}, {ArgKind::Int32}, {ArgKind::Bytes, MaxChunkDataBytes()}};
}

rt::wire::CallSchema EditSchema() {
  rt::wire::CallSchema schema{{ArgKind::Player}};
  // Grows the list from the one player to eight entries, adding seven integers.
  schema.resize(8, {ArgKind::Int32});
  return schema;
}

rt::wire::CallSchema RangeSchema() { return {{ArgKind::Player}, {ArgKind::Int32}}; }

std::size_t MaxChunkDataBytes() {
  // A side below 1 counts as 1, so the limit never reaches zero; a side of 16 gives 4 * 4096 =
  // 16384 bytes before the packet cap.
  const std::size_t side = std::size_t(std::max(Engine::ChunkSideLength.get(), 1));
  // A message also carries its name and the other arguments; keep well inside the packet limit.
  return std::min(4 * side * side * side, rt::wire::kMaxMessageBytes - 256);
}

bool IsBlockId(int voxelId) {
  const auto& blocks = Engine::Blocks.get();
  return voxelId >= 0 && voxelId < int(blocks.size()) && voxelId < 65535 && blocks[std::size_t(voxelId)];
}

std::vector<rt::wire::Argument> EditArguments::ToArguments() const {
  return {sender, x, y, z, chunkX, chunkY, chunkZ, voxelId};
}

// Reads by position, so the order here, in ToArguments and in EditSchema must change together.
EditArguments EditArguments::From(const rt::RemoteCall& c) {
  return {c.Player(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5), c.Int(6), c.Int(7)};
}

}  // namespace Voxaria::calls
