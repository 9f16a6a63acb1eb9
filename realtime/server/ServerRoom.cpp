/*
 * Keeps a room's state together with running totals of its memory and wire size. Property and
 * object changes adjust the totals by the cost of what they add or remove, so StateBytes only adds
 * up sums. Encoded forms are built on first request and reused until a change drops them. The
 * public fields have no setters: code that changes the name, actors, maxPlayers, isOpen or
 * isVisible must call MarkLobbyChanged itself.
 */
#include "realtime/server/ServerRoom.h"

#include <stdexcept>
#include <string>

#include "realtime/codec/Codec.h"

namespace gb {

namespace {

// Each byte carries seven bits: 0 to 127 take one byte, and 300 takes two, since 300 >> 7 is 2.
std::size_t VarUintSize(std::size_t n) {
  std::size_t bytes = 1;
  while (n >= 0x80) {
    n >>= 7;
    ++bytes;
  }
  return bytes;
}

}  // namespace

// The Value inside TableEntry is subtracted so that it isn't counted again with MemoryCost().
std::size_t PropertyCost(std::string_view key, const Value& value) {
  return sizeof(TableEntry) - sizeof(Value) + key.size() + value.MemoryCost();
}

std::size_t PropertyWireSize(std::string_view key, const Value& value) {
  std::vector<std::uint8_t> bytes;
  Codec::EncodeTo(value, bytes);
  return VarUintSize(key.size()) + key.size() + bytes.size();
}

std::size_t WireEntry::WireSize() const { return VarUintSize(key.size()) + key.size() + value.size(); }

// A lower bound that needs no decoding, so a write can be measured before its values are built.
std::size_t WireEntry::MinMemoryCost() const {
  return sizeof(TableEntry) - sizeof(Value) + key.size() + values * sizeof(Value);
}

Value WireEntry::Decode() const {
  Value v;
  std::string error;
  // The bytes were checked when the message was decoded; failing here is a fault of the server.
  if (!Codec::Decode(value, v, error))
    throw std::logic_error("a checked table entry \"" + std::string(key) + "\" did not decode: " + error);
  return v;
}

std::vector<WireEntry> WireEntries(const EncodedValue& table) {
  std::vector<WireEntry> entries;
  if (table.type != ValueType::Table) return entries;
  Reader r(table.bytes);
  r.U8();
  std::uint32_t n = r.VarUint();
  // Reserving n before reading an entry relies on the table having been checked already.
  entries.reserve(n);
  for (std::uint32_t i = 0; i < n && !r.failed(); ++i) {
    WireEntry e;
    e.key = r.StrView();
    std::size_t start = r.position();
    // A null, the commonest entry of a long write, is one byte.
    bool null = start < table.bytes.size() && table.bytes[start] == static_cast<std::uint8_t>(ValueType::Null);
    // The comma expression consumes the tag and yields 1, the null itself; Skip steps over any
    // other value.
    e.values = null ? (r.U8(), 1) : r.Skip();
    e.value = std::span<const std::uint8_t>(table.bytes).subspan(start, r.position() - start);
    entries.push_back(e);
  }
  if (r.failed()) throw std::logic_error("a checked table did not read: " + r.error());
  return entries;
}

RoomActor* ServerRoom::FindActor(std::int32_t actorNr) {
  for (RoomActor& a : actors)
    if (a.actorNr == actorNr) return &a;
  return nullptr;
}

void ServerRoom::SetLobbyKeys(std::vector<std::string> keys) {
  lobbyKeys_.clear();
  lobbyKeySet_.clear();
  // A key listed twice is listed once, so lobby entries never repeat a key.
  for (std::string& k : keys)
    if (lobbyKeySet_.insert(k).second) lobbyKeys_.push_back(std::move(k));
  MarkLobbyChanged();
}

bool ServerRoom::IsLobbyKey(std::string_view key) const { return lobbyKeySet_.find(key) != lobbyKeySet_.end(); }

// The old value's cost comes off before the new one's goes on: replacing 40 bytes by 60 in a total
// of 100 gives 120, and a null leaves 60. Nulls are never stored.
void ServerRoom::SetProperty(const std::string& key, Value value) {
  if (const Value* old = properties_.Find(key)) {
    propertyBytes_ -= PropertyCost(key, *old);
    propertyWireBytes_ -= PropertyWireSize(key, *old);
    properties_.Erase(key);
  }
  if (!value.isNull()) {
    propertyBytes_ += PropertyCost(key, value);
    propertyWireBytes_ += PropertyWireSize(key, value);
    // Moves the value last, because both sizes above are measured from it.
    properties_.Set(key, std::move(value));
  }
  propertiesEncoded_ = false;
  if (IsLobbyKey(key)) MarkLobbyChanged();
}

std::span<const std::uint8_t> ServerRoom::EncodedProperties(std::uint64_t& encodes) {
  if (!propertiesEncoded_) {
    encodedProperties_.clear();
    Codec::EncodeTo(Value(properties_), encodedProperties_);
    propertiesEncoded_ = true;
    ++encodes;
  }
  return encodedProperties_;
}

// A key outside the lobby keys fails even when the property matches. An empty table matches every
// room, and an expected null matches none, as a removed property isn't found.
bool ServerRoom::MatchesExpected(const Table& expected) const {
  for (const TableEntry& e : expected) {
    if (!IsLobbyKey(e.key)) return false;
    const Value* v = properties_.Find(e.key);
    if (!v || !(*v == e.value)) return false;
  }
  return true;
}

const CachedObject* ServerRoom::FindObject(std::int32_t viewId) const {
  auto it = objectByViewId_.find(viewId);
  return it == objectByViewId_.end() ? nullptr : &objects_.at(it->second);
}

// Expects view ids that no cached object holds, since the index maps each id to one object. An
// owner that matches no actor, such as 0, is charged to the room's total only.
void ServerRoom::AddObject(CachedObject object) {
  std::uint64_t seq = nextObject_++;
  for (std::int32_t id : object.viewIds) objectByViewId_[id] = seq;
  cacheBytes_ += object.cost;
  if (RoomActor* owner = FindActor(object.owner)) owner->cacheBytes += object.cost;
  objects_.emplace(seq, std::move(object));
}

// Any of the object's view ids removes it whole: with ids {7, 8}, removing 8 also unindexes 7.
void ServerRoom::RemoveObject(std::int32_t viewId) {
  auto at = objectByViewId_.find(viewId);
  if (at == objectByViewId_.end()) return;
  auto it = objects_.find(at->second);
  const CachedObject& o = it->second;
  cacheBytes_ -= o.cost;
  if (RoomActor* owner = FindActor(o.owner)) owner->cacheBytes -= o.cost;
  for (std::int32_t id : o.viewIds) objectByViewId_.erase(id);
  // Erased last, because o refers into this map entry.
  objects_.erase(it);
}

std::vector<std::int32_t> ServerRoom::RemoveObjectsOf(std::int32_t owner) {
  std::vector<std::int32_t> removed;
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (it->second.owner != owner) {
      ++it;
      continue;
    }
    // Needs at least one view id in every cached object.
    removed.push_back(it->second.viewIds.front());
    cacheBytes_ -= it->second.cost;
    if (RoomActor* a = FindActor(owner)) a->cacheBytes -= it->second.cost;
    for (std::int32_t id : it->second.viewIds) objectByViewId_.erase(id);
    it = objects_.erase(it);
  }
  return removed;
}

// The kept encodings are not counted.
std::size_t ServerRoom::StateBytes() const {
  std::size_t n = name.size() + password.size() + propertyBytes_ + cacheBytes_;
  for (const std::string& k : lobbyKeys_) n += sizeof(std::string) + k.size();
  // Cached creations are counted once, in cacheBytes_.
  for (const RoomActor& a : actors) n += a.StateBytes() - a.cacheBytes;
  return n;
}

void ServerRoom::MarkLobbyChanged() {
  lobbyDirty = true;
  lobbyEntry_.clear();
}

std::span<const std::uint8_t> ServerRoom::EncodedLobbyEntry() {
  // Empty serves as the "not built" mark. Encoding leaves lobbyDirty set.
  if (lobbyEntry_.empty()) Codec::EncodeTo(LobbyEntry(false), lobbyEntry_);
  return lobbyEntry_;
}

Value ServerRoom::LobbyEntry(bool removed) const {
  Table lobby;
  // Unchecked appending relies on SetLobbyKeys having dropped duplicates; keys without a property
  // are left out.
  for (const std::string& k : lobbyKeys_)
    if (const Value* v = properties_.Find(k)) lobby.AppendUnchecked(k, *v);
  return Value(ValueArray{Value(name), Value(std::move(lobby)),
                          Value(static_cast<std::int32_t>(actors.size())), Value(maxPlayers),
                          Value(isOpen), Value(isVisible), Value(removed)});
}

Value ServerRoom::ActorEntry(const RoomActor& actor, bool withUserId) const {
  return Value(ValueArray{Value(actor.actorNr), Value(actor.nickname),
                          Value(withUserId ? actor.userId : std::string()),
                          Value(actor.properties)});
}

// Code that changes the actor's nickname, user id or properties, or publishUserId, must clear
// entry, or the old bytes are returned.
std::span<const std::uint8_t> ServerRoom::EncodedActorEntry(RoomActor& actor) {
  if (actor.entry.empty()) Codec::EncodeTo(ActorEntry(actor, publishUserId), actor.entry);
  return actor.entry;
}

}  // namespace gb
