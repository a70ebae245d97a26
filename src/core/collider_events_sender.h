// Sends enter and stay events to the handler of the block type at its object's position: the first frame
// the object is in a voxel gives OnBlockEnter, every further frame in the same voxel OnBlockStay.
//
// The handler is found on a temporary copy of the block's template, made and discarded every frame.
// Outside the loaded chunks nothing is sent and the last voxel is kept; a voxel whose block type has no
// handler gets no event but is remembered all the same.
#pragma once

#include <optional>
#include <string_view>

#include "core/chunk.h"
#include "core/index.h"
#include "runtime/object/handle.h"
#include "runtime/object/object.h"

class VoxelInfo;

namespace Voxaria {

class VoxelEvents;

class ColliderEventsSender : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ColliderEventsSender";

  void OnUpdate() override;

 private:
  void SendEnterOrStay(VoxelEvents& handler, const VoxelInfo& voxelInfo) const;

  rt::Handle<Chunk> lastChunk;
  std::optional<Index> lastIndex;
};

}  // namespace Voxaria
