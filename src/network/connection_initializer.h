// Opens the multiplayer connection once, when the world starts: hosts a game on this device or joins the
// game another device hosts. On the host it then creates the network object, replicated to every peer.
//
// A failure to host or to join is logged by the network layer and shown on screen for a while, as a status
// line at the top of the screen (so that it covers neither the view's centre nor the inventory panel, whose
// Host and Join buttons call StartServer and ConnectToServer).
#pragma once

#include <string>
#include <string_view>

#include "runtime/net/network.h"
#include "runtime/object/object.h"

namespace Voxaria {

class ConnectionInitializer : public rt::Component, public rt::NetworkEvents {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ConnectionInitializer";
  static void Describe(rt::FieldTable<ConnectionInitializer>& f);

  bool ConnectToServerOnAwake = false;
  bool StartServerOnAwake = false;  // wins over ConnectToServerOnAwake
  int Port = 0;
  int MaxConnections = 0;
  std::string ServerIP;
  std::string ServerPassword;
  rt::Handle<rt::Object> VoxariaNetworkPrefab;
  bool UseNat = false;

  // The one-shot start, in the first frame's after-frame step; the component then disables itself.
  void OnLateUpdate() override;
  // Bound to buttons.
  void StartServer();
  void ConnectToServer();

  void OnServerInitialized() override;
  void OnConnectedToServer() override;
  void OnFailedToConnect(rt::NetworkFailure failure) override;

 private:
  enum class Attempt { Host, Join };
  void ShowFailure(rt::NetworkFailure failure);
  void ClearFailure();

  Attempt attempt_ = Attempt::Host;  // what the last failure was a failure of
  rt::Handle<rt::Object> notice_;    // the failure on screen, replaced by the next one
};

// Shows why hosting or joining failed, for a few seconds, then goes: one line at the top of the screen.
class ConnectionFailureNotice : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.ConnectionFailureNotice";
  static constexpr float kSeconds = 8.0f;
  std::string text;
  void OnGui() override;
};

}  // namespace Voxaria
