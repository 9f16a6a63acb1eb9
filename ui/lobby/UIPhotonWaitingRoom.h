#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/net/RealtimeApi.h"
#include "platform/ui/Text.h"
#include "ui/game/UIBase.h"
#include "ui/lobby/EventSubscriptions.h"

namespace gb {

class Transform;
class UIPhotonWaitingPlayer;

// The room before its match: the room's settings, its players in one list or in two team
// lists with their ready states, and leave, ready, change team and start. Host-only objects
// follow the room's "Id". Enabled only while the local player is in a room.
class UIPhotonWaitingRoom : public UIBase {
 public:
  // Builds one player row under the given parent (the row template).
  using PlayerFactory = std::function<UIPhotonWaitingPlayer*(Transform* parent)>;

  Ref<Text> textName;
  Ref<Text> textRoomName;
  Ref<Text> textPlayerName;
  Ref<Text> textSceneName;
  Ref<Text> textPlayerCount;
  Ref<Text> textRoomState;
  std::string roomStateWaiting = "Waiting";
  std::string roomStatePlaying = "Playing";
  Ref<Text> textGameRule;
  Ref<Text> textBotCount;
  Ref<Text> textMatchTime;
  Ref<Text> textMatchKill;
  Ref<Text> textMatchScore;
  PlayerFactory waitingPlayerPrefab;
  Ref<GameObject> waitingPlayerListRoot;
  Ref<Transform> waitingPlayerListContainer;
  Ref<GameObject> waitingPlayerTeamAListRoot;
  Ref<Transform> waitingPlayerTeamAListContainer;
  Ref<GameObject> waitingPlayerTeamBListRoot;
  Ref<Transform> waitingPlayerTeamBListContainer;
  std::vector<Ref<GameObject>> hostObjects;
  std::vector<Ref<GameObject>> nonHostObjects;
  bool hostAlwaysReady = true;
  std::int32_t autoStartWhenPlayersReadyAtLeast = 0;
  std::int32_t canStartWhenPlayersReadyAtLeast = 0;

  const std::string& HostPlayerID() const { return _hostPlayerId; }
  // A player's key: its user id, or OFFLINE_USER when it has none.
  static std::string PlayerKey(const Player& player);

  void OnEnable() override;
  void OnDisable() override;

  virtual void OnClickLeaveRoom();
  virtual void OnClickStartGame();
  virtual void OnClickReady();
  virtual void OnClickChangeTeam();

  void UpdateRoomData();
  void CreatePlayerUI(const Player& player);
  void DestroyPlayerUI(const std::string& id);
  void UpdatePlayerUI(const Player& player);

  void OnJoinedRoomCallback();
  void OnPlayerConnectedCallback(const Player& player);
  void OnPlayerDisconnectedCallback(const Player& player);
  void OnPlayerPropertiesChangedCallback(const Player& player, const Table& props);
  void OnCustomRoomPropertiesChangedCallback(const Table& propertiesThatChanged);
  void OnMasterClientSwitchedCallback(const Player& player);

  // The rows by player key, for the three lists.
  const std::map<std::string, Ref<UIPhotonWaitingPlayer>>& waitingPlayers() const { return _waitingPlayers; }
  const std::map<std::string, Ref<UIPhotonWaitingPlayer>>& waitingTeamAPlayers() const { return _waitingTeamAPlayers; }
  const std::map<std::string, Ref<UIPhotonWaitingPlayer>>& waitingTeamBPlayers() const { return _waitingTeamBPlayers; }

 private:
  using RowMap = std::map<std::string, Ref<UIPhotonWaitingPlayer>>;
  static std::uint8_t TeamOf(const Player& player);

  std::string _hostPlayerId;
  std::map<std::string, Player> _players;
  RowMap _waitingPlayers;
  RowMap _waitingTeamAPlayers;
  RowMap _waitingTeamBPlayers;
  EventSubscriptions _subscriptions;
};

}  // namespace gb
