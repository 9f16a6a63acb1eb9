/*
 * Copies the current match rule's clock, goals and team totals into the panel's labels each frame.
 * Manager and rule are looked up afresh every time, so while either is absent the labels simply
 * keep their last text.
 */
#include "ui/game/UIGameMatch.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "net/BaseNetworkGameManager.h"
#include "net/BaseNetworkGameRule.h"
#include "platform/facilities/NumberFormat.h"
#include "platform/ui/Text.h"

namespace gb {

BaseNetworkGameManager* UIGameMatch::NetworkGameManager() const { return BaseNetworkGameManager::Singleton(); }

std::string UIGameMatch::FormatMatchTime(float seconds) {
  // The negated comparison also sends NaN to the empty text, along with zero and negative times.
  if (!(seconds > 0)) return "";
  const int minutes = static_cast<int>(std::floor(seconds / 60));
  // Both parts round down: 125.9 seconds gives 2 minutes and a rest of 5, shown as 2:05, while 0.5
  // gives 0:00.
  const int rest = static_cast<int>(std::floor(seconds - 60.0f * static_cast<float>(minutes)));
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", minutes, rest);
  return text;
}

void UIGameMatch::Update() {
  BaseNetworkGameManager* manager = NetworkGameManager();
  const BaseNetworkGameRule* rule = manager ? manager->gameRule() : nullptr;
  if (!rule) return;
  if (Text* t = textMatchCountDown.get()) t->setText(FormatMatchTime(rule->RemainsMatchTime()));
  const std::pair<const Ref<Text>*, std::int32_t> values[] = {
      {&textMatchScore, rule->MatchScore()}, {&textMatchKill, rule->MatchKill()},
      {&textTeamScoreA, rule->TeamScoreA()}, {&textTeamKillA, rule->TeamKillA()},
      {&textTeamScoreB, rule->TeamScoreB()}, {&textTeamKillB, rule->TeamKillB()},
  };
  for (const auto& [label, value] : values)
    if (Text* t = label->get()) t->setText(NumberFormat::N0(static_cast<std::int64_t>(value)));
}

}  // namespace gb
