/*
 * Runs a game session between a host and its clients over a transport: it admits players, copies
 * objects to them and carries named calls between views. A frame begins with the calls this device
 * sent to itself, then handles transport events; the mode, and on the host the peer's stage,
 * decide what a message may do. The handshake goes Hello, Challenge, Response, then Welcome or
 * Refuse, and object copies follow the Welcome. Views on both sides are matched by number.
 * Listeners and call receivers may leave the game from inside a callback, so the order of state
 * changes around them matters.
 */
#include "runtime/net/network.h"

#include <algorithm>
#include <exception>

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/net/handshake.h"
#include "runtime/scene/asset_store.h"

namespace rt {

namespace {

// A joining peer that has not proved its password by then is dropped, so a silent one holds no slot.
constexpr double kAdmissionSeconds = 10.0;
// How long a left game's transport keeps running, so that a lossy link still carries the goodbye.
constexpr double kLingerSeconds = 3.0;
// Room above the connection limit, so that a peer past the limit still hears why it is refused.
constexpr int kSpareTransportSlots = 8;

// Template names come from the host; only plain names may reach the asset folder.
bool PlainName(std::string_view name) {
  // An empty name fails as well, and the host applies the same test before it replicates.
  // "crate_2" passes; "../crate" fails on its first dot.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

const char* RefusalText(wire::RefuseReason reason) {
  switch (reason) {
    case wire::RefuseReason::WrongPassword:
      return "wrong password";
    case wire::RefuseReason::ServerFull:
      return "the game is full";
    case wire::RefuseReason::BadHandshake:
      return "the handshake failed";
  }
  return "unknown reason";
}

NetworkFailure FailureOf(wire::RefuseReason reason) {
  switch (reason) {
    case wire::RefuseReason::WrongPassword:
      return NetworkFailure::WrongPassword;
    case wire::RefuseReason::ServerFull:
      return NetworkFailure::ServerFull;
    case wire::RefuseReason::BadHandshake:
      return NetworkFailure::HandshakeFailed;
  }
  // A number outside the enum ends here and counts as a failed handshake.
  return NetworkFailure::HandshakeFailed;
}

}  // namespace

const char* Describe(NetworkFailure failure) {
  switch (failure) {
    case NetworkFailure::None:
      return "no failure";
    case NetworkFailure::AlreadyActive:
      return "already hosting or connected";
    case NetworkFailure::BadSettings:
      return "bad settings";
    case NetworkFailure::CannotHost:
      return "cannot host";
    case NetworkFailure::CannotConnect:
      return "cannot connect";
    case NetworkFailure::ConnectionFailed:
      return "the connection failed";
    case NetworkFailure::WrongPassword:
      return "wrong password";
    case NetworkFailure::ServerFull:
      return "the game is full";
    case NetworkFailure::HandshakeFailed:
      return "the handshake failed";
  }
  return "unknown failure";
}

// ---- NetworkView ----

void NetworkView::Bind(std::string name, wire::CallSchema schema, Receiver receiver) {
  bindings_[std::move(name)] = Binding{std::move(schema), std::move(receiver)};
}

void NetworkView::SendToServer(std::string_view name, std::vector<wire::Argument> arguments) {
  if (Network* network = Network::Of(runtime())) network->SendCall(*this, name, std::nullopt, std::move(arguments));
}

void NetworkView::Send(std::string_view name, NetworkPlayer target, std::vector<wire::Argument> arguments) {
  if (Network* network = Network::Of(runtime())) network->SendCall(*this, name, target, std::move(arguments));
}

// ---- Network: set-up ----

Network::Network(Runtime& runtime, TransportFactory transports)
    : runtime_(runtime), transports_(std::move(transports)) {}

Network::~Network() {
  // Pushes out what is queued while the transport still exists; LeaveGame is not run, so no
  // objects are destroyed here.
  if (transport_) transport_->Flush();
}

Network* Network::Of(Runtime& runtime) { return runtime.GetService<Network>(); }

NetworkFailure Network::InitializeServer(int connections, int port, bool useNat, const std::string& password) {
  runtime_.MakeCurrent();  // its log lines and events belong to this runtime, whoever calls
  if (active()) {
    Log::Error("Network: cannot host: this device is already hosting or connected to a game.");
    return NetworkFailure::AlreadyActive;
  }
  if (port < 1 || port > 65535 || connections < 0) {
    Fail(NetworkFailure::BadSettings,
         fmt::format("cannot host on port {} for {} connections: the port must be 1-65535 and the limit not negative",
                     port, connections));
    return NetworkFailure::BadSettings;
  }
  if (useNat) Log::Warning("Network: NAT traversal is not available; hosting without it.");
  std::unique_ptr<Transport> transport = transports_();
  std::string error;
  // For 4 connections the transport gets 12 slots, and AdmitOrRefuse keeps the real limit of 4.
  // transport_ is set only after success, so a failure leaves the state as it was.
  if (!transport->Listen(std::uint16_t(port), connections + kSpareTransportSlots, error)) {
    Fail(NetworkFailure::CannotHost, fmt::format("cannot host on port {}: {}", port, error));
    return NetworkFailure::CannotHost;
  }
  transport_ = std::move(transport);
  mode_ = Mode::Hosting;
  password_ = password;
  maxConnections_ = connections;
  player_ = kServerPlayer;
  connections_.clear();
  Log::Info("Network: hosting on port {} for up to {} players.", port, connections);
  Raise([](NetworkEvents& e) { e.OnServerInitialized(); });
  return NetworkFailure::None;
}

// No failure here means only that the attempt has begun. The outcome comes later through
// PollTransport, as OnConnectedToServer or OnFailedToConnect.
NetworkFailure Network::Connect(const std::string& address, int port, const std::string& password) {
  runtime_.MakeCurrent();  // its log lines and events belong to this runtime, whoever calls
  if (active()) {
    Log::Error("Network: cannot join: this device is already hosting or connected to a game.");
    return NetworkFailure::AlreadyActive;
  }
  if (port < 1 || port > 65535) {
    Fail(NetworkFailure::BadSettings, fmt::format("cannot join on port {}: the port must be 1-65535", port));
    return NetworkFailure::BadSettings;
  }
  std::unique_ptr<Transport> transport = transports_();
  std::string error;
  if (!transport->Connect(address, std::uint16_t(port), error)) {
    Fail(NetworkFailure::CannotConnect, fmt::format("cannot join {}:{}: {}", address, port, error));
    return NetworkFailure::CannotConnect;
  }
  transport_ = std::move(transport);
  mode_ = Mode::Connecting;
  password_ = password;
  // One answer per attempt: ClientReceive sets this at the first challenge and drops further ones.
  challenged_ = false;
  Log::Info("Network: connecting to {}:{}.", address, port);
  return NetworkFailure::None;
}

void Network::Disconnect() {
  runtime_.MakeCurrent();  // its log lines and events belong to this runtime, whoever calls
  if (!active()) return;
  Log::Info("Network: leaving the game.");
  LeaveGame();
}

// Ends the session without raising an event. The goodbye is queued first, then the transport moves
// to closing_, which leaves transport_ null; PollTransport checks for that after each event. Left
// at time 20, the transport is polled until time 23 and then destroyed.
void Network::LeaveGame() {
  if (transport_) {
    // serverPeer_ is 0 until the transport reports Connected, so an attempt broken off earlier has
    // nobody to tell.
    if (mode_ == Mode::Hosting)
      for (const auto& [peer, state] : peers_) transport_->Disconnect(peer);
    else if (serverPeer_)
      transport_->Disconnect(serverPeer_);
    transport_->Flush();
    closing_.push_back({std::move(transport_), runtime_.time().unscaledTime + kLingerSeconds});
  }
  DestroyReplicas();
  mode_ = Mode::None;
  player_ = {};
  connections_.clear();
  peers_.clear();
  password_.clear();
  serverPeer_ = 0;
  localCalls_.clear();
  leaveAfterPoll_ = false;
}

// The first list holds what this device made as host, the second what it copied as client; a
// handle is null when its object died earlier. views_ is left alone, as OnComponentDestroyed
// removes each view's entry. A second run finds both lists empty.
void Network::DestroyReplicas() {
  for (Replicated& r : replicated_)
    if (Object* o = r.object.get()) runtime_.Destroy(*o);
  for (Handle<Object>& h : replicas_)
    if (Object* o = h.get()) runtime_.Destroy(*o);
  replicated_.clear();
  replicas_.clear();
}

// The event fires before the caller returns its failure code. The detail is passed without a full
// stop, since the log line adds one.
void Network::Fail(NetworkFailure failure, std::string_view detail) {
  Log::Error("Network: {}.", detail);
  Raise([failure](NetworkEvents& e) { e.OnFailedToConnect(failure); });
}

template <class Hook>
void Network::Raise(Hook hook) {
  // Handles rather than pointers, because a listener may destroy components still to be called. A
  // standard exception from one listener is logged and the rest still run.
  std::vector<Handle<Component>> listeners;
  for (NetworkEvents* e : runtime_.FindObjectsOfType<NetworkEvents>())
    if (auto* c = dynamic_cast<Component*>(e)) listeners.emplace_back(c);
  for (const Handle<Component>& h : listeners) {
    Component* c = h.get();
    if (!c) continue;  // an earlier listener destroyed it
    try {
      hook(*dynamic_cast<NetworkEvents*>(c));
    } catch (const std::exception& ex) {
      Log::Error("{}: network event: {}", c->type().name, ex.what());
    }
  }
}

// ---- replicated objects ----

std::uint32_t Network::CountViews(Object& root) const {
  std::uint32_t n = 0;
  root.ForEachInTree([&n](Object& o) { n += std::uint32_t(o.GetComponents<NetworkView>().size()); });
  return n;
}

// Gives the views consecutive numbers in tree order: with first 5 and three views, they get 5, 6
// and 7. Host and client walk the tree the same way, so equal templates get equal numbers and only
// the first has to travel in the Create message.
void Network::NumberViews(Object& root, std::uint32_t first) {
  root.ForEachInTree([&](Object& o) {
    for (NetworkView* v : o.GetComponents<NetworkView>()) {
      v->viewId_ = first++;
      views_[v->viewId_] = Handle<NetworkView>(v);
    }
  });
}

Object* Network::Instantiate(const Object& templateRoot, glm::vec3 position, glm::quat rotation, int group) {
  runtime_.MakeCurrent();  // its log lines and events belong to this runtime, whoever calls
  if (!isServer()) {
    Log::Error("Network: only the host creates replicated objects.");
    return nullptr;
  }
  const std::string name = runtime_.assets().TemplateName(templateRoot);
  if (!PlainName(name)) {
    Log::Error("Network: \"{}\" is not a loaded template; it cannot be replicated.", templateRoot.name);
    return nullptr;
  }
  Object& made = runtime_.Instantiate(templateRoot, position, rotation);
  const std::uint32_t first = nextView_;
  // An object without views still uses up one number, so that its Create message does not share
  // one with the next object.
  nextView_ += std::max<std::uint32_t>(1, CountViews(made));
  NumberViews(made, first);
  // In the message w comes first, because CreateReplica passes the four numbers to glm::quat in
  // that order.
  const glm::quat q = made.transform().rotation();
  const glm::vec3 p = made.transform().position();
  wire::Create message{first, group, name, {p.x, p.y, p.z}, {q.w, q.x, q.y, q.z}};
  // Peers still in the handshake are skipped; AdmitOrRefuse sends them the stored message later,
  // with the pose from creation rather than the current one.
  for (const auto& [peer, state] : peers_)
    if (state.stage == PeerStage::Admitted) SendMessage(peer, message);
  replicated_.push_back({Handle<Object>(&made), std::move(message)});
  return &made;
}

void Network::CreateReplica(const wire::Create& m) {
  if (!PlainName(m.templateName)) {
    Log::Warning("Network: the host asked for a copy of \"{}\", which is no template name; dropped.", m.templateName);
    return;
  }
  if (views_.count(m.view)) {
    Log::Warning("Network: the host created view {} twice; the second copy is dropped.", m.view);
    return;
  }
  const Object* templ = runtime_.assets().Template(m.templateName);
  if (!templ) {
    Log::Warning("Network: the host asked for a copy of the template \"{}\", which this device lacks; dropped.",
                 m.templateName);
    return;
  }
  const glm::quat rotation(m.rotation[0], m.rotation[1], m.rotation[2], m.rotation[3]);
  // A rotation off the wire need not have unit length, hence the normalize.
  Object& made =
      runtime_.Instantiate(*templ, glm::vec3(m.position[0], m.position[1], m.position[2]), glm::normalize(rotation));
  NumberViews(made, m.view);
  replicas_.emplace_back(&made);
}

// ---- the frame ----

void Network::BeginFrame() {
  // Local calls go before the poll, so a call that a receiver sends to its own device during the
  // poll waits for the next frame.
  ServiceClosing();
  DeliverLocalCalls();
  PollTransport();
  if (mode_ == Mode::Hosting) ExpireSlowAdmissions();
}

void Network::EndFrame() {
  if (transport_) transport_->Flush();
}

void Network::OnComponentDestroyed(Component& component) {
  if (auto* view = dynamic_cast<NetworkView*>(&component); view && view->viewId_) views_.erase(view->viewId_);
}

void Network::ServiceClosing() {
  const double now = runtime_.time().unscaledTime;
  std::erase_if(closing_, [now](const Closing& c) { return now > c.until; });
  std::vector<TransportEvent> ignored;
  for (Closing& c : closing_) {
    // Polling lets the transport repeat lost packets; whatever still arrives is thrown away.
    c.transport->Poll(ignored);
    ignored.clear();
  }
}

void Network::DeliverLocalCalls() {
  // The queue is emptied first, so a receiver that calls its own device again queues that call for
  // the next frame and cannot keep this loop running.
  std::vector<PendingCall> calls = std::exchange(localCalls_, {});
  for (const PendingCall& c : calls) Deliver(c.view, c.name, c.sender, c.arguments);
}

void Network::PollTransport() {
  if (!transport_) return;
  std::vector<TransportEvent> events;
  transport_->Poll(events);
  // Once leaveAfterPoll_ is set the remaining events are skipped, and LeaveGame runs only after
  // HandleEvent has returned, so listeners still see the session's mode. transport_ is null when a
  // callback called Disconnect.
  for (TransportEvent& event : events) {
    HandleEvent(event);
    if (leaveAfterPoll_ || !transport_) break;
  }
  if (leaveAfterPoll_) LeaveGame();
}

void Network::HandleEvent(TransportEvent& event) {
  using Kind = TransportEvent::Kind;
  if (mode_ == Mode::Hosting) {
    if (event.kind == Kind::Connected) {
      peers_[event.peer] = Peer{PeerStage::AwaitingHello, {}, {}, runtime_.time().unscaledTime};
      return;
    }
    const auto it = peers_.find(event.peer);
    // A peer refused earlier in the same poll may still have events in the list.
    if (it == peers_.end()) return;
    if (event.kind == Kind::Disconnected) {
      // Copied, since the peer is erased before the listeners run; by then the player is gone from
      // the connections too.
      const Peer gone = it->second;
      peers_.erase(it);
      if (gone.stage != PeerStage::Admitted) return;
      std::erase(connections_, gone.player);
      Log::Info("Network: player {} left.", gone.player);
      Raise([player = gone.player](NetworkEvents& e) { e.OnPlayerDisconnected(player); });
      return;
    }
    std::string error;
    std::optional<wire::Message> message = wire::DecodeMessage(event.data, error);
    if (!message) {
      Log::Warning("Network: a malformed message from {} was dropped: {}.",
                   it->second.stage == PeerStage::Admitted ? fmt::format("player {}", it->second.player.id)
                                                           : std::string("a joining peer"),
                   error);
      return;
    }
    HostReceive(event.peer, it->second, *message);
    return;
  }
  // Joining or joined: the only peer is the host.
  if (event.kind == Kind::Connected) {
    serverPeer_ = event.peer;
    SendMessage(serverPeer_, wire::Hello{});
    return;
  }
  // A failed attempt may report Disconnected with no Connected before it, while serverPeer_ is
  // still 0, so that event passes whatever its peer.
  if (event.peer != serverPeer_ && event.kind != Kind::Disconnected) return;
  if (event.kind == Kind::Disconnected) {
    const bool joined = mode_ == Mode::Joined;
    // Set before the event: a listener that calls Disconnect runs LeaveGame, which clears the
    // flag. Setting it afterwards would tear down a session the listener had just started.
    leaveAfterPoll_ = true;
    if (joined) {
      Log::Info("Network: the connection to the host was lost.");
      DestroyReplicas();
      Raise([](NetworkEvents& e) { e.OnDisconnectedFromServer(); });
    } else {
      Fail(NetworkFailure::ConnectionFailed, "cannot join: the host did not answer or closed the connection");
    }
    return;
  }
  std::string error;
  std::optional<wire::Message> message = wire::DecodeMessage(event.data, error);
  if (!message) {
    Log::Warning("Network: a malformed message from the host was dropped: {}.", error);
    return;
  }
  ClientReceive(*message);
}

// Each stage accepts one kind of message, so a call cannot reach Deliver before admission. The
// state lives in peers_ and Refuse erases it, so nothing may use it after a refusal.
void Network::HostReceive(PeerId peer, Peer& state, wire::Message& message) {
  switch (state.stage) {
    case PeerStage::AwaitingHello: {
      const auto* hello = std::get_if<wire::Hello>(&message);
      if (!hello || hello->magic != wire::kMagic || hello->version != wire::kVersion) {
        Log::Warning("Network: a joining peer does not speak this game's protocol; refused.");
        return Refuse(peer, wire::RefuseReason::BadHandshake);
      }
      state.nonce = handshake::NewNonce();
      state.stage = PeerStage::AwaitingProof;
      return SendMessage(peer, wire::Challenge{!password_.empty(), state.nonce});
    }
    case PeerStage::AwaitingProof: {
      const auto* response = std::get_if<wire::Response>(&message);
      if (!response) {
        Log::Warning("Network: a joining peer did not answer the challenge; refused.");
        return Refuse(peer, wire::RefuseReason::BadHandshake);
      }
      return AdmitOrRefuse(peer, state, *response);
    }
    case PeerStage::Admitted:
      // The sender is taken from the connection, because the message itself carries no player.
      if (auto* call = std::get_if<wire::Call>(&message))
        return Deliver(call->view, call->name, state.player, call->arguments);
      Log::Warning("Network: player {} sent a message that only a host may send; dropped.", state.player);
      return;
  }
}

void Network::AdmitOrRefuse(PeerId peer, Peer& state, const wire::Response& response) {
  // The password is checked before the limit, so a wrong one is reported as such even when the
  // game is full. An empty password_ skips the check.
  if (!password_.empty() && !handshake::ProofMatches(password_, state.nonce, response.proof)) {
    Log::Warning("Network: a joining peer gave a wrong password; refused.");
    return Refuse(peer, wire::RefuseReason::WrongPassword);
  }
  // Only admitted players count: with a limit of 2, a third peer with the right password gets
  // ServerFull.
  if (int(connections_.size()) >= maxConnections_) {
    Log::Warning("Network: a joining peer was refused: all {} connections are taken.", maxConnections_);
    return Refuse(peer, wire::RefuseReason::ServerFull);
  }
  state.stage = PeerStage::Admitted;
  state.player = NetworkPlayer{nextPlayer_++};
  connections_.push_back(state.player);
  // The order matters: a client drops a Create that comes before its Welcome. The event comes
  // last, because an object that a listener creates in it is sent by Instantiate, and this replay
  // would send it a second time.
  SendMessage(peer, wire::Welcome{state.player});
  for (const Replicated& r : replicated_)
    if (r.object) SendMessage(peer, r.message);
  Log::Info("Network: player {} joined.", state.player);
  Raise([player = state.player](NetworkEvents& e) { e.OnPlayerConnected(player); });
}

// The reason is sent before the disconnect and relies on the transport to deliver what is queued
// before it closes.
void Network::Refuse(PeerId peer, wire::RefuseReason reason) {
  SendMessage(peer, wire::Refuse{reason});
  transport_->Disconnect(peer);
  peers_.erase(peer);
}

void Network::ExpireSlowAdmissions() {
  const double now = runtime_.time().unscaledTime;
  // Collected first, because Refuse erases from peers_. The start time is not renewed between
  // stages, so the 10 seconds cover the whole handshake: connected at 100, a peer is dropped in
  // the first frame past 110.
  std::vector<PeerId> slow;
  for (const auto& [peer, state] : peers_)
    if (state.stage != PeerStage::Admitted && now - state.since > kAdmissionSeconds) slow.push_back(peer);
  for (PeerId peer : slow) {
    Log::Warning("Network: a joining peer did not finish the handshake in time; dropped.");
    Refuse(peer, wire::RefuseReason::BadHandshake);
  }
}

void Network::ClientReceive(wire::Message& message) {
  if (mode_ == Mode::Joined) {
    if (auto* call = std::get_if<wire::Call>(&message))
      return Deliver(call->view, call->name, kServerPlayer, call->arguments);
    if (auto* create = std::get_if<wire::Create>(&message)) return CreateReplica(*create);
    Log::Warning("Network: the host sent a handshake message after admission; dropped.");
    return;
  }
  // The challenge is answered whether or not it asks for a password; a host without one ignores
  // the proof. The password is cleared because it is needed only once per attempt.
  if (auto* challenge = std::get_if<wire::Challenge>(&message); challenge && !challenged_) {
    challenged_ = true;
    SendMessage(serverPeer_, wire::Response{handshake::Proof(password_, challenge->nonce)});
    password_.clear();
    return;
  }
  // A Welcome before any challenge does not count and ends in the warning below.
  if (auto* welcome = std::get_if<wire::Welcome>(&message); welcome && challenged_) {
    mode_ = Mode::Joined;
    player_ = welcome->player;
    connections_ = {kServerPlayer};
    Log::Info("Network: joined the game as player {}.", player_);
    Raise([](NetworkEvents& e) { e.OnConnectedToServer(); });
    return;
  }
  // Accepted even before a challenge, since the host may refuse the Hello itself.
  if (auto* refuse = std::get_if<wire::Refuse>(&message)) {
    leaveAfterPoll_ = true;
    Fail(FailureOf(refuse->reason),
         fmt::format("the host refused to admit this device: {}", RefusalText(refuse->reason)));
    return;
  }
  Log::Warning("Network: the host sent a message out of the handshake's order; dropped.");
}

// ---- remote calls ----

void Network::SendCall(NetworkView& view, std::string_view name, std::optional<NetworkPlayer> target,
                       std::vector<wire::Argument> arguments) {
  runtime_.MakeCurrent();  // its log lines and events belong to this runtime, whoever calls
  if (name.empty() || name.size() > wire::kMaxNameLength || arguments.size() > wire::kMaxArguments) {
    Log::Error("Network: the call \"{}\" cannot be sent: bad name or too many arguments.", name);
    return;
  }
  if (!view.viewId_) {
    Log::Error("Network: the call \"{}\" cannot be sent: its view \"{}\" is not replicated.", name, view.object().name);
    return;
  }
  const NetworkPlayer to = target.value_or(kServerPlayer);
  if (mode_ != Mode::Hosting && mode_ != Mode::Joined) {
    Log::Warning("Network: the call \"{}\" was not sent: this device is not in a game.", name);
    return;
  }
  // On the host this catches SendToServer, on a client a call to itself. It is queued rather than
  // run here, so the receiver does not run inside the sender's code.
  if (to == player_) {
    localCalls_.push_back({view.viewId_, std::string(name), player_, std::move(arguments)});
    return;
  }
  const wire::Call call{view.viewId_, std::string(name), std::move(arguments)};
  if (mode_ == Mode::Joined) {
    if (to != kServerPlayer) {
      Log::Error("Network: the call \"{}\" was not sent: a joined device talks only to the host.", name);
      return;
    }
    return SendMessage(serverPeer_, call);
  }
  for (const auto& [peer, state] : peers_)
    if (state.stage == PeerStage::Admitted && state.player == to) return SendMessage(peer, call);
  Log::Warning("Network: the call \"{}\" was not sent: player {} is not connected.", name, to);
}

void Network::Deliver(std::uint32_t viewId, std::string_view name, NetworkPlayer sender,
                      const std::vector<wire::Argument>& arguments) {
  const auto it = views_.find(viewId);
  NetworkView* view = it == views_.end() ? nullptr : it->second.get();
  if (!view) {
    Log::Warning("Network: the call \"{}\" from player {} names view {}, which does not exist here; dropped.", name,
                 sender, viewId);
    return;
  }
  // Only bound names whose arguments fit the schema get to a receiver; local calls pass the same
  // checks as those from the network.
  const auto binding = view->bindings_.find(name);
  if (binding == view->bindings_.end()) {
    Log::Warning("Network: the call \"{}\" from player {} is unknown here; dropped.", name, sender);
    return;
  }
  std::string error;
  if (!wire::CheckCallArguments(arguments, binding->second.schema, error)) {
    Log::Warning("Network: the call \"{}\" from player {} was dropped: {}.", name, sender, error);
    return;
  }
  // A copy: the receiver may bind or unbind calls on this view.
  const NetworkView::Receiver receiver = binding->second.receiver;
  try {
    receiver(RemoteCall(name, sender, arguments));
  } catch (const std::exception& e) {
    Log::Error("Network: the call \"{}\" from player {} failed: {}", name, sender, e.what());
  }
}

void Network::SendMessage(PeerId peer, const wire::Message& message) {
  if (!transport_) return;
  const wire::Bytes bytes = wire::Encode(message);
  transport_->Send(peer, bytes);
}

}  // namespace rt
