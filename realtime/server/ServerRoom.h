#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "realtime/codec/Codec.h"
#include "realtime/codec/Value.h"
#include "realtime/protocol/Message.h"
#include "realtime/transport/Transport.h"

namespace gb {

// Memory one property takes in a table: its key and its value with everything nested.
std::size_t PropertyCost(std::string_view key, const Value& value);
// Bytes one property takes in an encoded table: its key and its value.
std::size_t PropertyWireSize(std::string_view key, const Value& value);

// One entry of a table in wire form: its key and its value's bytes, pointing into the table's
// bytes.
struct WireEntry {
  std::string_view key;
  std::span<const std::uint8_t> value;  // type tag first
  std::size_t values = 0;               // values the entry's value holds, nested ones included

  ValueType type() const { return static_cast<ValueType>(value[0]); }
  bool isNull() const { return type() == ValueType::Null; }
  // Bytes the entry takes in an encoded table: key and value.
  std::size_t WireSize() const;
  // At least what the entry takes in a decoded table (PropertyCost).
  std::size_t MinMemoryCost() const;
  // The value, built.
  Value Decode() const;
};

// The entries of an encoded table that decoding has already checked, in wire order; empty for
// anything but a table.
std::vector<WireEntry> WireEntries(const EncodedValue& table);

// One player of a room as the server keeps it.
struct RoomActor {
  std::int32_t actorNr = 0;
  PeerId peer = 0;
  std::string userId;
  std::string nickname;
  Table properties;
  std::size_t propertyBytes = 0;  // memory of properties
  std::size_t cacheBytes = 0;     // memory of the cached creations it owns
  // The encoded actor entry as the other players see it; empty until needed after a change.
  std::vector<std::uint8_t> entry;

  // Memory of everything the room keeps for this player.
  std::size_t StateBytes() const { return propertyBytes + cacheBytes + userId.size() + nickname.size(); }
};

// A networked object creation kept for late joiners until the object is destroyed.
struct CachedObject {
  std::int32_t owner = 0;            // actor number; 0 = the room
  Int32Array viewIds;                // viewIds[0] identifies the object
  std::vector<std::uint8_t> event;   // the encoded Instantiate event as relayed
  std::size_t cost = 0;              // memory it takes

  static std::size_t CostOf(const Int32Array& viewIds, std::size_t eventBytes) {
    return sizeof(CachedObject) + viewIds.size() * sizeof(std::int32_t) + eventBytes;
  }
};

// A room of the server: settings, properties, actors in joining order, the master client and
// the creation cache. The encoded properties and lobby entry are kept until they change, so
// joins and room lists copy bytes instead of encoding the room again.
class ServerRoom {
 public:
  std::string name;
  std::uint64_t sequence = 0;   // creation order, for random joins
  std::int32_t maxPlayers = 0;  // 0 = no limit
  bool isOpen = true;
  bool isVisible = true;
  bool publishUserId = false;
  std::string password;  // empty = none; never sent to anyone
  std::vector<RoomActor> actors;
  std::int32_t masterClient = 0;
  std::int32_t nextActorNr = 1;
  bool lobbyDirty = true;
  bool listed = false;  // the lobby has been told of this room and not of its removal

  bool IsFull() const { return maxPlayers > 0 && static_cast<std::int32_t>(actors.size()) >= maxPlayers; }
  RoomActor* FindActor(std::int32_t actorNr);

  const std::vector<std::string>& lobbyKeys() const { return lobbyKeys_; }
  void SetLobbyKeys(std::vector<std::string> keys);
  bool IsLobbyKey(std::string_view key) const;

  const Table& properties() const { return properties_; }
  // Sets (or, with null, removes) a room property.
  void SetProperty(const std::string& key, Value value);
  std::size_t propertyWireBytes() const { return propertyWireBytes_; }
  // The properties in wire form; encodes them only after a change, counting it in encodes.
  std::span<const std::uint8_t> EncodedProperties(std::uint64_t& encodes);

  // Every expected key is a lobby key whose value has the same type and value.
  bool MatchesExpected(const Table& expected) const;

  // The cached object holding viewId, or nullptr.
  const CachedObject* FindObject(std::int32_t viewId) const;
  void AddObject(CachedObject object);
  void RemoveObject(std::int32_t viewId);
  // Removes every object the actor owns; returns their first view ids in creation order.
  std::vector<std::int32_t> RemoveObjectsOf(std::int32_t owner);
  std::size_t objectCount() const { return objects_.size(); }
  std::size_t cacheBytes() const { return cacheBytes_; }
  // The cached creations in creation order.
  template <typename F>
  void ForEachObject(F&& f) const {
    for (const auto& [seq, o] : objects_) f(o);
  }

  // Memory of everything the room keeps: names, properties, lobby keys, players, creations.
  std::size_t StateBytes() const;

  // Marks what the lobby shows of the room as changed.
  void MarkLobbyChanged();
  // The room's entry of a room list: [name, lobby properties, player count, max players,
  // open, visible, removed], encoded; kept until the lobby view changes.
  std::span<const std::uint8_t> EncodedLobbyEntry();
  Value LobbyEntry(bool removed) const;
  // One actor as sent in join responses and Join events: [actor number, nickname, user id,
  // properties]; the user id is empty unless published or for the actor itself.
  Value ActorEntry(const RoomActor& actor, bool withUserId) const;
  // The actor's entry as the others see it, encoded; kept until the actor changes.
  std::span<const std::uint8_t> EncodedActorEntry(RoomActor& actor);

 private:
  std::vector<std::string> lobbyKeys_;
  std::set<std::string, std::less<>> lobbyKeySet_;
  Table properties_;
  std::size_t propertyBytes_ = 0;
  std::size_t propertyWireBytes_ = 0;
  std::vector<std::uint8_t> encodedProperties_;
  bool propertiesEncoded_ = false;
  std::vector<std::uint8_t> lobbyEntry_;
  std::map<std::uint64_t, CachedObject> objects_;  // by creation order
  std::uint64_t nextObject_ = 1;
  std::unordered_map<std::int32_t, std::uint64_t> objectByViewId_;
  std::size_t cacheBytes_ = 0;
};

}  // namespace gb
