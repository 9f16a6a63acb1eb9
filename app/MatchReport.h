#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "monetization/InGameCurrency.h"
#include "net/NetworkGameScore.h"

namespace gb {

// How a match came to its end.
enum class MatchEnd { kTime, kKill };

// What a finished match leaves for players' tests, operators and CI: the map and rule, how it
// ended, the final ranking and the local player's rank and reward.
struct MatchReport {
  struct Row {
    NetworkGameScore score;
    bool isBot = false;
  };

  std::string map;
  std::string rule;
  MatchEnd endedBy = MatchEnd::kTime;
  float matchSeconds = 0;      // simulated seconds from the start to the end of the match
  std::vector<Row> ranking;    // rank order
  std::int32_t localRank = 0;  // 1-based; 0 when the local player had no character
  std::vector<InGameCurrency> reward;  // the currencies recorded for localRank
};

// The report as a JSON document (keys as in the README's report format).
std::string MatchReportJson(const MatchReport& report);

// A short text for a person: the winner (the best team in a team game) and the score table.
std::string MatchReportSummary(const MatchReport& report);

// Writes the JSON to `target`, or to `standardOutput` when it is "-". Returns the reason when
// it cannot be written.
std::optional<std::string> WriteMatchReport(const MatchReport& report, const std::string& target,
                                            std::FILE* standardOutput = stdout);

}  // namespace gb
