// Block event handlers: the component a block template may carry to hear about its blocks being placed,
// changed, destroyed, looked at, clicked, entered and stood in.
//
// Block edits and the collider events sender raise their events on a temporary copy of the block's
// template (TemporaryHandlerCopy below); the camera events sender calls the handler on its own object.
//
// Contents:
//   VoxelEvents          the handler base, twelve events that do nothing unless overridden
//   TemporaryHandlerCopy the short-lived template copy that receives one event
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/net/network_player.h"
#include "runtime/object/handle.h"
#include "runtime/object/object.h"

class VoxelInfo;

namespace Voxaria {

// The player who made an edit that the server relays: the network layer's player handle.
using rt::NetworkPlayer;

class VoxelEvents : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.VoxelEvents";

  // In the order of their slots. mouseButton is 0 left, 1 right, 2 middle.
  virtual void OnBlockStay(rt::Object& stayingObject, const VoxelInfo& voxelInfo);
  virtual void OnMouseUp(int mouseButton, const VoxelInfo& voxelInfo);
  virtual void OnLook(const VoxelInfo& voxelInfo);
  virtual void OnBlockChangeMultiplayer(const VoxelInfo& voxelInfo, const NetworkPlayer& sender);
  virtual void OnBlockPlaceMultiplayer(const VoxelInfo& voxelInfo, const NetworkPlayer& sender);
  virtual void OnBlockEnter(rt::Object& enteringObject, const VoxelInfo& voxelInfo);
  virtual void OnMouseDown(int mouseButton, const VoxelInfo& voxelInfo);
  virtual void OnBlockDestroy(const VoxelInfo& voxelInfo);
  virtual void OnBlockChange(const VoxelInfo& voxelInfo);
  virtual void OnBlockPlace(const VoxelInfo& voxelInfo);
  virtual void OnMouseHold(int mouseButton, const VoxelInfo& voxelInfo);
  virtual void OnBlockDestroyMultiplayer(const VoxelInfo& voxelInfo, const NetworkPlayer& sender);
};

// A copy of the template of one voxel id, made to raise an event on its handler.
//
// The copy's create hooks run as for any new object. When this goes out of scope (an exception from the
// handler included) the copy is handed over for destruction at the end of the frame. A copy marked for
// destruction never starts, so a handler such as the player's controller never runs its set-up on it and
// never takes over what the real one publishes there.
class TemporaryHandlerCopy {
 public:
  explicit TemporaryHandlerCopy(std::uint16_t voxelId);
  ~TemporaryHandlerCopy();
  TemporaryHandlerCopy(const TemporaryHandlerCopy&) = delete;
  TemporaryHandlerCopy& operator=(const TemporaryHandlerCopy&) = delete;

  // The first handler on the copy's own object; none when the template carries none.
  VoxelEvents* handler() const;

 private:
  rt::Handle<rt::Object> copy_;
};

}  // namespace Voxaria
