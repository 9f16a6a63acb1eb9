#pragma once

#include <cstdint>
#include <string>

#include "net/NetworkGameScore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace gb {

class Text;

// One line of a score board: rank, name, counters and team of a ranking row, in the local
// colour when the row is the local player's own character. Unset labels are skipped.
class UINetworkGameScoreEntry : public Component {
 public:
  Ref<Text> textRank;
  Ref<Text> textName;
  Ref<Text> textScore;
  Ref<Text> textKillCount;
  Ref<Text> textAssistCount;
  Ref<Text> textDieCount;
  Ref<Text> textTeam;
  std::string noTeam = "None";
  std::string teamA = "Team A";
  std::string teamB = "Team B";
  Vec4 normalTextColor{1, 1, 1, 1};
  Vec4 localTextColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

  // Clears the line, then fills it unless the row is empty or names no character.
  void SetData(std::int32_t rank, const NetworkGameScore& ranking);
  // Empties all seven labels.
  void Clear();
  void SetTextColor(bool isLocal, Text* text) const;
  // The team's display name: teamA for 1, teamB for 2, noTeam otherwise.
  const std::string& TeamName(std::uint8_t team) const;
};

}  // namespace gb
