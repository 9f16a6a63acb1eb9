// Checks the match reports of the players of one room: every report holds the same ranking
// (same characters in the same order with the same counters), the expected numbers of
// characters and bots, every player's name, an end by the expected cause, and a local rank
// within the ranking.
// Usage: gb_reports_agree CHARACTERS BOTS ENDED_BY NAME[,NAME...] REPORT...
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

nlohmann::json Rows(const nlohmann::json& report) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& r : report.at("ranking"))
    rows.push_back({r.at("viewId"), r.at("playerName"), r.at("team"), r.at("score"), r.at("killCount"),
                    r.at("assistCount"), r.at("dieCount"), r.at("isBot")});
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::cerr << "usage: gb_reports_agree CHARACTERS BOTS ENDED_BY NAME[,NAME...] REPORT...\n";
    return 2;
  }
  const std::size_t characters = std::stoul(argv[1]);
  const std::size_t bots = std::stoul(argv[2]);
  const std::string endedBy = argv[3];
  std::vector<std::string> names;
  std::stringstream list(argv[4]);
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);

  nlohmann::json first;
  bool ok = true;
  for (int i = 5; i < argc; ++i) {
    const std::string path = argv[i];
    std::ifstream in(path);
    nlohmann::json report;
    try {
      report = nlohmann::json::parse(in);
      nlohmann::json rows = Rows(report);
      if (i == 5) first = rows;
      auto fail = [&](const std::string& why) {
        std::cerr << path << ": " << why << "\n" << report.dump(2) << "\n";
        ok = false;
      };
      if (rows != first) fail("the ranking differs from that of " + std::string(argv[5]) + ": " + first.dump());
      if (rows.size() != characters) fail("expected " + std::to_string(characters) + " characters");
      std::size_t botRows = 0;
      for (const auto& r : rows) botRows += r[7].get<bool>() ? 1 : 0;
      if (botRows != bots) fail("expected " + std::to_string(bots) + " bots");
      for (const auto& name : names) {
        bool found = false;
        for (const auto& r : rows) found = found || r[1] == name;
        if (!found) fail("no row for " + name);
      }
      if (report.at("endedBy") != endedBy) fail("expected an end by " + endedBy);
      auto rank = report.at("localRank").get<int>();
      if (rank < 1 || rank > static_cast<int>(rows.size())) fail("the local rank is outside the ranking");
    } catch (const std::exception& e) {
      std::cerr << path << ": not a match report: " << e.what() << "\n";
      ok = false;
    }
  }
  if (ok) std::cout << "the reports agree: " << first.dump() << "\n";
  return ok ? 0 : 1;
}
