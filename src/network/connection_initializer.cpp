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
      .Field("UseNat", &ConnectionInitializer::UseNat);
}

void ConnectionInitializer::OnLateUpdate() {
  if (StartServerOnAwake)
    StartServer();
  else if (ConnectToServerOnAwake)
    ConnectToServer();
  SetEnabled(false);
}

void ConnectionInitializer::StartServer() {
  if (rt::Network* net = NetworkOrLog(runtime())) net->InitializeServer(MaxConnections, Port, UseNat, ServerPassword);
}

void ConnectionInitializer::ConnectToServer() {
  if (rt::Network* net = NetworkOrLog(runtime())) net->Connect(ServerIP, Port, ServerPassword);
}

void ConnectionInitializer::OnServerInitialized() {
  const rt::Object* prefab = VoxariaNetworkPrefab.get();
  if (!prefab) {
    rt::Log::Error("Voxaria: The connection initializer has no network object template; multiplayer cannot work.");
    return;
  }
  rt::Network::Of(runtime())->Instantiate(*prefab, transform().position(), transform().rotation(), 0);
}

void ConnectionInitializer::OnFailedToConnect(rt::NetworkFailure failure) {
  auto& notice = runtime().CreateObject("ConnectionFailureNotice").AddComponent<ConnectionFailureNotice>();
  notice.text = fmt::format("Multiplayer: {}", rt::Describe(failure));
  runtime().Destroy(notice.object(), ConnectionFailureNotice::kSeconds);
}

void ConnectionFailureNotice::OnGui() {
  const glm::vec2 screen = rt::Gui::ScreenSize();
  rt::Gui::Box(rt::Rect{screen.x / 2 - 200, screen.y / 2 - 20, 400, 40}, text);
}

}  // namespace Voxaria
