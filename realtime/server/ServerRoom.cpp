#include "realtime/server/ServerRoom.h"

#include <algorithm>

namespace gb {

bool ServerRoom::IsLobbyKey(std::string_view key) const {
  return std::find(lobbyKeys.begin(), lobbyKeys.end(), key) != lobbyKeys.end();
}

RoomActor* ServerRoom::FindActor(std::int32_t actorNr) {
  for (RoomActor& a : actors)
    if (a.actorNr == actorNr) return &a;
  return nullptr;
}

Table ServerRoom::LobbyProperties() const {
  Table t;
  for (const TableEntry& e : properties)
    if (IsLobbyKey(e.key)) t.AppendUnchecked(e.key, e.value);
  return t;
}

bool ServerRoom::MatchesExpected(const Table& expected) const {
  for (const TableEntry& e : expected) {
    if (!IsLobbyKey(e.key)) return false;
    const Value* v = properties.Find(e.key);
    if (!v || !(*v == e.value)) return false;
  }
  return true;
}

CachedObject* ServerRoom::FindObject(std::int32_t viewId) {
  auto it = cachedViewIds.find(viewId);
  return it == cachedViewIds.end() ? nullptr : &cache[it->second];
}

void ServerRoom::AddObject(CachedObject object) {
  for (std::int32_t id : object.viewIds) cachedViewIds[id] = cache.size();
  cacheBytes += object.bytes;
  cache.push_back(std::move(object));
}

std::size_t ServerRoom::RemoveObject(std::size_t index) {
  cacheBytes -= cache[index].bytes;
  for (std::int32_t id : cache[index].viewIds) cachedViewIds.erase(id);
  cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(index));
  // Objects after the removed one moved down by one.
  for (auto& [id, at] : cachedViewIds)
    if (at > index) --at;
  return index;
}

Value ServerRoom::LobbyEntry(bool removed) const {
  return Value(ValueArray{Value(name), Value(LobbyProperties()),
                          Value(static_cast<std::int32_t>(actors.size())), Value(maxPlayers),
                          Value(isOpen), Value(isVisible), Value(removed)});
}

Value ServerRoom::ActorEntry(const RoomActor& actor, bool withUserId) const {
  return Value(ValueArray{Value(actor.actorNr), Value(actor.nickname),
                          Value(withUserId ? actor.userId : std::string()),
                          Value(actor.properties)});
}

}  // namespace gb
