#pragma once

#include <string>

#include "net/BaseNetworkGameRule.h"

namespace gb {

// The game's rule base: bots fill the room, dead characters show zero counters, a respawn
// waits out the map's respawn duration and, unless paid by an ad within the map's allowance,
// costs the character its score, kills and assists.
class IONetworkGameRule : public BaseNetworkGameRule {
 public:
  bool HasOptionBotCount() const override { return true; }
  bool ShowZeroScoreWhenDead() const override { return true; }
  bool ShowZeroKillCountWhenDead() const override { return true; }
  bool ShowZeroAssistCountWhenDead() const override { return true; }
  bool ShowZeroDieCountWhenDead() const override { return true; }

  // The match manager makes the bot: it knows the game's bot presets and template.
  BaseNetworkGameCharacter* NewBot() override;
  void EndMatch() override {}
  bool CanCharacterRespawn(BaseNetworkGameCharacter* character, const ValueArray& extraParams) override;
  bool RespawnCharacter(BaseNetworkGameCharacter* character, const ValueArray& extraParams) override;
  // Finds the scene's match screen, or makes it from uiGameplayPrefab, and activates it.
  void InitialClientObjects() override;

  // Template name of the match screen; its object carries the name "UIGameplay".
  std::string uiGameplayPrefab;

 protected:
  IONetworkGameRule() = default;

  // True when the first extra parameter says the respawn was paid by an ad.
  static bool IsWatchedAds(const ValueArray& extraParams);
};

}  // namespace gb
