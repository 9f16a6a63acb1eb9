#pragma once

#include <cstdint>
#include <string>

#include "platform/content/Asset.h"

namespace gb {

// An authored match rule, registered by its asset name. Holds the rule's display texts, its
// default limits and the limits chosen for the next room. Only concrete rules are created.
class BaseNetworkGameRule : public Asset {
 public:
  ~BaseNetworkGameRule() override = default;

  const std::string& Title() const { return title; }
  const std::string& Description() const { return description; }
  std::int32_t DefaultBotCount() const { return defaultBotCount; }
  std::int32_t DefaultMatchTime() const { return defaultMatchTime; }
  std::int32_t DefaultMatchKill() const { return defaultMatchKill; }
  std::int32_t DefaultMatchScore() const { return defaultMatchScore; }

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

  // Called once when the rule is registered: the chosen values start from the defaults.
  virtual void InitData();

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

 protected:
  BaseNetworkGameRule() = default;
};

}  // namespace gb
