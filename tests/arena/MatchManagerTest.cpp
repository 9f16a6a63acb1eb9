#include <gtest/gtest.h>

#include "arena/CharacterEntity.h"
#include "arena/GameNetworkManager.h"
#include "net/BaseDeathMatchNetworkGameRule.h"
#include "platform/net/NetworkClient.h"
#include "tests/arena/MatchScenario.h"

namespace gb::test {
namespace {

template <class F>
auto In(MatchPeer& p, F&& f) {
  auto s = p.Scope();
  return f();
}

std::vector<std::uint8_t> BotTeams(MatchPeer& p) {
  std::vector<std::uint8_t> teams;
  for (BaseNetworkGameCharacter* bot : p.Bots()) teams.push_back(bot->playerTeam());
  return teams;
}

TEST(MatchManagerTest, BotsFillTheFreePlacesOnlyAndAlternateTeams) {
  MatchScenario s;
  s.defaults.botCount = 3;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  s.CreateRoom(a, MatchScenario::kTeams);
  EXPECT_EQ(In(a, [&] { return BotTeams(a); }), (std::vector<std::uint8_t>{1, 2, 1}));

  s.JoinRoom(b, a);  // 1 + 3 + 1 > 4 places: the last bot goes
  EXPECT_EQ(In(a, [&] { return BotTeams(a); }), (std::vector<std::uint8_t>{1, 2}));
  s.Leave(b);
  ASSERT_TRUE(s.StepUntil([&] { return In(a, [&] { return a.Bots().size() == 3; }); }));
  EXPECT_EQ(In(a, [&] { return BotTeams(a); }), (std::vector<std::uint8_t>{1, 2, 2}));
}

}  // namespace
}  // namespace gb::test
