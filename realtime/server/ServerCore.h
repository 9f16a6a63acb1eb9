#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "realtime/protocol/Message.h"
#include "realtime/server/ServerConfig.h"
#include "realtime/server/ServerRoom.h"
#include "realtime/transport/Transport.h"

namespace spdlog {
class logger;
}

namespace gb {

// Counters an operator or a test can read.
struct ServerStats {
  std::uint64_t messages = 0;
  std::uint64_t malformed = 0;
  std::uint64_t oversize = 0;
  std::uint64_t refusedPeers = 0;
  // Peers closed for too many operations or bytes per second, or for more waiting requests
  // than one second of them.
  std::uint64_t operationLimitKicks = 0;
  // Peers closed for repeated oversized requests (MessageTooLarge).
  std::uint64_t oversizeKicks = 0;
  // Peers closed because they read too slowly (SendQueueFull).
  std::uint64_t sendQueueKicks = 0;
  // Peers closed for not authenticating in time (AuthenticationTimeout).
  std::uint64_t authenticationTimeouts = 0;
  // Messages the transport refused or that would have passed the message size.
  std::uint64_t sendFailures = 0;
  // Times a room's properties were encoded for joiners; unchanged rooms reuse the last one.
  std::uint64_t roomStateEncodes = 0;
};

// The realtime server without sockets of its own: applications, lobby, rooms, actors, master
// client, relay, creation cache, limits and the name server's region list. It runs on any
// transport and only when Update is called, so tests can step it frame by frame.
class ServerCore {
 public:
  ServerCore(Transport& transport, ServerConfig config,
             std::shared_ptr<spdlog::logger> logger = nullptr);
  ~ServerCore();

  // Takes what the transport received and handles it, peers in turn, up to the configured
  // work per update (workPerUpdate); then sends lobby updates and counts. Each peer's
  // messages are handled in the order they came. now is in seconds on any monotonic clock.
  void Update(double now);
  // Received messages wait for a later Update: call it again without waiting for the network.
  bool hasBacklog() const { return !ready_.empty(); }
  // Closes every connection with DisconnectByServerLogic so clients know the server went.
  void Shutdown();

  std::size_t peerCount() const { return peers_.size(); }
  // Bytes of the peer's received messages not handled yet.
  std::size_t backlogBytes(PeerId peer) const;
  std::size_t roomCount() const;
  // Memory the rooms' state takes, as the room limits count it.
  std::size_t roomStateBytes() const;
  std::size_t playersInRooms() const;
  const ServerStats& stats() const { return stats_; }
  const ServerConfig& config() const { return config_; }

 private:
  // A received message waiting for its peer's turn; closed marks the peer's disconnect, which
  // comes after its messages.
  struct Pending {
    std::vector<std::uint8_t> bytes;
    Channel channel = Channel::Reliable;
    bool closed = false;
  };
  struct Peer {
    PeerId id = 0;
    bool authenticated = false;
    std::string appId;
    std::string userId;
    std::string nickname;
    bool inLobby = false;
    std::string room;  // empty = not in a room
    std::int32_t actorNr = 0;
    std::string logName;  // the user id made safe for the log
    double connectedAt = 0;
    double tokens = 0;
    double byteTokens = 0;
    double lastRefill = 0;
    std::uint32_t oversize = 0;
    std::uint32_t warnings = 0;  // refusals logged for this peer
    std::deque<Pending> inbox;      // received, not handled yet, in arrival order
    std::size_t inboxBytes = 0;
    // Bytes of work the peer may still do in its turn; it carries a big message's overdraft
    // into later turns.
    std::int64_t credit = 0;
  };
  struct App {
    std::map<std::string, std::unique_ptr<ServerRoom>> rooms;
    std::set<PeerId> lobby;
    // Encoded entries of removed rooms not yet sent to the lobby.
    std::vector<std::vector<std::uint8_t>> removed;
    double lastStats = -1e9;
    std::int32_t online = 0;   // authenticated peers of the application
    std::int32_t inRooms = 0;  // of them, the ones in a room
  };

  void OnConnected(PeerId id);
  void OnDisconnected(PeerId id);
  // Queues a received message for the peer's turn; a peer with more waiting than one second of
  // its operations or bytes is closed with DisconnectByOperationLimit.
  void Enqueue(TransportEvent& e);
  // Handles waiting messages, peers in turn, up to the work per update.
  void Serve();
  void OnReceived(Peer& peer, std::span<const std::uint8_t> bytes, Channel channel);
  // Spends one operation and the message's bytes; false after closing a peer over budget.
  bool Spend(Peer& peer, std::size_t bytes);
  // Refuses (and answers) a property write naming more keys than a room or a player holds,
  // counted from its table's header before any entry is read.
  bool RefusedForItsKeyCount(Peer& peer, std::span<const std::uint8_t> bytes);
  // False, with op answered NotAllowedInCurrentState, unless the peer has authenticated.
  bool Authenticated(Peer& peer, OpCode op);
  // The peer's room; nullptr, with op answered NotAllowedInCurrentState, when it is in none or
  // has not authenticated.
  ServerRoom* RoomFor(Peer& peer, OpCode op);
  void Handle(Peer& peer, const Message& request, Channel channel);
  void Kick(Peer& peer, DisconnectCause cause);
  void ExpireUnauthenticated();
  // Closes the peers whose outgoing queue passed the limit.
  void KickOverfull();
  // A warning about one peer's refused message; the first few per peer reach the log.
  void Warn(Peer& peer, const std::string& text);

  void OpGetRegions(Peer& peer, const Message& m);
  void OpAuthenticate(Peer& peer, const Message& m);
  void OpJoinLobby(Peer& peer);
  // Refuses (and answers) a create or join by a peer already in a room.
  bool RefusedToEnter(Peer& peer, OpCode op);
  void OpCreateRoom(Peer& peer, const Message& m);
  void OpJoinRoom(Peer& peer, const Message& m);
  void OpJoinRandomRoom(Peer& peer, const Message& m);
  void OpSetProperties(Peer& peer, ServerRoom& room, const Message& m);
  void OpChangeMasterClient(Peer& peer, ServerRoom& room, const Message& m);
  void OpRaiseEvent(Peer& peer, ServerRoom& room, const Message& m, Channel channel);
  void OpRpc(Peer& peer, ServerRoom& room, const Message& m, Channel channel);
  void OpInstantiate(Peer& peer, ServerRoom& room, const Message& m);
  void OpDestroy(Peer& peer, ServerRoom& room, const Message& m);
  void OpTransform(Peer& peer, ServerRoom& room, const Message& m);

  // Adds the peer to the room as a new actor and sends the join result, the Join event to the
  // others and the cached creations to the joiner. Refuses (false, answered) a join whose
  // result would not fit in a message or whose player would pass a memory limit; then
  // nothing has changed. A new room is added to its application only when the join succeeds.
  bool EnterRoom(Peer& peer, ServerRoom& room, OpCode op, const Message& m,
                 std::unique_ptr<ServerRoom> newRoom = nullptr);
  void LeaveRoom(Peer& peer);
  // Encodes an event for a relay into scratch_; refuses (false, answered) one that would pass
  // the message size.
  bool EncodeRelay(Peer& sender, OpCode op, const Message& event);
  // Sends scratch_ to the chosen receivers.
  void Relay(ServerRoom& room, const Peer& sender, ReceiverGroup group, std::int32_t target,
             Channel channel);
  void SendToRoom(ServerRoom& room, const Message& event, PeerId except = 0,
                  Channel channel = Channel::Reliable);
  void Send(PeerId peer, const Message& m, Channel channel = Channel::Reliable);
  // Every send ends here: messages over the size limit and transport refusals are counted and
  // logged, and a peer whose queue passed the limit is marked to be closed.
  void SendBytes(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel);
  void SendFailed(PeerId peer, const std::string& why);
  void Respond(Peer& peer, OpCode op, ReturnCode rc, const std::string& text);
  void FlushLobbies();
  // Sends encoded room entries in chunks that fit in a message and hold at most roomListChunk
  // entries: the first as `first`, the rest as RoomListUpdate.
  void SendRoomList(const std::set<PeerId>& to, EventCode first,
                    const std::vector<std::span<const std::uint8_t>>& entries);
  void SendStats(App& app, const std::set<PeerId>& to);

  App& AppOf(const Peer& peer) { return apps_[peer.appId]; }
  ServerRoom* RoomOf(const Peer& peer);
  std::string NewRoomName(const App& app);
  bool AppAllowed(const std::string& appId) const;

  Transport& transport_;
  ServerConfig config_;
  std::shared_ptr<spdlog::logger> log_;
  std::map<PeerId, Peer> peers_;
  std::map<std::string, App> apps_;
  std::uint64_t nextRoomSequence_ = 1;
  std::mt19937_64 random_;
  double now_ = 0;
  ServerStats stats_;
  std::vector<TransportEvent> events_;
  // Peers with waiting messages, in the order of their turns.
  std::deque<PeerId> ready_;
  // Bytes handed to the transport, to count the work of each message.
  std::uint64_t sentBytes_ = 0;
  std::vector<std::uint8_t> scratch_;
  // Connections in connecting order with when they came, for the authentication deadline.
  std::deque<std::pair<double, PeerId>> unauthenticated_;
  std::set<PeerId> overfull_;
  // Send failures logged in the current second; the rest are only counted.
  double sendFailureSecond_ = -1;
  std::uint32_t sendFailuresLogged_ = 0;
};

}  // namespace gb
