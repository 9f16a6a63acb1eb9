/*
 * Checks that bots get names no one in the room has, first from the preset list and then with a
 * number appended. Two tests call GameNetworkManager::ChooseBot directly under a seeded Runtime,
 * which must be in scope for the random draws; the last one runs a room with two peers and reads
 * the names from the bots that were spawned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "arena/GameNetworkManager.h"
#include "catalogue/BotData.h"
#include "net/BaseNetworkGameCharacter.h"
#include "platform/engine/Runtime.h"
#include "tests/arena/MatchScenario.h"

namespace gb::test {
namespace {

std::vector<BotData> Presets(std::vector<std::string> names) {
  std::vector<BotData> presets;
  for (auto& name : names) presets.push_back(BotData{std::move(name)});
  return presets;
}

TEST(BotNamesTest, NamesAreDrawnFromFreePresetsThenNumbered) {
  // `possible` is the exact set of names that repeated draws must yield: none missing and none
  // extra.
  struct Case {
    std::vector<std::string> presets;
    std::vector<std::string> taken;
    std::set<std::string> possible;
  };
  // Numbers start at 2 and appear only once every preset name is taken. "Guest" matches no preset
  // and so blocks nothing.
  const Case cases[] = {
      {{"Rook", "Pip", "Nova"}, {}, {"Rook", "Pip", "Nova"}},
      {{"Rook", "Pip", "Nova"}, {"Rook", "Nova", "Guest"}, {"Pip"}},
      {{"Rook", "Pip"}, {"Rook", "Pip"}, {"Rook 2", "Pip 2"}},
      {{"Rook", "Pip"}, {"Rook", "Pip", "Rook 2", "Pip 2"}, {"Rook 3", "Pip 3"}},
      {{"Rook", "Pip"}, {"Rook", "Pip", "Rook 3", "Pip 3"}, {"Rook 2", "Pip 2"}},  // the lowest free number
      {{"Rook", "Rook"}, {"Rook"}, {"Rook 2"}},
  };
  Runtime rt{RuntimeOptions{.seed = 3}};
  Runtime::Scope scope(rt);
  for (const Case& k : cases) {
    const auto presets = Presets(k.presets);
    std::set<std::string> seen;
    // Enough draws to see each possible name: with three even choices, a given one is missed by
    // all 40 with a chance of about 1 in 10 million.
    for (int draw = 0; draw < 40; ++draw) {
      const auto choice = GameNetworkManager::ChooseBot(presets, k.taken);
      ASSERT_LT(choice.preset, presets.size());
      EXPECT_EQ(choice.name.rfind(presets[choice.preset].name, 0), 0u) << choice.name;  // the preset's name first
      seen.insert(choice.name);
    }
    EXPECT_EQ(seen, k.possible) << "presets " << k.presets.size() << ", taken " << k.taken.size();
  }
}

TEST(BotNamesTest, EveryPresetIsUsedOnceBeforeAnyNameGetsANumber) {
  Runtime rt{RuntimeOptions{.seed = 5}};
  Runtime::Scope scope(rt);
  const auto presets = Presets({"Rook", "Pip", "Nova", "Fuse"});
  std::vector<std::string> taken;
  std::set<std::size_t> presetsUsed;
  for (int bot = 0; bot < 4; ++bot) {
    const auto choice = GameNetworkManager::ChooseBot(presets, taken);
    EXPECT_EQ(choice.name, presets[choice.preset].name);
    presetsUsed.insert(choice.preset);
    // The caller maintains the list of taken names; ChooseBot learns of earlier picks only through
    // it.
    taken.push_back(choice.name);
  }
  EXPECT_EQ(presetsUsed.size(), 4u);
  // Four plain names plus eight more make twelve entries, and the set keeps all twelve only if
  // none repeats.
  for (int bot = 0; bot < 8; ++bot) taken.push_back(GameNetworkManager::ChooseBot(presets, taken).name);
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), taken.size());
  // With no presets there is nothing to name a bot after, and the result is an empty name.
  EXPECT_EQ(GameNetworkManager::ChooseBot({}, taken).name, "");
}

// Holds the peer's scope while reading its bots and returns copies, which stay usable after the
// scope ends.
std::vector<std::string> BotNames(MatchPeer& p) {
  auto scope = p.Scope();
  std::vector<std::string> names;
  for (BaseNetworkGameCharacter* bot : p.Bots()) names.push_back(bot->playerName());
  return names;
}

// Takes a copy because sorting, which brings equal names side by side, must not reorder the
// caller's list.
bool AllDifferent(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) == names.end();
}

TEST(BotNamesTest, BotsOfARoomNeverShareAName) {
  MatchScenario s;  // two presets, "BotA" and "BotB"
  s.defaults.botCount = 3;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  s.CreateRoom(a, MatchScenario::kFreeForAll);
  const auto first = BotNames(a);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_TRUE(AllDifferent(first));
  // Three bots share two presets, so both plain names occur once and the third bot has a numbered
  // one.
  EXPECT_EQ(std::count(first.begin(), first.end(), "BotA") + std::count(first.begin(), first.end(), "BotB"), 2);

  s.JoinRoom(b, a);  // one bot makes room for B
  s.Leave(b);        // and a new one takes the place back, under a name no bot has
  // The replacement bot appears some steps after B leaves, so the count has to be awaited before
  // the names are compared.
  ASSERT_TRUE(s.StepUntil([&] { return BotNames(a).size() == 3; }));
  EXPECT_TRUE(AllDifferent(BotNames(a)));
}

}  // namespace
}  // namespace gb::test
