/*
 * Shows the current room and its players, with one row per player in the common list or in one of
 * two team lists. OnJoinedRoomCallback rebuilds everything; the other events refresh the room
 * labels, a single row or the local ready state. A row is tracked in the row map of its team under
 * the key from PlayerKey, and _players holds the matching record. _hostPlayerId, set by
 * UpdateRoomData, decides what the host sees and tells a later property change whether the host
 * has changed.
 */
#include "ui/lobby/UIPhotonWaitingRoom.h"

#include "net/BaseNetworkGameInstance.h"
#include "net/BaseNetworkGameRule.h"
#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "net/replication/ReplicationKeys.h"
#include "platform/engine/Transform.h"
#include "platform/facilities/NumberFormat.h"
#include "platform/net/NetworkClient.h"
#include "ui/lobby/UIPhotonWaitingPlayer.h"

namespace gb {

namespace {

using M = SimplePhotonNetworkManager;
using K = ReplicationKeys;

// Counts down so that removing a child does not shift the indices still to be visited.
void DestroyRows(const Ref<Transform>& container) {
  if (!container) return;
  for (int i = container->childCount() - 1; i >= 0; --i) DestroyImmediate(container->GetChild(i)->gameObject());
}

void SetRoot(const Ref<GameObject>& root, bool active) {
  if (root) root->SetActive(active);
}

}  // namespace

// A player without a user id gets the fixed offline id, so the maps never use an empty key, which
// DestroyPlayerUI ignores.
std::string UIPhotonWaitingRoom::PlayerKey(const Player& player) {
  return player.userId.empty() ? std::string(K::OFFLINE_USER_ID) : player.userId;
}

std::uint8_t UIPhotonWaitingRoom::TeamOf(const Player& player) {
  return NetworkClient::Instance().TeamOf(player.actorNr);
}

void UIPhotonWaitingRoom::OnEnable() {
  _subscriptions.Clear();
  _subscriptions.Add(M::onJoinedRoom(), [this] { OnJoinedRoomCallback(); });
  _subscriptions.Add(M::onPlayerConnected(), [this](const Player& p) { OnPlayerConnectedCallback(p); });
  _subscriptions.Add(M::onPlayerDisconnected(), [this](const Player& p) { OnPlayerDisconnectedCallback(p); });
  _subscriptions.Add(M::onPlayerPropertiesChanged(),
                     [this](const Player& p, const Table& t) { OnPlayerPropertiesChangedCallback(p, t); });
  _subscriptions.Add(M::onCustomRoomPropertiesChanged(),
                     [this](const Table& t) { OnCustomRoomPropertiesChangedCallback(t); });
  _subscriptions.Add(M::onMasterClientSwitched(), [this](const Player& p) { OnMasterClientSwitchedCallback(p); });
  // The room may have been joined before this screen was enabled, in which case the join event has
  // already passed; outside a room the call returns at once.
  OnJoinedRoomCallback();
}

void UIPhotonWaitingRoom::OnDisable() { _subscriptions.Clear(); }

void UIPhotonWaitingRoom::OnJoinedRoomCallback() {
  NetworkClient& net = NetworkClient::Instance();
  if (!net.inRoom()) return;
  // Must come before the host check below, because it sets _hostPlayerId.
  UpdateRoomData();
  // Uses the same substitute as PlayerKey, so that an offline player can be recognised as host.
  std::string localKey = net.userId().empty() ? std::string(K::OFFLINE_USER_ID) : net.userId();
  // The containers are emptied as a whole, which also removes children that no row map knows, such
  // as a template left in the scene. The maps are cleared afterwards so that they keep no entries
  // for destroyed rows.
  DestroyRows(waitingPlayerListContainer);
  DestroyRows(waitingPlayerTeamAListContainer);
  DestroyRows(waitingPlayerTeamBListContainer);
  _players.clear();
  _waitingPlayers.clear();
  _waitingTeamAPlayers.clear();
  _waitingTeamBPlayers.clear();
  for (const Player& player : net.players()) CreatePlayerUI(player);
  bool isHost = _hostPlayerId == localKey;
  for (const auto& object : hostObjects)
    if (object) object->SetActive(isHost);
  for (const auto& object : nonHostObjects)
    if (object) object->SetActive(!isHost);
  // This check asks for the network's master client, while isHost above compares the id stored in
  // the room's properties.
  if (net.isMasterClient() && hostAlwaysReady) {
    if (M* manager = M::Singleton()) manager->SetPlayerState(PlayerState::Ready);
  }
}

void UIPhotonWaitingRoom::UpdateRoomData() {
  NetworkClient& net = NetworkClient::Instance();
  const Room* room = net.room();
  if (!room) return;
  const Table& p = room->properties;
  // Gives an empty string for a property the room does not have.
  auto text = [&](const char* key) {
    const Value* v = p.Find(key);
    return v ? v->StringOr() : std::string();
  };
  if (textName) textName->setText(room->name);
  if (textRoomName) {
    std::string title = text(K::CUSTOM_ROOM_ROOM_NAME);
    textRoomName->setText(title.empty() ? "Untitled" : title);
  }
  if (textPlayerName) textPlayerName->setText(text(K::CUSTOM_ROOM_PLAYER_NAME));
  if (textSceneName) textSceneName->setText(BaseNetworkGameInstance::GetMapNameByScene(text(K::CUSTOM_ROOM_SCENE_NAME)));
  if (textPlayerCount)
    textPlayerCount->setText(std::to_string(room->players.size()) + "/" + std::to_string(room->maxPlayers));
  // A missing state counts as 0, waiting; a value other than 0 or 1 leaves the label unchanged.
  if (textRoomState) {
    const Value* v = p.Find(K::CUSTOM_ROOM_STATE);
    std::uint8_t state = v ? v->Or<std::uint8_t>(0) : 0;
    if (state == 1) textRoomState->setText(roomStatePlaying);
    else if (state == 0) textRoomState->setText(roomStateWaiting);
  }
  const BaseNetworkGameRule* rule = nullptr;
  bool ruleFound = false;
  if (p.Contains(K::CUSTOM_ROOM_GAME_RULE)) {
    auto& rules = BaseNetworkGameInstance::GameRules();
    // An unregistered rule leaves the rule label and the list roots as they were. A name
    // registered with a null rule counts as found, but shows the placeholder text and the common
    // list.
    if (auto it = rules.find(text(K::CUSTOM_ROOM_GAME_RULE)); it != rules.end()) {
      ruleFound = true;
      rule = it->second;
      if (textGameRule) textGameRule->setText(rule ? rule->Title() : "Unknow");
      bool team = rule && rule->IsTeamGameplay();
      SetRoot(waitingPlayerListRoot, !team);
      SetRoot(waitingPlayerTeamAListRoot, team);
      SetRoot(waitingPlayerTeamBListRoot, team);
    }
  }
  // Ties a label to its room property and to whether the rule uses it. The label is held by
  // reference, which is fine because the array does not outlive this call.
  struct Option {
    const Ref<Text>& label;
    const char* key;
    bool has;
  };
  const Option options[] = {
      {textBotCount, K::CUSTOM_ROOM_GAME_RULE_BOT_COUNT, rule && rule->HasOptionBotCount()},
      {textMatchTime, K::CUSTOM_ROOM_GAME_RULE_MATCH_TIME, rule && rule->HasOptionMatchTime()},
      {textMatchKill, K::CUSTOM_ROOM_GAME_RULE_MATCH_KILL, rule && rule->HasOptionMatchKill()},
      {textMatchScore, K::CUSTOM_ROOM_GAME_RULE_MATCH_SCORE, rule && rule->HasOptionMatchScore()},
  };
  for (const Option& o : options) {
    const Value* v = p.Find(o.key);
    // Without the property the label keeps both its text and its visibility.
    if (!o.label || !v) continue;
    o.label->setText(NumberFormat::N0(static_cast<std::int64_t>(v->Or<std::int32_t>(0))));
    o.label->gameObject()->SetActive(ruleFound && o.has);
  }
  _hostPlayerId = text(K::CUSTOM_ROOM_PLAYER_ID);
}

// Builds the player's row in the list of the current team, replacing an earlier one: team 1 goes
// to A, team 2 to B, and other values to the common list.
void UIPhotonWaitingRoom::CreatePlayerUI(const Player& player) {
  std::string key = PlayerKey(player);
  // Clears the key from all three maps, so a player who changed team does not end up with two
  // rows.
  DestroyPlayerUI(key);
  std::uint8_t team = TeamOf(player);
  Ref<Transform> container = waitingPlayerListContainer;
  RowMap* rows = &_waitingPlayers;
  if (team == 2) {
    container = waitingPlayerTeamBListContainer;
    rows = &_waitingTeamBPlayers;
  } else if (team == 1) {
    container = waitingPlayerTeamAListContainer;
    rows = &_waitingTeamAPlayers;
  }
  // On these early exits the player is not in _players, so the next property change tries to
  // create the row again.
  if (!waitingPlayerPrefab || !container) return;
  UIPhotonWaitingPlayer* row = waitingPlayerPrefab(container.get());
  if (!row) return;
  row->SetData(this, player);
  row->gameObject()->SetActive(true);
  (*rows)[key].Reset(row);
  _players[key] = player;
}

// Removes the player from whichever lists hold them. The id must not refer to a key stored in the
// row maps, since it is still read after the erase.
void UIPhotonWaitingRoom::DestroyPlayerUI(const std::string& id) {
  if (id.empty()) return;
  for (RowMap* rows : {&_waitingPlayers, &_waitingTeamAPlayers, &_waitingTeamBPlayers}) {
    auto it = rows->find(id);
    if (it == rows->end()) continue;
    // The entry is erased even if its row is already gone.
    if (UIPhotonWaitingPlayer* row = it->second.get()) DestroyImmediate(row->gameObject());
    rows->erase(it);
  }
  _players.erase(id);
}

// Updates the row in place if the team is unchanged, or moves it. A player going from team 1 to
// team 2 is found in the A map with stays false, so CreatePlayerUI removes that row and adds one
// to B.
void UIPhotonWaitingRoom::UpdatePlayerUI(const Player& player) {
  std::string key = PlayerKey(player);
  std::uint8_t team = TeamOf(player);
  auto refresh = [&](RowMap& rows, bool stays) {
    auto it = rows.find(key);
    if (it == rows.end()) return false;
    // CreatePlayerUI erases the entry that the iterator points to, so the iterator must not be
    // used after this call.
    if (!stays || !it->second) {
      CreatePlayerUI(player);
    } else {
      it->second->SetData(this, player);
      _players[key] = player;
    }
    return true;
  };
  // Stops at the first map that held the player; going on after a move would find the new row and
  // refresh it again.
  if (refresh(_waitingPlayers, team != 1 && team != 2)) return;
  if (refresh(_waitingTeamAPlayers, team == 1)) return;
  refresh(_waitingTeamBPlayers, team == 2);
}

void UIPhotonWaitingRoom::OnPlayerConnectedCallback(const Player& player) {
  UpdateRoomData();
  CreatePlayerUI(player);
}

void UIPhotonWaitingRoom::OnPlayerDisconnectedCallback(const Player& player) {
  UpdateRoomData();
  DestroyPlayerUI(PlayerKey(player));
}

void UIPhotonWaitingRoom::OnPlayerPropertiesChangedCallback(const Player& player, const Table&) {
  // A player not yet recorded gets a row here, so a property change may arrive before a row
  // exists.
  if (_players.count(PlayerKey(player))) UpdatePlayerUI(player);
  else CreatePlayerUI(player);
  M* manager = M::Singleton();
  // Only the master client starts the game automatically, and a threshold of 0 turns this off.
  // OnClickStartGame applies its own minimum as well: with 4 here and 6 there, nothing starts
  // until six players are ready.
  if (manager && NetworkClient::Instance().isMasterClient() && autoStartWhenPlayersReadyAtLeast > 0 &&
      manager->CountPlayerWithState(PlayerState::Ready) >= autoStartWhenPlayersReadyAtLeast)
    OnClickStartGame();
}

void UIPhotonWaitingRoom::OnCustomRoomPropertiesChangedCallback(const Table&) {
  const Value* id = NetworkClient::Instance().RoomProperty(K::CUSTOM_ROOM_PLAYER_ID);
  // The comparison must come before UpdateRoomData, which overwrites _hostPlayerId. A new host
  // needs the full rebuild, because host marks on the rows and the host objects change; otherwise
  // the labels are enough.
  if ((id ? id->StringOr() : std::string()) != _hostPlayerId) OnJoinedRoomCallback();
  else UpdateRoomData();
}

void UIPhotonWaitingRoom::OnMasterClientSwitchedCallback(const Player& player) {
  // Acts only when the local player has become the master client, since SetPlayerState is used
  // here for the local player's own state.
  if (!hostAlwaysReady || !player.isLocal) return;
  if (M* manager = M::Singleton()) manager->SetPlayerState(PlayerState::Ready);
}

void UIPhotonWaitingRoom::OnClickStartGame() {
  M* manager = M::Singleton();
  // The minimum is checked here, so the button and the automatic start follow the same rule.
  if (manager && manager->CountPlayerWithState(PlayerState::Ready) >= canStartWhenPlayersReadyAtLeast)
    manager->StartGame();
}

void UIPhotonWaitingRoom::OnClickLeaveRoom() {
  if (M* manager = M::Singleton()) manager->LeaveRoom();
}

void UIPhotonWaitingRoom::OnClickReady() {
  if (M* manager = M::Singleton()) manager->TogglePlayerState();
}

void UIPhotonWaitingRoom::OnClickChangeTeam() {
  NetworkClient& net = NetworkClient::Instance();
  if (!net.inRoom()) return;
  // Team 1 switches to 2; team 2, or a player without a team, goes to 1.
  std::uint8_t other = net.TeamOf(net.localActorNr()) == 1 ? 2 : 1;
  net.JoinOrSwitchTeam(net.localActorNr(), other);
}

}  // namespace gb
