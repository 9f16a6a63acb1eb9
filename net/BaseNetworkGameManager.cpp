/*
 * Keeps a room's match in step: the master client runs the game rule and once a second broadcasts
 * the ranking and the match status, which the other clients only receive. Sending goes through
 * Send... methods to Receive... methods, which check the sender and hand over to Rpc... methods
 * that do the work; offline, the Send... methods call the Rpc... methods directly. The rule's name
 * travels as a room property, and InitGameRule turns it into the running rule once the online
 * scene is loaded. ResetGame must come before that start, because it clears the flag that lets the
 * master start the rule only once per match. The rest places players in teams, keeps the character
 * list behind the ranking and forwards character events to the rule.
 */
#include "net/BaseNetworkGameManager.h"

#include <algorithm>

#include "net/BaseNetworkGameCharacter.h"
#include "net/BaseNetworkGameInstance.h"
#include "net/BaseNetworkGameRule.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"

namespace gb {

namespace {

constexpr const char* kTag = "[BaseNetworkGameManager] ";
// In seconds; the ranking and the match status each keep their own timer against it.
constexpr float kBroadcastInterval = 1.0f;
// GetSortedScoresAsObjects writes this many values per row and RpcUpdateScores reads them back by
// position, so a new column has to be added in both and counted here.
constexpr std::size_t kValuesPerRow = 7;

NetworkClient& Client() { return NetworkClient::Instance(); }

std::vector<BaseNetworkGameCharacter*> SceneCharacters() {
  return Runtime::Current().scenes().FindObjectsOfType<BaseNetworkGameCharacter>();
}

}  // namespace

// Null when there is no manager, and also when the live one is not a BaseNetworkGameManager.
BaseNetworkGameManager* BaseNetworkGameManager::Singleton() {
  return dynamic_cast<BaseNetworkGameManager*>(SimplePhotonNetworkManager::Singleton());
}

void BaseNetworkGameManager::Awake() {
  SimplePhotonNetworkManager::Awake();
  // A duplicate stops here, so only the instance that became the Singleton binds the match RPCs to
  // its view.
  if (SimplePhotonNetworkManager::Singleton() != this) return;
  NetworkView* v = view();
  // The registered names start with Rpc but are bound to the Receive... methods, so a call from
  // the network passes the sender check before the Rpc... method of that name runs.
  v->RegisterRpc("RpcUpdateScores", this, &BaseNetworkGameManager::ReceiveUpdateScores);
  v->RegisterRpc("RpcMatchStatus", this, &BaseNetworkGameManager::ReceiveMatchStatus);
  v->RegisterRpc("RpcKillNotify", this, &BaseNetworkGameManager::ReceiveKillNotify);
  v->RegisterRpc("RpcChangePlayerTeam", this, &BaseNetworkGameManager::ReceiveChangePlayerTeam);
}

// Chosen anew each frame, so a client that becomes master takes over the server work on its next
// update. A client outside a room that is not master runs neither branch.
void BaseNetworkGameManager::Update() {
  SimplePhotonNetworkManager::Update();
  NetworkClient& net = Client();
  if (net.isMasterClient())
    ServerUpdate();
  else if (net.inRoom())
    ClientUpdate();
}

void BaseNetworkGameManager::ServerUpdate() {
  if (GetRoomState() == RoomState::Waiting) return;
  BaseNetworkGameRule* rule = _gameRule;
  // The rule advances before the broadcasts below, so they carry this frame's state. Until
  // startUpdateGameRule is set, the status still goes out but the rule does not advance.
  if (rule && startUpdateGameRule) rule->OnUpdate();
  float now = Time::unscaledTime();
  if (now - updateScoreTime >= kBroadcastInterval) {
    // Rankings stop once the rule reports the end, which leaves the last ranking standing on the
    // clients. The match status below goes on being sent.
    if (rule && !rule->IsMatchEnded()) SendRankings(nullptr);
    // The timer restarts from now instead of advancing by the interval: a send at 11.3 that was
    // due at 11.0 makes the next one due at 12.3, and a long frame causes one send, not a burst.
    updateScoreTime = now;
  }
  // Without a rule updateMatchTime stays as it is, so the status goes out as soon as a rule
  // appears if the interval has already passed.
  if (rule && now - updateMatchTime >= kBroadcastInterval) {
    _remainsMatchTime = rule->RemainsMatchTime();
    SendMatchStatus(nullptr);
    // The master notes the end itself as well. RpcMatchStatus makes the same test on
    // _isMatchEnded, so whichever comes first sets _matchEndedAt and the other leaves it alone.
    if (!_isMatchEnded && rule->IsMatchEnded()) {
      _isMatchEnded = true;
      _matchEndedAt = now;
    }
    updateMatchTime = now;
  }
}

// ---------------------------------------------------------------- broadcasts

void BaseNetworkGameManager::SendRankings(const Player* target) {
  // A null target means everyone. Offline the target is ignored and the rows are applied locally,
  // without a sender to check.
  std::int32_t length = 0;
  ValueArray objects;
  GetSortedScoresAsObjects(length, objects);
  if (isConnectOffline)
    RpcUpdateScores(length, objects);
  else if (target)
    PhotonViewExt::TargetRPC(view(), &BaseNetworkGameManager::ReceiveUpdateScores, *target, length, objects);
  else
    PhotonViewExt::AllRPC(view(), &BaseNetworkGameManager::ReceiveUpdateScores, length, objects);
}

void BaseNetworkGameManager::SendMatchStatus(const Player* target) {
  // Needs a rule: _gameRule is used without a test here, so callers check it first, as
  // ServerUpdate and OnPlayerEnteredRoom do.
  float remains = _gameRule->RemainsMatchTime();
  bool ended = _gameRule->IsMatchEnded();
  if (isConnectOffline)
    RpcMatchStatus(remains, ended);
  else if (target)
    PhotonViewExt::TargetRPC(view(), &BaseNetworkGameManager::ReceiveMatchStatus, *target, remains, ended);
  else
    PhotonViewExt::AllRPC(view(), &BaseNetworkGameManager::ReceiveMatchStatus, remains, ended);
}

void BaseNetworkGameManager::SendKillNotify(const std::string& killerName, const std::string& victimName,
                                            const std::string& weaponId) {
  // On other clients the call does nothing, so code that runs everywhere may call it and the kill
  // is still announced by the master alone.
  if (!Client().isMasterClient()) return;
  if (isConnectOffline)
    RpcKillNotify(killerName, victimName, weaponId);
  else
    PhotonViewExt::AllRPC(view(), &BaseNetworkGameManager::ReceiveKillNotify, killerName, victimName, weaponId);
}

bool BaseNetworkGameManager::FromMasterClient(const char* rpc, const RpcInfo& info) const {
  // Compared with the master this client knows at the moment of receipt. While no master is known,
  // every such call is refused.
  const Player* master = Client().masterClient();
  if (master && master->actorNr == info.sender) return true;
  Log::Warning(std::string(kTag) + rpc + " from actor " + std::to_string(info.sender) +
               " refused: only the master client sends it");
  return false;
}

void BaseNetworkGameManager::ReceiveUpdateScores(std::int32_t length, ValueArray objects, const RpcInfo& info) {
  if (FromMasterClient("RpcUpdateScores", info)) RpcUpdateScores(length, objects);
}

void BaseNetworkGameManager::ReceiveMatchStatus(float remainsMatchTime, bool isMatchEnded, const RpcInfo& info) {
  if (FromMasterClient("RpcMatchStatus", info)) RpcMatchStatus(remainsMatchTime, isMatchEnded);
}

void BaseNetworkGameManager::ReceiveKillNotify(std::string killerName, std::string victimName, std::string weaponId,
                                               const RpcInfo& info) {
  if (FromMasterClient("RpcKillNotify", info)) RpcKillNotify(killerName, victimName, weaponId);
}

void BaseNetworkGameManager::ReceiveChangePlayerTeam(std::string id, const RpcInfo& info) {
  NetworkClient& net = Client();
  // Only the master assigns teams, so a request that reaches another client is dropped and not
  // passed on.
  if (!net.isMasterClient()) {
    Log::Warning(std::string(kTag) + "RpcChangePlayerTeam from actor " + std::to_string(info.sender) +
                 " ignored: this client is not the master client");
    return;
  }
  // The id in the message is only a claim; it must equal the user id of the player whose actor
  // number sent the call. A sender who is no longer found in the room is refused too.
  const Player* sender = net.FindPlayer(info.sender);
  if (!sender || sender->userId != id) {
    Log::Warning(std::string(kTag) + "RpcChangePlayerTeam for user \"" + id + "\" from actor " +
                 std::to_string(info.sender) + " refused: a client changes only its own team");
    return;
  }
  RpcChangePlayerTeam(id);
}

void BaseNetworkGameManager::RpcUpdateScores(std::int32_t length, const ValueArray& objects) {
  // An empty ranking leaves the rows shown before untouched. Ruling out a negative length here
  // also matters for the cast below, which would turn it into a huge unsigned number.
  if (length <= 0 || objects.empty()) return;
  // Checked before any row is read, since the loop indexes without further tests: 3 rows need 21
  // values, and 20 are refused as a whole. Surplus values are ignored.
  if (objects.size() < static_cast<std::size_t>(length) * kValuesPerRow) {
    Log::Warning(std::string(kTag) + "RpcUpdateScores refused: " + std::to_string(length) + " rows need " +
                 std::to_string(static_cast<std::size_t>(length) * kValuesPerRow) + " values, got " +
                 std::to_string(objects.size()));
    return;
  }
  std::vector<NetworkGameScore> rows(static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Row i starts at i * 7, so row 2 begins at value 14. The order and the types must match those
    // written in GetSortedScoresAsObjects; the team, for one, travels as an 8-bit value.
    const Value* v = &objects[i * kValuesPerRow];
    NetworkGameScore& row = rows[i];
    row.viewId = v[0].Or<std::int32_t>(0);
    row.playerName = v[1].StringOr();
    row.team = v[2].Or<std::uint8_t>(0);
    row.score = v[3].Or<std::int32_t>(0);
    row.killCount = v[4].Or<std::int32_t>(0);
    row.assistCount = v[5].Or<std::int32_t>(0);
    row.dieCount = v[6].Or<std::int32_t>(0);
  }
  UpdateScores(rows);
}

// The end is latched: the first true stores the time on this client's own clock, repeated ones do
// not move it, and a later false does not reopen the match. Only ResetGame does.
void BaseNetworkGameManager::RpcMatchStatus(float remainsMatchTime, bool isMatchEnded) {
  _remainsMatchTime = remainsMatchTime;
  if (!_isMatchEnded && isMatchEnded) {
    _isMatchEnded = true;
    _matchEndedAt = Time::unscaledTime();
  }
}

void BaseNetworkGameManager::RpcKillNotify(const std::string& killerName, const std::string& victimName,
                                           const std::string& weaponId) {
  KillNotify(killerName, victimName, weaponId);
}

// ---------------------------------------------------------------- characters

void BaseNetworkGameManager::RegisterCharacter(BaseNetworkGameCharacter* character) {
  // Null and already listed characters are ignored, so registering twice is harmless and gives no
  // double row in the ranking.
  if (!character) return;
  for (const Ref<BaseNetworkGameCharacter>& c : Characters)
    if (c.get() == character) return;
  character->RegisterNetworkGameManager(this);
  Characters.emplace_back(character);
}

bool BaseNetworkGameManager::CanCharacterRespawn(BaseNetworkGameCharacter* character, const ValueArray& extraParams) {
  // Without a rule nothing forbids a respawn, so the answer is true; RespawnCharacter follows the
  // same convention.
  return !_gameRule || _gameRule->CanCharacterRespawn(character, extraParams);
}

bool BaseNetworkGameManager::RespawnCharacter(BaseNetworkGameCharacter* character, const ValueArray& extraParams) {
  return !_gameRule || _gameRule->RespawnCharacter(character, extraParams);
}

void BaseNetworkGameManager::OnScoreIncrease(BaseNetworkGameCharacter* character, std::int32_t increaseAmount) {
  if (_gameRule) _gameRule->OnScoreIncrease(character, increaseAmount);
}

void BaseNetworkGameManager::OnKillIncrease(BaseNetworkGameCharacter* character, std::int32_t increaseAmount) {
  if (_gameRule) _gameRule->OnKillIncrease(character, increaseAmount);
}

void BaseNetworkGameManager::OnUpdateCharacter(BaseNetworkGameCharacter* character) {
  if (_gameRule) _gameRule->OnUpdateCharacter(character);
}

std::vector<NetworkGameScore> BaseNetworkGameManager::GetSortedScores() {
  // Entries whose character is gone are removed first, because the comparison below dereferences
  // both sides. Walking from the back keeps the indices still to be visited valid after each
  // erase.
  for (std::size_t i = Characters.size(); i-- > 0;)
    if (!Characters[i]) Characters.erase(Characters.begin() + static_cast<std::ptrdiff_t>(i));
  // Sorts the member list itself, so Characters stays in ranking order afterwards. With the base
  // CompareTo, scores 5, 9 and 5 with view ids 12, 20 and 7 come out as view ids 20, 7, 12.
  std::stable_sort(Characters.begin(), Characters.end(),
                   [](const Ref<BaseNetworkGameCharacter>& a, const Ref<BaseNetworkGameCharacter>& b) {
                     return a->CompareTo(*b) < 0;
                   });
  std::vector<NetworkGameScore> rows;
  rows.reserve(Characters.size());
  for (const Ref<BaseNetworkGameCharacter>& c : Characters) rows.push_back(c->ToScore());
  return rows;
}

void BaseNetworkGameManager::GetSortedScoresAsObjects(std::int32_t& length, ValueArray& objects) {
  std::vector<NetworkGameScore> rows = GetSortedScores();
  // Both outputs are overwritten: length counts rows, not values, so 4 characters give length 4
  // and 28 values.
  length = static_cast<std::int32_t>(rows.size());
  objects.clear();
  objects.reserve(rows.size() * kValuesPerRow);
  for (const NetworkGameScore& row : rows) {
    objects.emplace_back(row.viewId);
    objects.emplace_back(row.playerName);
    objects.emplace_back(row.team);
    objects.emplace_back(row.score);
    objects.emplace_back(row.killCount);
    objects.emplace_back(row.assistCount);
    objects.emplace_back(row.dieCount);
  }
}

std::int32_t BaseNetworkGameManager::CountAliveCharacters() const {
  std::int32_t n = 0;
  // Entries of vanished characters count neither as alive nor as dead, so the two counts can add
  // up to less than Characters.size().
  for (const Ref<BaseNetworkGameCharacter>& c : Characters)
    if (c && !c->IsDead()) ++n;
  return n;
}

std::int32_t BaseNetworkGameManager::CountDeadCharacters() const {
  std::int32_t n = 0;
  for (const Ref<BaseNetworkGameCharacter>& c : Characters)
    if (c && c->IsDead()) ++n;
  return n;
}

// ---------------------------------------------------------------- rule and teams

Table BaseNetworkGameManager::GameRuleProperties() const {
  const BaseNetworkGameRule* rule = _gameRule;
  // Without a rule the name is empty and the numbers are 0, so all five keys are written each time
  // and values of an earlier rule cannot linger.
  return Table{
      {CUSTOM_ROOM_GAME_RULE, Value(rule ? rule->name() : std::string())},
      {CUSTOM_ROOM_GAME_RULE_BOT_COUNT, Value(rule ? rule->botCount : 0)},
      {CUSTOM_ROOM_GAME_RULE_MATCH_TIME, Value(rule ? rule->matchTime : 0)},
      {CUSTOM_ROOM_GAME_RULE_MATCH_KILL, Value(rule ? rule->matchKill : 0)},
      {CUSTOM_ROOM_GAME_RULE_MATCH_SCORE, Value(rule ? rule->matchScore : 0)},
  };
}

void BaseNetworkGameManager::SetGameRule(BaseNetworkGameRule* rule) {
  // Stored even outside a room: OnCreatedRoom later publishes this rule's properties. Inside a
  // room only the master goes on.
  _gameRule = rule;
  NetworkClient& net = Client();
  if (!net.inRoom() || !net.isMasterClient()) return;
  net.SetRoomProperties(GameRuleProperties());
  // The new rule may differ in whether it has teams, so each player is placed again or taken out
  // of a team.
  for (const Player& p : net.players()) SetPlayerTeam(p);
}

void BaseNetworkGameManager::InitGameRule(const std::string& gameRuleName) {
  const std::map<std::string, BaseNetworkGameRule*>& rules = BaseNetworkGameInstance::GameRules();
  auto it = rules.find(gameRuleName);
  if (it == rules.end() || !it->second) {
    // An empty name is what GameRuleProperties publishes when no rule is chosen, so it passes
    // without a warning.
    if (!gameRuleName.empty())
      Log::Warning(std::string(kTag) + "The room's rule \"" + gameRuleName + "\" is not registered: no rule started");
    return;
  }
  // The property can arrive before the online scene is ready. Nothing starts then;
  // OnOnlineSceneChanged reads the property again and repeats the call.
  if (!onlineSceneLoaded) return;
  _gameRule = it->second;
  _gameRule->InitialClientObjects();
  // InitialClientObjects runs on each call, but OnStartServer only on the master and only once
  // until ResetGame clears the flag. The flag is set before the call, so a nested InitGameRule
  // would not start the rule again.
  if (Client().isMasterClient() && !startUpdateGameRule) {
    startUpdateGameRule = true;
    _gameRule->OnStartServer(this);
  }
}

namespace {

struct TeamCounts {
  std::int32_t a = 0;
  std::int32_t b = 0;
};

// The people in each team: the room's players by their team property (bots are not room
// players), so the counts hold in a waiting room too, where no character exists yet. `except`
// leaves out the player being placed.
TeamCounts CountHumanTeams(const NetworkClient& net, std::int32_t except = 0) {
  TeamCounts counts;
  for (const Player& player : net.players()) {
    if (player.actorNr == except) continue;
    const std::uint8_t team = net.TeamOf(player.actorNr);
    if (team == 1) ++counts.a;
    if (team == 2) ++counts.b;
  }
  return counts;
}

void LeaveTeam(NetworkClient& net, const Player& player) {
  // Writing an empty value removes the player from the team. The test avoids a property update for
  // players who have none.
  if (net.TeamOf(player.actorNr) != 0) net.SetPlayerProperties(player.actorNr, Table{{PropertyKeys::Team, Value()}});
}

}  // namespace

void BaseNetworkGameManager::SetPlayerTeam(const Player& player) {
  NetworkClient& net = Client();
  if (!net.isMasterClient()) return;
  if (!_gameRule || !_gameRule->IsTeamGameplay()) {
    LeaveTeam(net, player);
    return;
  }
  // The player is left out so that an old team does not weigh against them. With the player and
  // one other in team 1 and one in team 2, the counts are 1 and 1 and the player stays in team 1;
  // counting them would give 2 against 1 and move them.
  TeamCounts counts = CountHumanTeams(net, player.actorNr);
  // Team 2 only when it is strictly smaller; a tie, such as an empty room, gives team 1.
  net.JoinOrSwitchTeam(player.actorNr, counts.b < counts.a ? 2 : 1);
}

void BaseNetworkGameManager::ChangePlayerTeam() {
  // The client does not touch its own team property; it sends its user id, which the master
  // compares with the sender before acting.
  PhotonViewExt::MasterRPC(view(), &BaseNetworkGameManager::ReceiveChangePlayerTeam, Client().userId());
}

void BaseNetworkGameManager::RpcChangePlayerTeam(const std::string& id) {
  const Player* player = GetPlayerById(id);
  if (!player) return;
  NetworkClient& net = Client();
  // In a rule without teams a request to change ends with no team at all.
  if (!_gameRule || !_gameRule->IsTeamGameplay()) {
    LeaveTeam(net, *player);
    return;
  }
  const Room* room = net.room();
  // Rounded down, so 9 places give 4. Without a room it is 0 and nobody who already has a team
  // moves.
  std::int32_t half = room ? room->maxPlayers / 2 : 0;
  TeamCounts counts = CountHumanTeams(net);
  // A player moves when the other team has room.
  switch (net.TeamOf(player->actorNr)) {
    case 2:
      if (counts.a < half) net.JoinOrSwitchTeam(player->actorNr, 1);
      break;
    case 1:
      if (counts.a < half) net.JoinOrSwitchTeam(player->actorNr, 2);
      break;
    case 0:
      // A player without a team is in neither count, so nobody has to be left out here. Counts of
      // 3 and 2 give team 2; a tie gives team 1.
      net.JoinOrSwitchTeam(player->actorNr, counts.a > counts.b ? 2 : 1);
      break;
    default:
      break;
  }
}

// Clears the state of one match but keeps _gameRule, which OnCreatedRoom still needs right
// afterwards to publish the room's properties.
void BaseNetworkGameManager::ResetGame() {
  Characters.clear();
  _remainsMatchTime = 0;
  _isMatchEnded = false;
  _matchEndedAt = 0;
  startUpdateGameRule = false;
  // Zero makes both broadcasts due at the first server update, provided the clock has passed one
  // second.
  updateScoreTime = 0;
  updateMatchTime = 0;
}

// ---------------------------------------------------------------- room life

std::vector<std::string> BaseNetworkGameManager::GetCustomRoomPropertiesForLobby() const {
  std::vector<std::string> keys = SimplePhotonNetworkManager::GetCustomRoomPropertiesForLobby();
  // CanAddRoom fills the room list entry from these keys. Each is added only if the base list does
  // not already hold it, so no key appears twice.
  for (const char* key : {CUSTOM_ROOM_GAME_RULE, CUSTOM_ROOM_GAME_RULE_BOT_COUNT, CUSTOM_ROOM_GAME_RULE_MATCH_TIME,
                          CUSTOM_ROOM_GAME_RULE_MATCH_KILL, CUSTOM_ROOM_GAME_RULE_MATCH_SCORE})
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.emplace_back(key);
  return keys;
}

bool BaseNetworkGameManager::CanAddRoom(const RoomInfo& room, NetworkDiscoveryData& discoveryData) {
  if (!SimplePhotonNetworkManager::CanAddRoom(room, discoveryData)) return false;
  const Table& p = room.properties;
  // A room that does not publish a key counts as 0 for it, so such rooms are still listed.
  auto number = [&](const char* key) {
    const Value* v = p.Find(key);
    return v ? v->Or<std::int32_t>(0) : 0;
  };
  if (const Value* rule = p.Find(CUSTOM_ROOM_GAME_RULE)) discoveryData.gameRule = rule->StringOr();
  discoveryData.botCount = number(CUSTOM_ROOM_GAME_RULE_BOT_COUNT);
  discoveryData.matchTime = number(CUSTOM_ROOM_GAME_RULE_MATCH_TIME);
  discoveryData.matchKill = number(CUSTOM_ROOM_GAME_RULE_MATCH_KILL);
  discoveryData.matchScore = number(CUSTOM_ROOM_GAME_RULE_MATCH_SCORE);
  return true;
}

void BaseNetworkGameManager::LeaveRoom() {
  // The rule hears of the stop before the base class starts to leave, so it can still work with
  // the room; Disconnect keeps the same order.
  if (_gameRule) _gameRule->OnStopConnection(this);
  SimplePhotonNetworkManager::LeaveRoom();
}

void BaseNetworkGameManager::Disconnect() {
  if (_gameRule) _gameRule->OnStopConnection(this);
  SimplePhotonNetworkManager::Disconnect();
}

void BaseNetworkGameManager::OnCreatedRoom() {
  // Values of an earlier match are dropped before the room is announced, and the rule's properties
  // are set before the base class reacts to the new room.
  ResetGame();
  Client().SetRoomProperties(GameRuleProperties());
  SimplePhotonNetworkManager::OnCreatedRoom();
}

void BaseNetworkGameManager::OnJoinedRoom() {
  NetworkClient& net = Client();
  // A master joining its room assigns its own team here; players who enter later get theirs in
  // OnPlayerEnteredRoom.
  if (net.isMasterClient())
    if (const Player* local = net.localPlayer()) SetPlayerTeam(*local);
  SimplePhotonNetworkManager::OnJoinedRoom();
}

void BaseNetworkGameManager::OnOnlineSceneChanged() {
  // Must precede InitGameRule below: with startUpdateGameRule still set from the last match, the
  // master would skip OnStartServer for the new one.
  ResetGame();
  SimplePhotonNetworkManager::OnOnlineSceneChanged();
  // The rule is taken from the room, not from _gameRule, so clients that never called SetGameRule
  // end up with the same rule as the master.
  if (const Value* rule = Client().RoomProperty(CUSTOM_ROOM_GAME_RULE))
    if (const std::string* name = rule->Get<std::string>()) InitGameRule(*name);
}

void BaseNetworkGameManager::OnRoomPropertiesChanged(const Table& changed) {
  SimplePhotonNetworkManager::OnRoomPropertiesChanged(changed);
  // Reacts only when the rule itself is among the changed keys; a change of the bot count alone
  // does not set the rule up again.
  if (const Value* rule = changed.Find(CUSTOM_ROOM_GAME_RULE))
    if (const std::string* name = rule->Get<std::string>()) InitGameRule(*name);
}

void BaseNetworkGameManager::OnPlayerEnteredRoom(const Player& player) {
  NetworkClient& net = Client();
  if (net.isMasterClient()) {
    if (GetRoomState() == RoomState::Playing && _gameRule && !_gameRule->IsMatchEnded()) {
      // The newcomer gets the ranking and status at once instead of waiting for the next
      // broadcast, and nobody else is sent them again.
      SendRankings(&player);
      SendMatchStatus(&player);
      _gameRule->AdjustBots();
    }
    // Outside the test above, because teams are assigned in a waiting room too.
    SetPlayerTeam(player);
  }
  SimplePhotonNetworkManager::OnPlayerEnteredRoom(player);
}

void BaseNetworkGameManager::OnPlayerLeftRoom(const Player& player) {
  SimplePhotonNetworkManager::OnPlayerLeftRoom(player);
  // The base class handles the departure first; then the rule may adjust its bots to the players
  // who are left, but only while a match is still running.
  if (Client().isMasterClient() && GetRoomState() == RoomState::Playing && _gameRule && !_gameRule->IsMatchEnded())
    _gameRule->AdjustBots();
}

void BaseNetworkGameManager::OnMasterClientSwitched(const Player& newMaster) {
  SimplePhotonNetworkManager::OnMasterClientSwitched(newMaster);
  if (GetRoomState() == RoomState::Playing) {
    // The ranking is built from Characters, so the list is rebuilt from the scene before the rule
    // takes over and can use it.
    Characters.clear();
    for (BaseNetworkGameCharacter* c : SceneCharacters()) Characters.emplace_back(c);
    if (_gameRule) _gameRule->OnMasterChange(this);
  }
  // The match goes on instead of starting anew: the new master's ServerUpdate now advances the
  // rule, and InitGameRule skips OnStartServer until the next ResetGame.
  startUpdateGameRule = true;
}

// ---------------------------------------------------------------- the game's knowledge

BaseNetworkGameCharacter* BaseNetworkGameManager::NewBot() {
  // Callers must expect null from this version.
  Log::Error(std::string(kTag) + "Cannot create a bot: this match manager knows no bot template");
  return nullptr;
}

// Neutral answers for a manager without game data: no delay holds a respawn back, no ad is offered
// for one, resets and kill scores change nothing, and rank 0 lies below the first real rank, 1.
bool BaseNetworkGameManager::RespawnDelayPassed(BaseNetworkGameCharacter*) const { return true; }
bool BaseNetworkGameManager::UseWatchAdsRespawn(BaseNetworkGameCharacter*) { return false; }
void BaseNetworkGameManager::ResetCharacter(BaseNetworkGameCharacter*, bool) {}
void BaseNetworkGameManager::SetMapKillScores(std::int32_t, std::int32_t) {}
std::int32_t BaseNetworkGameManager::LocalRank() const { return 0; }

}  // namespace gb
