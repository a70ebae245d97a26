// Keeps the world loaded around the player: every frame it works out which chunk its object stands in,
// and when that chunk changes it asks the chunk manager for a spawn sequence around it and, in
// multiplayer with position tracking, reports the new chunk to the server.
//
// It sits on the player object. It idles until the engine and the chunk manager have started and, in
// multiplayer, until the peer is connected or hosting. When the connection is made it reports the
// player's chunk and range once, as soon as the network object exists.
#pragma once

#include <optional>
#include <string_view>

#include "core/index.h"
#include "runtime/net/network.h"
#include "runtime/object/object.h"
#include "runtime/tasks/task.h"

namespace Voxaria {

class ChunkLoader : public rt::Component, public rt::NetworkEvents {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ChunkLoader";

  void OnUpdate() override;
  void OnConnectedToServer() override;

 private:
  bool Working() const;
  rt::Task InitialPositionUpdate();

  std::optional<Index> currentChunkIndex;  // the player's chunk in this frame
  std::optional<Index> lastChunkIndex;     // in the previous frame the loader worked; none at first
};

}  // namespace Voxaria
