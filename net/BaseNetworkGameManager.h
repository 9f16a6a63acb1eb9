#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/NetworkGameScore.h"
#include "net/SimplePhotonNetworkManager.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RealtimeApi.h"

namespace gb {

class BaseNetworkGameCharacter;
class BaseNetworkGameRule;

// The room manager turned match manager: holds the room's rule, the characters of the match
// (registered on the master client), sends rankings and the match clock to every client once
// a second (direct calls offline), announces kills, assigns players to teams, starts the rule
// once per match and lets a new master client carry it on, and passes the characters'
// questions and events to the rule.
//
// RPCs are obeyed only from the sender that may send them: RpcUpdateScores, RpcMatchStatus
// and RpcKillNotify from the current master client; RpcChangePlayerTeam on the master client
// and only for the sender's own user id.
class BaseNetworkGameManager : public SimplePhotonNetworkManager {
 public:
  static constexpr const char* CUSTOM_ROOM_GAME_RULE = ReplicationKeys::CUSTOM_ROOM_GAME_RULE;
  static constexpr const char* CUSTOM_ROOM_GAME_RULE_BOT_COUNT = ReplicationKeys::CUSTOM_ROOM_GAME_RULE_BOT_COUNT;
  static constexpr const char* CUSTOM_ROOM_GAME_RULE_MATCH_TIME = ReplicationKeys::CUSTOM_ROOM_GAME_RULE_MATCH_TIME;
  static constexpr const char* CUSTOM_ROOM_GAME_RULE_MATCH_KILL = ReplicationKeys::CUSTOM_ROOM_GAME_RULE_MATCH_KILL;
  static constexpr const char* CUSTOM_ROOM_GAME_RULE_MATCH_SCORE = ReplicationKeys::CUSTOM_ROOM_GAME_RULE_MATCH_SCORE;

  // The room manager singleton when it is a match manager; null otherwise.
  static BaseNetworkGameManager* Singleton();

  // --- state
  // The characters of the match; filled on the master client.
  std::vector<Ref<BaseNetworkGameCharacter>> Characters;
  float updateScoreTime = 0;
  float updateMatchTime = 0;
  // This client drives the rule.
  bool startUpdateGameRule = false;

  // The rule of the current room; null when there is none.
  virtual BaseNetworkGameRule* gameRule() const { return _gameRule; }
  // The match status as last received.
  float RemainsMatchTime() const { return _remainsMatchTime; }
  virtual bool IsMatchEnded() const { return _isMatchEnded; }
  float MatchEndedAt() const { return _matchEndedAt; }

  // --- life cycle
  void Awake() override;
  void Update() override;

  // --- the characters' calls
  // Master client: adds a character to the match (sets its NetworkManager); ignores null and
  // characters already in.
  virtual void RegisterCharacter(BaseNetworkGameCharacter* character);
  // The rule's answers; yes without a rule.
  virtual bool CanCharacterRespawn(BaseNetworkGameCharacter* character, const ValueArray& extraParams);
  virtual bool RespawnCharacter(BaseNetworkGameCharacter* character, const ValueArray& extraParams);
  virtual void OnScoreIncrease(BaseNetworkGameCharacter* character, std::int32_t increaseAmount);
  virtual void OnKillIncrease(BaseNetworkGameCharacter* character, std::int32_t increaseAmount);
  virtual void OnUpdateCharacter(BaseNetworkGameCharacter* character);
  // Master client: tells every client who killed whom with what.
  virtual void SendKillNotify(const std::string& killerName, const std::string& victimName,
                              const std::string& weaponId);

  // --- rankings
  // Drops destroyed characters, sorts Characters (higher displayed score first, then lower
  // view id) and answers their rows.
  std::vector<NetworkGameScore> GetSortedScores();
  // The wire form: length rows of seven values (viewId, playerName, team, score, killCount,
  // assistCount, dieCount).
  void GetSortedScoresAsObjects(std::int32_t& length, ValueArray& objects);
  std::int32_t CountAliveCharacters() const;
  std::int32_t CountDeadCharacters() const;

  // --- rule and teams
  // The rule of the next room; on the master client in a room also published, with every
  // player assigned to a team.
  void SetGameRule(BaseNetworkGameRule* rule);
  // Looks the rule up by name and sets it up; the master client starts it once.
  void InitGameRule(const std::string& gameRuleName);
  // Asks the master client to move the local player to the other team.
  void ChangePlayerTeam();
  // Master client: a team for that player (team games), else none.
  void SetPlayerTeam(const Player& player);
  void ResetGame();

  void LeaveRoom() override;
  void Disconnect() override;
  std::vector<std::string> GetCustomRoomPropertiesForLobby() const override;
  bool CanAddRoom(const RoomInfo& room, NetworkDiscoveryData& discoveryData) override;

  // --- what the game's concrete manager knows of its catalogue, characters and map
  // Master client: a room-owned bot from the game's presets, not registered yet; null when
  // none can be made.
  virtual BaseNetworkGameCharacter* NewBot();
  // The map's respawn duration has passed since the character died; true without a map.
  virtual bool RespawnDelayPassed(BaseNetworkGameCharacter* character) const;
  // A respawn paid by an ad within the map's allowance: counts it and answers true; false when
  // the allowance is used up.
  virtual bool UseWatchAdsRespawn(BaseNetworkGameCharacter* character);
  // The character alive again with its items' stats; resetWatchAds restarts its ad allowance.
  virtual void ResetCharacter(BaseNetworkGameCharacter* character, bool resetWatchAds);
  // The map's kill and suicide scores, when the scene has a map.
  virtual void SetMapKillScores(std::int32_t killScore, std::int32_t suicideScore);
  // The local character's last known rank; 0 without a local character.
  virtual std::int32_t LocalRank() const;

 protected:
  virtual void ServerUpdate();
  virtual void ClientUpdate() {}
  virtual void UpdateScores(const std::vector<NetworkGameScore>& scores) = 0;
  virtual void KillNotify(const std::string& killerName, const std::string& victimName,
                          const std::string& weaponId) = 0;

  // Receivers (offline: called directly).
  void RpcUpdateScores(std::int32_t length, const ValueArray& objects);
  void RpcMatchStatus(float remainsMatchTime, bool isMatchEnded);
  void RpcKillNotify(const std::string& killerName, const std::string& victimName, const std::string& weaponId);
  void RpcChangePlayerTeam(const std::string& id);

  void OnOnlineSceneChanged() override;
  void OnCreatedRoom() override;
  void OnJoinedRoom() override;
  void OnPlayerEnteredRoom(const Player& player) override;
  void OnPlayerLeftRoom(const Player& player) override;
  void OnMasterClientSwitched(const Player& newMaster) override;
  void OnRoomPropertiesChanged(const Table& changed) override;

 private:
  void ReceiveUpdateScores(std::int32_t length, ValueArray objects, const RpcInfo& info);
  void ReceiveMatchStatus(float remainsMatchTime, bool isMatchEnded, const RpcInfo& info);
  void ReceiveKillNotify(std::string killerName, std::string victimName, std::string weaponId, const RpcInfo& info);
  void ReceiveChangePlayerTeam(std::string id, const RpcInfo& info);
  bool FromMasterClient(const char* rpc, const RpcInfo& info) const;
  // The rule's keys with the values of the next room.
  Table GameRuleProperties() const;
  void SendRankings(const Player* target);
  void SendMatchStatus(const Player* target);

  BaseNetworkGameRule* _gameRule = nullptr;
  float _remainsMatchTime = 0;
  bool _isMatchEnded = false;
  float _matchEndedAt = 0;
};

}  // namespace gb
