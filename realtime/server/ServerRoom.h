#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "realtime/codec/Value.h"
#include "realtime/protocol/Message.h"
#include "realtime/transport/Transport.h"

namespace gb {

// One player of a room as the server keeps it.
struct RoomActor {
  std::int32_t actorNr = 0;
  PeerId peer = 0;
  std::string userId;
  std::string nickname;
  Table properties;
};

// A networked object creation kept for late joiners until the object is destroyed.
struct CachedObject {
  std::int32_t owner = 0;  // actor number; 0 = the room
  Int32Array viewIds;      // viewIds[0] identifies the object
  Message event;           // the Instantiate event as relayed
  std::size_t bytes = 0;   // its encoded size
};

// A room of the server: settings, properties, actors in joining order, the master client and
// the creation cache.
class ServerRoom {
 public:
  std::string name;
  std::uint64_t sequence = 0;  // creation order, for random joins
  std::int32_t maxPlayers = 0;  // 0 = no limit
  bool isOpen = true;
  bool isVisible = true;
  bool publishUserId = false;
  std::vector<std::string> lobbyKeys;
  Table properties;
  std::string password;  // empty = none; never sent to anyone
  std::vector<RoomActor> actors;
  std::int32_t masterClient = 0;
  std::int32_t nextActorNr = 1;
  std::vector<CachedObject> cache;
  std::size_t cacheBytes = 0;
  std::unordered_map<std::int32_t, std::size_t> cachedViewIds;  // view id -> number of its object in `cache`
  bool lobbyDirty = true;
  bool listed = false;  // the lobby has been told of this room and not of its removal

  bool IsFull() const { return maxPlayers > 0 && static_cast<std::int32_t>(actors.size()) >= maxPlayers; }
  bool IsLobbyKey(std::string_view key) const;
  RoomActor* FindActor(std::int32_t actorNr);
  // The room properties whose keys are lobby keys.
  Table LobbyProperties() const;
  // Every expected key is a lobby key whose value has the same type and value.
  bool MatchesExpected(const Table& expected) const;
  // The cached object holding viewId, or nullptr.
  CachedObject* FindObject(std::int32_t viewId);
  void AddObject(CachedObject object);
  // Removes the cached object at `index`; returns the index of the one after it.
  std::size_t RemoveObject(std::size_t index);
  // The room's entry of a room list: [name, lobby properties, player count, max players,
  // open, visible, removed].
  Value LobbyEntry(bool removed) const;
  // One actor as sent in join responses and Join events: [actor number, nickname, user id,
  // properties]; the user id is empty unless published or for the actor itself.
  Value ActorEntry(const RoomActor& actor, bool withUserId) const;
};

}  // namespace gb
