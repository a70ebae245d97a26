// The network service: hosting and joining a game, players, network views with remote calls by name, and
// objects replicated from the host to every peer.
//
// Contents:
//   NetworkFailure   why hosting or joining did not work
//   NetworkEvents    the hooks a component mixes in to hear hosting, connections and failures
//   RemoteCall       one received call: its name, its sender and its checked arguments
//   NetworkView      the component through which an object sends and receives remote calls
//   Network          the service itself
//
// Everything happens on the main thread: the service polls its transport in the network slot at the start
// of the frame (events and calls are delivered there) and flushes what was sent at the frame's end.
//
// Admission. A transport connection is not yet a player. The joining side says hello, the host answers with
// a random challenge, and the joining side proves it knows the password with a keyed hash of that
// challenge; only then does the host check its connection limit, hand out a player number and raise
// "player connected" (and the joining side "connected"). The password itself is never sent nor logged.
//
// Remote calls. A view sends a call by name to the server or to one player; the receiving peer checks the
// call against the schema its receiver bound for that name and drops (with a warning) anything else. The
// sender a receiver sees is the player the transport connection belongs to, never a value from the packet.
// A call to the server made on the host, or to one's own player, is delivered locally at the next poll.
#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/loop/service.h"
#include "runtime/net/network_player.h"
#include "runtime/net/transport.h"
#include "runtime/net/wire.h"
#include "runtime/object/object.h"

namespace rt {

class Runtime;
class Network;

enum class NetworkFailure {
  None,
  AlreadyActive,     // hosting or connected (or connecting) already
  BadSettings,       // a port outside 1-65535, a negative connection limit
  CannotHost,        // the transport cannot listen
  CannotConnect,     // the address is unknown, no socket
  ConnectionFailed,  // nobody answered, or the connection broke during admission
  WrongPassword,
  ServerFull,
  HandshakeFailed,  // the other side does not speak this protocol
};
const char* Describe(NetworkFailure failure);

// Mixed into a component to hear the network's events. They go to every such component of an active
// object, enabled or not, in creation order.
class NetworkEvents {
 public:
  virtual ~NetworkEvents() = default;
  virtual void OnServerInitialized() {}                           // on the host, once hosting has started
  virtual void OnConnectedToServer() {}                           // on a joining peer, once admitted
  virtual void OnPlayerConnected(NetworkPlayer /*player*/) {}     // on the host
  virtual void OnPlayerDisconnected(NetworkPlayer /*player*/) {}  // on the host
  virtual void OnFailedToConnect(NetworkFailure /*failure*/) {}   // hosting or joining did not work
  virtual void OnDisconnectedFromServer() {}                      // on a joined peer, when the host went
};

class RemoteCall {
 public:
  RemoteCall(std::string_view name, NetworkPlayer sender, const std::vector<wire::Argument>& arguments)
      : name_(name), sender_(sender), arguments_(arguments) {}
  std::string_view name() const { return name_; }
  NetworkPlayer sender() const { return sender_; }
  // The arguments have been checked against the call's schema, so these accessors fit it.
  std::int32_t Int(std::size_t i) const { return std::get<std::int32_t>(arguments_.at(i)); }
  NetworkPlayer Player(std::size_t i) const { return std::get<NetworkPlayer>(arguments_.at(i)); }
  const wire::Bytes& Bytes(std::size_t i) const { return std::get<wire::Bytes>(arguments_.at(i)); }

 private:
  std::string_view name_;
  NetworkPlayer sender_;
  const std::vector<wire::Argument>& arguments_;
};

class NetworkView : public Component {
 public:
  static constexpr std::string_view kTypeName = "NetworkView";
  using Receiver = std::function<void(const RemoteCall&)>;

  // Binds a call name to a receiver on this object, with what its arguments must be.
  void Bind(std::string name, wire::CallSchema schema, Receiver receiver);
  // Sends a call to the server, or to one player.
  void SendToServer(std::string_view name, std::vector<wire::Argument> arguments);
  void Send(std::string_view name, NetworkPlayer target, std::vector<wire::Argument> arguments);

  std::uint32_t viewId() const { return viewId_; }

 private:
  friend class Network;
  struct Binding {
    wire::CallSchema schema;
    Receiver receiver;
  };
  std::uint32_t viewId_ = 0;  // 0 until the object is replicated
  std::map<std::string, Binding, std::less<>> bindings_;
};

class Network : public Service {
 public:
  Network(Runtime& runtime, TransportFactory transports);
  ~Network() override;

  // The runtime's network service, or none when it has none.
  static Network* Of(Runtime& runtime);

  // Hosting and joining. A failure is logged and raised as OnFailedToConnect as well as returned.
  NetworkFailure InitializeServer(int connections, int port, bool useNat, const std::string& password);
  NetworkFailure Connect(const std::string& address, int port, const std::string& password);
  // Leaves the game: a joined peer drops its connection, a host stops hosting. Replicated objects go.
  void Disconnect();

  bool isServer() const { return mode_ == Mode::Hosting; }
  bool isClient() const { return mode_ == Mode::Joined; }
  bool active() const { return mode_ != Mode::None; }
  // This peer's own player: the host's is 0; none (-1) before admission.
  NetworkPlayer player() const { return player_; }
  // On the host the admitted clients in connection order; on a joined peer the server.
  const std::vector<NetworkPlayer>& connections() const { return connections_; }

  // On the host: a copy of a template, made here and on every peer (peers joining later included), its
  // network views numbered alike everywhere. None when this peer is not hosting or the template is no
  // loaded template.
  Object* Instantiate(const Object& templateRoot, glm::vec3 position, glm::quat rotation, int group);

  // ---- for NetworkView ----
  void SendCall(NetworkView& view, std::string_view name, std::optional<NetworkPlayer> target,
                std::vector<wire::Argument> arguments);

  // ---- Service ----
  void BeginFrame() override;
  void EndFrame() override;
  void OnComponentDestroyed(Component& component) override;

 private:
  enum class Mode { None, Hosting, Connecting, Joined };
  enum class PeerStage { AwaitingHello, AwaitingProof, Admitted };
  struct Peer {
    PeerStage stage = PeerStage::AwaitingHello;
    std::array<std::uint8_t, wire::kNonceBytes> nonce{};
    NetworkPlayer player;
    double since = 0;  // real time the connection came, for the admission deadline
  };
  struct PendingCall {
    std::uint32_t view;
    std::string name;
    NetworkPlayer sender;
    std::vector<wire::Argument> arguments;
  };
  struct Replicated {
    Handle<Object> object;
    wire::Create message;
  };

  void DeliverLocalCalls();
  void ServiceClosing();
  void PollTransport();
  void HandleEvent(TransportEvent& event);
  void HostReceive(PeerId peer, Peer& state, wire::Message& message);
  void ClientReceive(wire::Message& message);
  void AdmitOrRefuse(PeerId peer, Peer& state, const wire::Response& response);
  void Refuse(PeerId peer, wire::RefuseReason reason);
  void ExpireSlowAdmissions();
  void CreateReplica(const wire::Create& message);
  void Deliver(std::uint32_t view, std::string_view name, NetworkPlayer sender,
               const std::vector<wire::Argument>& arguments);
  void SendMessage(PeerId peer, const wire::Message& message);
  void Fail(NetworkFailure failure, std::string_view detail);
  void LeaveGame();
  void DestroyReplicas();
  void NumberViews(Object& root, std::uint32_t first);
  std::uint32_t CountViews(Object& root) const;
  template <class Hook>
  void Raise(Hook hook);

  Runtime& runtime_;
  TransportFactory transports_;
  std::unique_ptr<Transport> transport_;
  // Transports of a game this peer left, kept running a little so that their goodbyes get through.
  struct Closing {
    std::unique_ptr<Transport> transport;
    double until;
  };
  std::vector<Closing> closing_;
  Mode mode_ = Mode::None;
  bool leaveAfterPoll_ = false;

  // Hosting.
  std::string password_;  // the host's; a joining peer's until it has answered the challenge
  int maxConnections_ = 0;
  std::map<PeerId, Peer> peers_;
  std::int32_t nextPlayer_ = 1;
  std::uint32_t nextView_ = 1;
  std::vector<Replicated> replicated_;

  // Joining.
  PeerId serverPeer_ = 0;
  bool challenged_ = false;
  std::vector<Handle<Object>> replicas_;

  NetworkPlayer player_;
  std::vector<NetworkPlayer> connections_;
  std::map<std::uint32_t, Handle<NetworkView>> views_;
  std::vector<PendingCall> localCalls_;
};

}  // namespace rt
