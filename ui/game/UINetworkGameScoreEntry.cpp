/*
 * Shows one ranking as a row of labels, coloured to mark the local player. A row can be reused for
 * any ranking, because SetData wipes it before writing and sets every label's colour again.
 */
#include "ui/game/UINetworkGameScoreEntry.h"

#include "net/BaseNetworkGameCharacter.h"
#include "platform/facilities/NumberFormat.h"
#include "platform/ui/Text.h"

namespace gb {

namespace {

void SetLabel(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->setText(text);
}

}  // namespace

void UINetworkGameScoreEntry::SetData(std::int32_t rank, const NetworkGameScore& ranking) {
  Clear();
  // Clearing has already happened, so a placeholder ranking or one without a positive view id
  // leaves a blank row, not the previous player's figures.
  if (ranking == NetworkGameScore::Empty || ranking.viewId <= 0) return;
  SetLabel(textRank, "#" + std::to_string(rank));
  SetLabel(textName, ranking.playerName);
  SetLabel(textScore, NumberFormat::N0(static_cast<std::int64_t>(ranking.score)));
  SetLabel(textKillCount, NumberFormat::N0(static_cast<std::int64_t>(ranking.killCount)));
  SetLabel(textAssistCount, NumberFormat::N0(static_cast<std::int64_t>(ranking.assistCount)));
  SetLabel(textDieCount, NumberFormat::N0(static_cast<std::int64_t>(ranking.dieCount)));
  SetLabel(textTeam, TeamName(ranking.team));
  const BaseNetworkGameCharacter* local = BaseNetworkGameCharacter::Local();
  // Matched by view id and not by name, so two players sharing a name are told apart.
  const bool isLocal = local && local->viewId() == ranking.viewId;
  for (const Ref<Text>* label :
       {&textRank, &textName, &textScore, &textKillCount, &textAssistCount, &textDieCount, &textTeam})
    SetTextColor(isLocal, label->get());
}

void UINetworkGameScoreEntry::Clear() {
  for (const Ref<Text>* label :
       {&textRank, &textName, &textScore, &textKillCount, &textAssistCount, &textDieCount, &textTeam})
    SetLabel(*label, "");
}

void UINetworkGameScoreEntry::SetTextColor(bool isLocal, Text* text) const {
  if (text) text->setColor(isLocal ? localTextColor : normalTextColor);
}

// Teams 1 and 2 have names; 0 and all other values give noTeam. The result refers to this entry's
// own member and must not outlive it.
const std::string& UINetworkGameScoreEntry::TeamName(std::uint8_t team) const {
  if (team == 1) return teamA;
  if (team == 2) return teamB;
  return noTeam;
}

}  // namespace gb
