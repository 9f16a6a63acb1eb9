/*
 * Checks the two renderings of a finished match, JSON for programs and a summary for people, and
 * the writing of the JSON to a file or stream. Row and FreeForAll build the sample data, and most
 * tests change a copy of it to reach one special case. The writer is compared with MatchReportJson
 * byte for byte, so the content is checked once and the output path separately.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "app/MatchReport.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

MatchReport::Row Row(std::int32_t viewId, std::string name, std::uint8_t team, std::int32_t score, bool bot) {
  MatchReport::Row r;
  // Kills follow from the score by integer division, so 30 points give 3 kills and 25 give 2.
  // Assists are fixed at 1 and deaths at 2.
  r.score = {viewId, std::move(name), team, score, score / 10, 1, 2};
  r.isBot = bot;
  return r;
}

MatchReport FreeForAll() {
  MatchReport r;
  r.map = "MapMeadow";
  r.rule = "DeathMatch";
  r.endedBy = MatchEnd::kKill;
  // A half is exact in binary, so the float survives the trip through JSON and the comparison as
  // double holds.
  r.matchSeconds = 42.5f;
  // Listed best first; the JSON test relies on this order to find "Bot Bea" at index 1.
  r.ranking = {Row(1001, "Ann", 0, 30, false), Row(2001, "Bot Bea", 0, 20, true), Row(2002, "Bot Cid", 0, 10, true)};
  r.localRank = 1;
  r.reward = {{"COIN", 100}, {"GEM", 2}};
  return r;
}

TEST(MatchReportTest, JsonHoldsEveryFieldInRankOrder) {
  auto doc = nlohmann::json::parse(MatchReportJson(FreeForAll()));
  EXPECT_EQ(doc["map"], "MapMeadow");
  EXPECT_EQ(doc["rule"], "DeathMatch");
  EXPECT_EQ(doc["endedBy"], "kill");
  EXPECT_DOUBLE_EQ(doc["matchSeconds"].get<double>(), 42.5);
  EXPECT_EQ(doc["localRank"], 1);
  ASSERT_EQ(doc["ranking"].size(), 3u);
  const auto& second = doc["ranking"][1];
  EXPECT_EQ(second["viewId"], 2001);
  EXPECT_EQ(second["playerName"], "Bot Bea");
  EXPECT_EQ(second["team"], 0);
  EXPECT_EQ(second["score"], 20);
  EXPECT_EQ(second["killCount"], 2);
  EXPECT_EQ(second["assistCount"], 1);
  EXPECT_EQ(second["dieCount"], 2);
  EXPECT_EQ(second["isBot"], true);
  EXPECT_EQ(doc["ranking"][0]["isBot"], false);
  EXPECT_EQ(doc["ranking"][2]["viewId"], 2002);
  ASSERT_EQ(doc["reward"].size(), 2u);
  EXPECT_EQ(doc["reward"][1]["id"], "GEM");
  EXPECT_EQ(doc["reward"][1]["amount"], 2);
}

TEST(MatchReportTest, EndByTimeAndNoLocalCharacter) {
  MatchReport r;
  r.endedBy = MatchEnd::kTime;
  auto doc = nlohmann::json::parse(MatchReportJson(r));
  EXPECT_EQ(doc["endedBy"], "time");
  // Rank 0 stands for no local character, as real ranks start at 1.
  EXPECT_EQ(doc["localRank"], 0);
  // Empty lists must come out as [] and not null, so a reader can loop over them without a special
  // case.
  EXPECT_TRUE(doc["ranking"].is_array());
  EXPECT_TRUE(doc["reward"].is_array());
  EXPECT_TRUE(doc["reward"].empty());
}

TEST(MatchReportTest, PlayerNamesThatAreNotUtf8StillMakeValidJson) {
  MatchReport r = FreeForAll();
  // The byte 0xff never occurs in UTF-8, and nlohmann's default dump throws on it. The quote and
  // the newline need escaping as well.
  r.ranking[0].score.playerName = "A\xff\"\n";
  auto doc = nlohmann::json::parse(MatchReportJson(r));
  std::string name = doc["ranking"][0]["playerName"];
  // What replaces the bad byte is left open; only the text around it must survive.
  EXPECT_EQ(name.substr(0, 1), "A");
  EXPECT_NE(name.find("\"\n"), std::string::npos);
}

TEST(MatchReportTest, SummaryNamesTheWinnerAndEveryRow) {
  std::string text = MatchReportSummary(FreeForAll());
  EXPECT_NE(text.find("Winner: Ann with 30 points"), std::string::npos) << text;
  EXPECT_NE(text.find("Bot Bea (bot)"), std::string::npos) << text;
  EXPECT_NE(text.find("Bot Cid (bot)"), std::string::npos) << text;
  EXPECT_NE(text.find("the kill limit"), std::string::npos) << text;
  EXPECT_NE(text.find("You ranked 1. +100 COIN +2 GEM"), std::string::npos) << text;
}

TEST(MatchReportTest, SummaryOfATeamGameNamesTheTeamWithMostKillsThenPointsOrADraw) {
  MatchReport r = FreeForAll();
  // Kills are score / 10 here. The best player is in the losing team: the team's kills decide.
  r.ranking = {Row(1, "Ann", 1, 30, false), Row(2, "Bea", 2, 20, true), Row(3, "Cid", 2, 20, true),
               Row(4, "Dan", 1, -20, true)};
  // Team 1 has 3 - 2 = 1 kill and 10 points despite Ann's lead; team 2 has 2 + 2 = 4 kills and 40
  // points.
  EXPECT_NE(MatchReportSummary(r).find("Winner: team 2 with 4 kills and 40 points"), std::string::npos)
      << MatchReportSummary(r);
  // Equal kills: the points decide.
  r.ranking = {Row(1, "Ann", 1, 20, false), Row(2, "Bea", 2, 25, true)};
  // Both teams have 2 kills, since 25 / 10 rounds down, so 25 points beat 20.
  EXPECT_NE(MatchReportSummary(r).find("Winner: team 2 with 2 kills and 25 points"), std::string::npos)
      << MatchReportSummary(r);
  r.ranking = {Row(1, "Ann", 1, 20, false), Row(2, "Bea", 2, 20, true)};
  EXPECT_NE(MatchReportSummary(r).find("Draw between the best teams with 2 kills and 20 points"), std::string::npos)
      << MatchReportSummary(r);
  // An empty ranking has no first row to name as winner and needs its own sentence.
  r.ranking.clear();
  EXPECT_NE(MatchReportSummary(r).find("Nobody took part"), std::string::npos);
}

TEST(MatchReportTest, WritesAFileOrSaysWhyNot) {
  fs::path dir = fs::temp_directory_path() / ("gb-report-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path file = dir / "report.json";
  EXPECT_EQ(WriteMatchReport(FreeForAll(), file.string()), std::nullopt);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), MatchReportJson(FreeForAll()));

  // The writer doesn't create folders; it returns an error that names the path.
  auto error = WriteMatchReport(FreeForAll(), (dir / "missing" / "report.json").string());
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("missing/report.json"), std::string::npos) << *error;
  fs::remove_all(dir);
}

TEST(MatchReportTest, DashWritesToTheGivenStandardOutput) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(WriteMatchReport(FreeForAll(), "-", out), std::nullopt);
  std::rewind(out);
  // The buffer is larger than the sample report and is cut to the bytes actually read. A report
  // over 4096 bytes would be truncated here and fail the comparison.
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), out));
  // The test closes the stream itself, so the writer must leave it open.
  std::fclose(out);
  EXPECT_EQ(text, MatchReportJson(FreeForAll()));
}

}  // namespace
}  // namespace gb
