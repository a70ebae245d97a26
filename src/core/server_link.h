// What the chunk life and the chunk loader need of the multiplayer client: a joined device asks the server
// for its chunks' voxels, and reports the chunk its player is in and its range, so that the server sends
// it only the edits it can see.
//
// The multiplayer client on the network object (Engine::VoxariaNetwork) implements this.
#pragma once

#include "core/index.h"

namespace Voxaria {

class ServerLink {
 public:
  virtual ~ServerLink() = default;
  virtual void RequestChunkData(const Index& chunk) = 0;  // the answer fills the chunk when it comes
  virtual void ReportPosition(const Index& chunk) = 0;
  virtual void ReportRange(int range) = 0;
};

// The link on the network object; none while that object does not exist here.
ServerLink* NetworkServerLink();

}  // namespace Voxaria
