/*
 * Runs a match on values that live in the room's properties, each backed by one cached field.
 * OnStartServer publishes the limits chosen for the room, resets the totals and the clock, and
 * then adds bots. From there OnUpdate steps the clock, the increase handlers feed the team totals,
 * and OnUpdateCharacter holds those totals or a character's own counters against the limits.
 * Writes on a client that is not master do nothing, because Write returns early, so a setter alone
 * never makes such a client's value differ from the room's.
 */
#include "net/BaseNetworkGameRule.h"

#include "net/BaseNetworkGameCharacter.h"
#include "net/BaseNetworkGameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"

namespace gb {

namespace {

bool IsMaster() { return NetworkClient::Instance().isMasterClient(); }

// The room value under key when it has type T; else the fallback.
template <class T>
T ReadRoom(const char* key, T fallback) {
  const Value* v = NetworkClient::Instance().RoomProperty(key);
  if (!v) return fallback;
  const T* typed = v->Get<T>();
  return typed ? *typed : fallback;
}

}  // namespace

// The master client is the only writer, and the room echoes a write only after a round trip:
// what it wrote itself reads from its cache, so increments in quick succession add up.
template <class T>
T BaseNetworkGameRule::Read(const char* key, const T& cache) const {
  // The cache counts only after this client has written the key in the current room. Before that,
  // or on any other client, the room's value wins and the cache merely fills in for a missing or
  // differently typed one.
  if (IsMaster() && _written.count(key)) return cache;
  return ReadRoom<T>(key, cache);
}

// Master client only, and only when the value changes or the room does not hold it yet (a new
// room lacks the key even when the cache, left from an earlier match, equals the value).
template <class T>
void BaseNetworkGameRule::Write(const char* key, T value, T& cache) {
  if (!IsMaster()) return;
  NetworkClient& net = NetworkClient::Instance();
  const Value* stored = net.RoomProperty(key);
  const T* typed = stored ? stored->Get<T>() : nullptr;
  // The last condition covers a write still on its way. If the room shows 3, this client has just
  // sent 4 and now sets 3 again, the room already seems to match, but without another send it
  // would settle on 4.
  if (!typed || *typed != value || (_written.count(key) && cache != value))
    net.SetRoomProperties(Table{{key, Value(value)}});
  cache = value;
  _written.insert(key);
}

// Ties each getter and setter pair to one key and one field. Type must be the type stored in the
// room, since a value of another type reads as absent.
#define GB_ROOM_BACKED(Type, Name, Key, Field)                                    \
  Type BaseNetworkGameRule::Name() const { return Read<Type>(Key, Field); }       \
  void BaseNetworkGameRule::set##Name(Type value) { Write<Type>(Key, value, Field); }

GB_ROOM_BACKED(float, MatchTimeCountdown, MatchTimeCountdownKey, _matchTimeCountdown)
GB_ROOM_BACKED(bool, IsMatchEnded, IsMatchEndedKey, _isMatchEnded)
GB_ROOM_BACKED(std::int32_t, BotCount, BotCountKey, _botCount)
GB_ROOM_BACKED(std::int32_t, MatchTime, MatchTimeKey, _matchTime)
GB_ROOM_BACKED(std::int32_t, MatchKill, MatchKillKey, _matchKill)
GB_ROOM_BACKED(std::int32_t, MatchScore, MatchScoreKey, _matchScore)
GB_ROOM_BACKED(std::int32_t, TeamScoreA, TeamScoreAKey, _teamScoreA)
GB_ROOM_BACKED(std::int32_t, TeamScoreB, TeamScoreBKey, _teamScoreB)
GB_ROOM_BACKED(std::int32_t, TeamKillA, TeamKillAKey, _teamKillA)
GB_ROOM_BACKED(std::int32_t, TeamKillB, TeamKillBKey, _teamKillB)

#undef GB_ROOM_BACKED

float BaseNetworkGameRule::RemainsMatchTime() const {
  float countdown = MatchTimeCountdown();
  if (HasOptionMatchTime() && MatchTime() >= 1 && countdown > 0 && !IsMatchEnded()) return countdown;
  return 0;
}

std::vector<BaseNetworkGameCharacter*> BaseNetworkGameRule::Bots() const {
  std::vector<BaseNetworkGameCharacter*> bots;
  for (BaseNetworkGameCharacter* c : Runtime::Current().scenes().FindObjectsOfType<BaseNetworkGameCharacter>())
    if (c->IsBot()) bots.push_back(c);
  return bots;
}

void BaseNetworkGameRule::InitData() {
  botCount = defaultBotCount;
  matchTime = defaultMatchTime;
  matchKill = defaultMatchKill;
  matchScore = defaultMatchScore;
}

// The order matters: the manager must be set before AddBots, which takes the room's size from it
// and registers bots with it. Clearing _written must come before the setters, or marks from an
// earlier room would make old caches count as current.
void BaseNetworkGameRule::OnStartServer(BaseNetworkGameManager* manager) {
  networkManager.Reset(manager);
  _written.clear();  // a new room: every value is written afresh
  setBotCount(botCount);
  setMatchTime(matchTime);
  setMatchKill(matchKill);
  setMatchScore(matchScore);
  setTeamScoreA(0);
  setTeamScoreB(0);
  setTeamKillA(0);
  setTeamKillB(0);
  // MatchTime() was written a few lines above and so comes from the cache on the master client.
  // The clock therefore starts at the new limit even though the room has not echoed it yet.
  setMatchTimeCountdown(static_cast<float>(MatchTime()));
  setIsMatchEnded(false);
  AddBots();
}

void BaseNetworkGameRule::OnStopConnection(BaseNetworkGameManager*) {}

void BaseNetworkGameRule::OnMasterChange(BaseNetworkGameManager* manager) {
  networkManager.Reset(manager);
  // Until this client writes a key itself, Read now takes the room's value, so the clock goes on
  // from the last published step and not from a leftover cache.
  _written.clear();  // the room holds what the earlier master client wrote
}

void BaseNetworkGameRule::OnUpdate() {
  matchTimeReduceTimer += Time::unscaledDeltaTime();
  if (matchTimeReduceTimer >= 1 && MatchTimeCountdown() > 0) {
    matchTimeReduceTimer = 0;
    setMatchTimeCountdown(MatchTimeCountdown() - 1);
  }
  // A step from 1 to 0 above is visible here at once through the cache, so the match ends in the
  // same call. The MatchTime() test keeps an untimed match, whose clock starts at 0, from ending
  // immediately.
  if (HasOptionMatchTime() && MatchTime() >= 1 && MatchTimeCountdown() <= 0 && !IsMatchEnded()) {
    setIsMatchEnded(true);
    EndMatch();
  }
}

void BaseNetworkGameRule::OnUpdateCharacter(BaseNetworkGameCharacter* character) {
  if (!character) return;
  std::int32_t score = character->Score();
  std::int32_t kills = character->KillCount();
  // In a team game the team totals replace the character's own numbers. A character in neither
  // team 1 nor team 2 is still measured by its own.
  if (IsTeamGameplay()) {
    if (character->playerTeam() == 1) {
      score = TeamScoreA();
      kills = TeamKillA();
    } else if (character->playerTeam() == 2) {
      score = TeamScoreB();
      kills = TeamKillB();
    }
  }
  if (HasOptionMatchScore() && MatchScore() >= 1 && score >= MatchScore()) {
    setIsMatchEnded(true);
    EndMatch();
  }
  if (HasOptionMatchKill() && MatchKill() >= 1 && kills >= MatchKill()) {
    setIsMatchEnded(true);
    EndMatch();
  }
}

void BaseNetworkGameRule::OnScoreIncrease(BaseNetworkGameCharacter* character, std::int32_t increaseAmount) {
  if (!character) return;
  CharacterCollectedScore[character->viewId()] += increaseAmount;
  if (!IsTeamGameplay()) return;
  // Two increases of 1 on a total of 5 give 7 even before the room echoes the first, because the
  // master client reads back its own write.
  if (character->playerTeam() == 1) setTeamScoreA(TeamScoreA() + increaseAmount);
  if (character->playerTeam() == 2) setTeamScoreB(TeamScoreB() + increaseAmount);
}

void BaseNetworkGameRule::OnKillIncrease(BaseNetworkGameCharacter* character, std::int32_t increaseAmount) {
  if (!character) return;
  CharacterCollectedKill[character->viewId()] += increaseAmount;
  if (!IsTeamGameplay()) return;
  if (character->playerTeam() == 1) setTeamKillA(TeamKillA() + increaseAmount);
  if (character->playerTeam() == 2) setTeamKillB(TeamKillB() + increaseAmount);
}

namespace {

struct Capacity {
  std::int32_t maxPlayers = 0;
  std::int32_t playerCount = 0;
};

// With neither an offline manager nor a room both numbers stay 0, which leaves no place for a bot.
Capacity RoomCapacity(const BaseNetworkGameManager* manager) {
  Capacity c;
  const Room* room = NetworkClient::Instance().room();
  if (manager && manager->isConnectOffline)
    c.maxPlayers = manager->maxConnections;
  else if (room)
    c.maxPlayers = room->maxPlayers;
  if (room) c.playerCount = static_cast<std::int32_t>(room->players.size());
  return c;
}

}  // namespace

void BaseNetworkGameRule::CreateBot() {
  BaseNetworkGameCharacter* bot = NewBot();
  if (!bot) return;
  if (IsTeamGameplay()) {
    // Teams alternate 1, 2, 1 from the initial 0. The null check comes first, so a failed creation
    // does not use up a turn.
    tempTeam = tempTeam == 1 ? 2 : 1;
    bot->setPlayerTeam(tempTeam);
  }
  if (BaseNetworkGameManager* manager = networkManager.get()) manager->RegisterCharacter(bot);
}

void BaseNetworkGameRule::AddBots() {
  if (!HasOptionBotCount()) return;
  Capacity cap = RoomCapacity(networkManager.get());
  std::int32_t n = BotCount();
  // With 10 bots wanted, 3 players and 8 places, n becomes 5. A negative result simply skips the
  // loop.
  if (n + cap.playerCount > cap.maxPlayers) n = cap.maxPlayers - cap.playerCount;
  for (std::int32_t i = 0; i < n; ++i) CreateBot();
}

void BaseNetworkGameRule::AdjustBots() {
  if (!HasOptionBotCount()) return;
  Capacity cap = RoomCapacity(networkManager.get());
  std::vector<BaseNetworkGameCharacter*> bots = Bots();
  auto n = static_cast<std::int32_t>(bots.size());
  // Bots give way to players: 6 players and 3 bots in 8 places exceed the limit by one, so the
  // last bot goes. Only the room's size triggers this, not a bot count above BotCount().
  while (n >= 1 && n + cap.playerCount > cap.maxPlayers) {
    BaseNetworkGameCharacter* last = bots[static_cast<std::size_t>(n - 1)];
    NetworkClient::Instance().Destroy(last->photonView());
    --n;
  }
  std::int32_t wanted = BotCount();
  // Once a player leaves, 5 players and 2 bots leave one place of 8, filled if BotCount() is at
  // least 3. n rises even when CreateBot makes nothing, so the loop ends in any case.
  while (n < wanted && n + cap.playerCount < cap.maxPlayers) {
    CreateBot();
    ++n;
  }
}

}  // namespace gb
