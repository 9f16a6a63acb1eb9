#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class BaseNetworkGameManager;
class Text;

// The match panel: the rule's clock, score and kill goals and team totals, read every frame.
// Unset labels are skipped.
class UIGameMatch : public Component {
 public:
  Ref<Text> textMatchCountDown;
  Ref<Text> textMatchScore;
  Ref<Text> textMatchKill;
  Ref<Text> textTeamScoreA;
  Ref<Text> textTeamKillA;
  Ref<Text> textTeamScoreB;
  Ref<Text> textTeamKillB;

  // The match manager singleton.
  BaseNetworkGameManager* NetworkGameManager() const;

  // Remaining match time as minutes and seconds ("2:05"), empty when none is left.
  static std::string FormatMatchTime(float seconds);

  void Update() override;
};

}  // namespace gb
