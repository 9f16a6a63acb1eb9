#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/replication/ReplicationKeys.h"
#include "platform/content/Asset.h"
#include "platform/engine/Ref.h"
#include "platform/net/RealtimeApi.h"

namespace gb {

class BaseNetworkGameCharacter;
class BaseNetworkGameManager;

// An authored match rule, registered by its asset name. Holds the rule's display texts, its
// default limits and the limits chosen for the next room, and runs a match: the live values
// (clock, end flag, limits, team totals) are room properties written by the master client
// with cached fallbacks, the master client counts the time and fills the room with bots, and
// every client checks the score and kill limits for every character.
class BaseNetworkGameRule : public Asset {
 public:
  static constexpr const char* MatchTimeCountdownKey = ReplicationKeys::MatchTimeCountdownKey;
  static constexpr const char* IsMatchEndedKey = ReplicationKeys::IsMatchEndedKey;
  static constexpr const char* BotCountKey = ReplicationKeys::BotCountKey;
  static constexpr const char* MatchTimeKey = ReplicationKeys::MatchTimeKey;
  static constexpr const char* MatchKillKey = ReplicationKeys::MatchKillKey;
  static constexpr const char* MatchScoreKey = ReplicationKeys::MatchScoreKey;
  static constexpr const char* TeamScoreAKey = ReplicationKeys::TeamScoreAKey;
  static constexpr const char* TeamScoreBKey = ReplicationKeys::TeamScoreBKey;
  static constexpr const char* TeamKillAKey = ReplicationKeys::TeamKillAKey;
  static constexpr const char* TeamKillBKey = ReplicationKeys::TeamKillBKey;

  ~BaseNetworkGameRule() override = default;

  const std::string& Title() const { return title; }
  const std::string& Description() const { return description; }
  std::int32_t DefaultBotCount() const { return defaultBotCount; }
  std::int32_t DefaultMatchTime() const { return defaultMatchTime; }
  std::int32_t DefaultMatchKill() const { return defaultMatchKill; }
  std::int32_t DefaultMatchScore() const { return defaultMatchScore; }

  // --- room-backed values: read from the current room, else the cached field; written only
  // by the master client and only when the value changes.
  float MatchTimeCountdown() const;
  void setMatchTimeCountdown(float value);
  bool IsMatchEnded() const;
  void setIsMatchEnded(bool value);
  std::int32_t BotCount() const;
  void setBotCount(std::int32_t value);
  std::int32_t MatchTime() const;
  void setMatchTime(std::int32_t value);
  std::int32_t MatchKill() const;
  void setMatchKill(std::int32_t value);
  std::int32_t MatchScore() const;
  void setMatchScore(std::int32_t value);
  std::int32_t TeamScoreA() const;
  void setTeamScoreA(std::int32_t value);
  std::int32_t TeamScoreB() const;
  void setTeamScoreB(std::int32_t value);
  std::int32_t TeamKillA() const;
  void setTeamKillA(std::int32_t value);
  std::int32_t TeamKillB() const;
  void setTeamKillB(std::int32_t value);

  // Seconds left while a timed match runs; 0 otherwise.
  float RemainsMatchTime() const;
  // The bots present in the scene.
  std::vector<BaseNetworkGameCharacter*> Bots() const;

  // --- what a rule decides
  // Master client: creates one bot (not yet registered); null when none could be made.
  virtual BaseNetworkGameCharacter* NewBot() = 0;
  // The client that sees the match end.
  virtual void EndMatch() = 0;

  // Which numbers the create-game dialog offers and which limits the rule enforces.
  virtual bool HasOptionBotCount() const { return false; }
  virtual bool HasOptionMatchTime() const { return false; }
  virtual bool HasOptionMatchKill() const { return false; }
  virtual bool HasOptionMatchScore() const { return false; }
  virtual bool IsTeamGameplay() const { return false; }
  // Whether a dead character's counters show as zero.
  virtual bool ShowZeroScoreWhenDead() const { return false; }
  virtual bool ShowZeroKillCountWhenDead() const { return false; }
  virtual bool ShowZeroAssistCountWhenDead() const { return false; }
  virtual bool ShowZeroDieCountWhenDead() const { return false; }

  // Master client. extraParams[0], when a bool, is true for a respawn paid by an ad.
  virtual bool CanCharacterRespawn(BaseNetworkGameCharacter* character, const ValueArray& extraParams) = 0;
  virtual bool RespawnCharacter(BaseNetworkGameCharacter* character, const ValueArray& extraParams) = 0;

  // Master client: the first fill with bots, and refilling or trimming them when a player
  // enters or leaves; at most the room's places are taken.
  virtual void AddBots();
  virtual void AdjustBots();
  // Master client, once per match: publishes the values and adds bots.
  virtual void OnStartServer(BaseNetworkGameManager* manager);
  // Before the client leaves the room or disconnects.
  virtual void OnStopConnection(BaseNetworkGameManager* manager);
  // A new master client takes the match over during play.
  virtual void OnMasterChange(BaseNetworkGameManager* manager);
  // Master client, every frame while the room plays: the match clock.
  virtual void OnUpdate();
  // Master client: tallies per character and team totals.
  virtual void OnScoreIncrease(BaseNetworkGameCharacter* character, std::int32_t increaseAmount);
  virtual void OnKillIncrease(BaseNetworkGameCharacter* character, std::int32_t increaseAmount);
  // Every client, every frame, every character: the score and kill limits.
  virtual void OnUpdateCharacter(BaseNetworkGameCharacter* character);
  // Called once when the rule is registered: the chosen values start from the defaults.
  virtual void InitData();
  // Every client, once the room's rule is known in the match scene: the match screen.
  virtual void InitialClientObjects() = 0;

  // Configuration.
  std::string title;
  std::string description;
  std::int32_t defaultBotCount = 0;
  std::int32_t defaultMatchTime = 0;   // seconds; 0 = no time limit
  std::int32_t defaultMatchKill = 0;   // 0 = no kill limit
  std::int32_t defaultMatchScore = 0;  // 0 = no score limit

  // The values the next room is created with.
  std::int32_t botCount = 0;
  std::int32_t matchTime = 0;
  std::int32_t matchKill = 0;
  std::int32_t matchScore = 0;

  // The match manager; set by OnStartServer and OnMasterChange.
  Ref<BaseNetworkGameManager> networkManager;
  // View id -> sum of the increases reported to the rule; never cleared.
  std::map<std::int32_t, std::int32_t> CharacterCollectedScore;
  std::map<std::int32_t, std::int32_t> CharacterCollectedKill;
  // Seconds accumulated towards the next one-second step of the countdown.
  float matchTimeReduceTimer = 0;
  // Team of the last bot made in a team game.
  std::uint8_t tempTeam = 0;

 protected:
  BaseNetworkGameRule() = default;

  // A bot made by NewBot, given its team in a team game and registered with the manager.
  void CreateBot();

 private:
  template <class T>
  T Read(const char* key, const T& cache) const;
  template <class T>
  void Write(const char* key, T value, T& cache);

  // Keys this client has written as master client of the current room.
  std::set<std::string> _written;
  float _matchTimeCountdown = 0;
  bool _isMatchEnded = false;
  std::int32_t _botCount = 0;
  std::int32_t _matchTime = 0;
  std::int32_t _matchKill = 0;
  std::int32_t _matchScore = 0;
  std::int32_t _teamScoreA = 0;
  std::int32_t _teamScoreB = 0;
  std::int32_t _teamKillA = 0;
  std::int32_t _teamKillB = 0;
};

}  // namespace gb
