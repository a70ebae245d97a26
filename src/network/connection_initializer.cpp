/*
 * Starts hosting or joining, at world start or from a button, and handles the network events that
 * answer. StartServer and ConnectToServer note the kind of attempt before calling the network
 * layer, because ShowFailure words its message from that note whether the failure returns at once
 * or arrives later as an event. Success clears the notice, and on the host it also creates the
 * shared network object.
 */
#include "network/connection_initializer.h"

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/ui/gui.h"

namespace Voxaria {

namespace {

rt::Network* NetworkOrLog(rt::Runtime& runtime) {
  rt::Network* net = rt::Network::Of(runtime);
  if (!net) rt::Log::Error("Voxaria: This program has no network service; multiplayer cannot start.");
  return net;
}

}  // namespace

void ConnectionInitializer::Describe(rt::FieldTable<ConnectionInitializer>& f) {
  f.Field("ConnectToServerOnAwake", &ConnectionInitializer::ConnectToServerOnAwake)
      .Field("StartServerOnAwake", &ConnectionInitializer::StartServerOnAwake)
      .Field("Port", &ConnectionInitializer::Port)
      .Field("MaxConnections", &ConnectionInitializer::MaxConnections)
      .Field("ServerIP", &ConnectionInitializer::ServerIP)
      .Field("ServerPassword", &ConnectionInitializer::ServerPassword)
      .Field("VoxariaNetworkPrefab", &ConnectionInitializer::VoxariaNetworkPrefab)
      .Field("UseNat", &ConnectionInitializer::UseNat)
      .Operation("StartServer", &ConnectionInitializer::StartServer)
      .Operation("ConnectToServer", &ConnectionInitializer::ConnectToServer);
}

void ConnectionInitializer::OnLateUpdate() {
  if (StartServerOnAwake)
    StartServer();
  else if (ConnectToServerOnAwake)
    ConnectToServer();
  // Without this the start would be tried again every frame, since the two flags stay set.
  SetEnabled(false);
}

// The network layer raises every failure as an event, except a second start while one game is on: that it
// only logs, so the player who pressed the button again hears of it here.
void ConnectionInitializer::StartServer() {
  rt::Network* net = NetworkOrLog(runtime());
  if (!net) return;
  // Set even if a game turns out to be on already, so that the AlreadyActive notice speaks of
  // hosting.
  attempt_ = Attempt::Host;
  if (net->InitializeServer(MaxConnections, Port, UseNat, ServerPassword) == rt::NetworkFailure::AlreadyActive)
    ShowFailure(rt::NetworkFailure::AlreadyActive);
}

void ConnectionInitializer::ConnectToServer() {
  rt::Network* net = NetworkOrLog(runtime());
  if (!net) return;
  attempt_ = Attempt::Join;
  if (net->Connect(ServerIP, Port, ServerPassword) == rt::NetworkFailure::AlreadyActive)
    ShowFailure(rt::NetworkFailure::AlreadyActive);
}

void ConnectionInitializer::OnServerInitialized() {
  ClearFailure();
  const rt::Object* prefab = VoxariaNetworkPrefab.get();
  // Without a template the server keeps running; only the network object is left out.
  if (!prefab) {
    rt::Log::Error("Voxaria: The connection initializer has no network object template; multiplayer cannot work.");
    return;
  }
  rt::Network::Of(runtime())->Instantiate(*prefab, transform().position(), transform().rotation(), 0);
}

void ConnectionInitializer::OnConnectedToServer() { ClearFailure(); }

void ConnectionInitializer::OnFailedToConnect(rt::NetworkFailure failure) { ShowFailure(failure); }

// A failure on screen is old news once a game is on.
void ConnectionInitializer::ClearFailure() {
  // Nothing resets notice_, so this relies on the handle giving null once the timed removal has
  // taken the notice away.
  if (rt::Object* notice = notice_.get()) runtime().Destroy(*notice);
}

// Clears first, so that a quick second failure replaces the notice instead of drawing over it at
// the same place.
void ConnectionInitializer::ShowFailure(rt::NetworkFailure failure) {
  ClearFailure();
  auto& notice = runtime().CreateObject("ConnectionFailureNotice").AddComponent<ConnectionFailureNotice>();
  notice.text = attempt_ == Attempt::Host
                    ? fmt::format("Could not host on port {}: {}", Port, rt::Describe(failure))
                    : fmt::format("Could not join {}:{}: {}", ServerIP, Port, rt::Describe(failure));
  notice_ = rt::Handle<rt::Object>(&notice.object());
  // A timed removal; ClearFailure may take the notice down sooner.
  runtime().Destroy(notice.object(), ConnectionFailureNotice::kSeconds);
}

void ConnectionFailureNotice::OnGui() {
  constexpr float kWidth = 440, kHeight = 24, kTop = 12;
  const glm::vec2 screen = rt::Gui::ScreenSize();
  // Centred across the screen: at a width of 1920 the box starts at 960 - 220 = 740.
  rt::Gui::Box(rt::Rect{screen.x / 2 - kWidth / 2, kTop, kWidth, kHeight}, text);
}

}  // namespace Voxaria
