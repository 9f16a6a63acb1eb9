/*
 * Turns the result of a finished match into JSON for programs and into a text table for people,
 * and writes the JSON to a file or to standard output. Both forms take the ranking in the order
 * given and do not sort it, so the caller has to pass it best first. Failures to write come back
 * as a message, not as an exception.
 */
#include "app/MatchReport.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace gb {

std::string MatchReportJson(const MatchReport& report) {
  // Created as an array explicitly: a default json value is null, and a match without players
  // would then report null in place of [].
  nlohmann::json ranking = nlohmann::json::array();
  for (const MatchReport::Row& row : report.ranking) {
    const NetworkGameScore& s = row.score;
    ranking.push_back({{"viewId", s.viewId},
                       {"playerName", s.playerName},
                       {"team", s.team},
                       {"score", s.score},
                       {"killCount", s.killCount},
                       {"assistCount", s.assistCount},
                       {"dieCount", s.dieCount},
                       {"isBot", row.isBot}});
  }
  nlohmann::json reward = nlohmann::json::array();
  for (const InGameCurrency& c : report.reward) reward.push_back({{"id", c.id}, {"amount", c.amount}});
  nlohmann::json doc = {{"map", report.map},
                        {"rule", report.rule},
                        {"endedBy", report.endedBy == MatchEnd::kKill ? "kill" : "time"},
                        {"matchSeconds", report.matchSeconds},
                        {"ranking", ranking},
                        {"localRank", report.localRank},
                        {"reward", reward}};
  // Names come from players; anything that is not valid UTF-8 is replaced, not refused.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Names the winner, then prints one line per character and, if the local player is ranked, a
// closing line with the reward.
std::string MatchReportSummary(const MatchReport& report) {
  std::ostringstream out;
  out << "Match on " << report.map << " (" << report.rule << ") ended by "
      << (report.endedBy == MatchEnd::kKill ? "the kill limit" : "time") << " after " << std::fixed
      << std::setprecision(1) << report.matchSeconds << " s.\n";
  // A team game is won by kills, then by score, summed over the team's characters.
  std::map<int, std::pair<std::int32_t, std::int32_t>> teams;  // team -> (kills, score)
  for (const MatchReport::Row& row : report.ranking) {
    // Team 0 means no team. If every character has it, `teams` stays empty and the first in the
    // ranking is named the winner.
    if (row.score.team == 0) continue;
    teams[row.score.team].first += row.score.killCount;
    teams[row.score.team].second += row.score.score;
  }
  if (report.ranking.empty()) {
    out << "Nobody took part.\n";
  } else if (!teams.empty()) {
    // Pairs compare by their first part, then by the second: (5 kills, 100 points) beats (4, 900)
    // but loses to (5, 120).
    auto best = teams.begin();
    bool tie = false;
    for (auto it = std::next(teams.begin()); it != teams.end(); ++it) {
      if (it->second > best->second) {
        best = it;
        // A new best cancels an earlier tie: equal first teams followed by a better third give a
        // winner, not a draw.
        tie = false;
      } else if (it->second == best->second) {
        tie = true;
      }
    }
    // In a draw the best teams have equal totals, so those of `best` hold for all of them.
    out << (tie ? "Draw between the best teams" : "Winner: team " + std::to_string(best->first)) << " with "
        << best->second.first << " kills and " << best->second.second << " points.\n";
  } else {
    const NetworkGameScore& first = report.ranking.front().score;
    out << "Winner: " << first.playerName << " with " << first.score << " points.\n";
  }
  // setw applies to the next item only and is a minimum, so a name of 20 or more characters is
  // printed whole and pushes its row to the right. The widths must match those of the rows below.
  out << std::left << std::setw(5) << "Rank" << std::setw(20) << "Player" << std::right << std::setw(5) << "Team"
      << std::setw(7) << "Score" << std::setw(7) << "Kills" << std::setw(8) << "Assists" << std::setw(7) << "Deaths"
      << "\n";
  // The rank is the position in the list, so characters with equal scores still get different
  // ranks.
  int rank = 0;
  for (const MatchReport::Row& row : report.ranking) {
    const NetworkGameScore& s = row.score;
    std::string name = s.playerName + (row.isBot ? " (bot)" : "");
    out << std::left << std::setw(5) << ++rank << std::setw(20) << name << std::right << std::setw(5)
        << static_cast<int>(s.team) << std::setw(7) << s.score << std::setw(7) << s.killCount << std::setw(8)
        << s.assistCount << std::setw(7) << s.dieCount << "\n";
  }
  // A rank of 0 means there is no local player to report on, and the reward is then left out too.
  // Otherwise the line reads like "You ranked 2. +50 gold".
  if (report.localRank > 0) {
    out << "You ranked " << report.localRank << ".";
    for (const InGameCurrency& c : report.reward) out << " +" << c.amount << " " << c.id;
    out << "\n";
  }
  return out.str();
}

// Returns nothing on success and the error message on failure.
std::optional<std::string> WriteMatchReport(const MatchReport& report, const std::string& target,
                                            std::FILE* standardOutput) {
  std::string json = MatchReportJson(report);
  if (target == "-") {
    // The flush makes a full disk or a closed pipe show up here; otherwise the text could sit in
    // the buffer and fail unnoticed at exit.
    if (std::fwrite(json.data(), 1, json.size(), standardOutput) != json.size() || std::fflush(standardOutput) != 0)
      return std::string("cannot write the match report to standard output: ") + std::strerror(errno);
    return std::nullopt;
  }
  // Replaces an existing file; binary mode keeps the line ends as they are on every platform.
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  if (file) file << json;
  // Pushes the buffered text out before the state is tested, since a failed write may not show
  // until then. Each step is skipped once the stream has failed.
  if (file) file.flush();
  if (!file) return "cannot write the match report to " + target + ": " + std::strerror(errno);
  return std::nullopt;
}

}  // namespace gb
