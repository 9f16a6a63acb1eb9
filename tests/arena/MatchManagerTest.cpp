/*
 * Runs whole matches between simulated peers and checks what the manager of each one does: filling
 * places with bots, placing players in teams, sending rankings and status, handing over to a new
 * master client and ending the match. The usual path is to set defaults, add peers, let A create
 * the room and thereby become master client, and let the others join. Scores and kills are then
 * set on A's copies of the characters, and the effect is read on the other peers after enough
 * steps for messages to arrive. Waits use StepUntil with a condition, because joining, leaving and
 * scene changes take several steps.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "arena/CharacterEntity.h"
#include "arena/GameNetworkManager.h"
#include "arena/GameplayManager.h"
#include "catalogue/PlayerSave.h"
#include "net/BaseDeathMatchNetworkGameRule.h"
#include "monetization/MatchRewardHandler.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"
#include "tests/arena/ArenaScenario.h"
#include "tests/arena/MatchScenario.h"

namespace gb::test {
namespace {

// Gives the teams in the order of Bots(), and the tests compare the whole list, so a bot in the
// wrong position fails as well as a wrong team. Call it inside In for the same peer.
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
  // B's place is free again and one bot is added. It goes to team 2, so the list becomes 1, 2, 2
  // and not the 1, 2, 1 of the start.
  ASSERT_TRUE(s.StepUntil([&] { return In(a, [&] { return a.Bots().size() == 3; }); }));
  EXPECT_EQ(In(a, [&] { return BotTeams(a); }), (std::vector<std::uint8_t>{1, 2, 2}));
}

TEST(MatchManagerTest, AnOfflineMatchRunsWithBotsAndDirectCallsToItsEnd) {
  MatchScenario s;
  s.defaults.botCount = 3;
  s.defaults.matchTime = 2;
  s.defaults.endMatchCountDown = 1;
  MatchPeer& a = s.AddPeer("A", false);
  s.PlayOffline(a, MatchScenario::kFreeForAll);
  EXPECT_EQ(In(a, [&] { return a.Bots().size(); }), 3u);
  // Just over one second: enough for one ranking, while the clock of 2 seconds still has time
  // left. Its four entries are A and the three bots.
  s.StepSeconds(1.1f);
  ASSERT_FALSE(a.rankings.empty());
  EXPECT_EQ(a.rankings.back().size(), 4u);
  EXPECT_GT(In(a, [&] { return a.manager().RemainsMatchTime(); }), 0.0f);
  ASSERT_TRUE(s.StepUntil([&] { return In(a, [&] { return a.manager().IsMatchEnded(); }); }, 150));
  EXPECT_TRUE(In(a, [&] { return a.rule(MatchScenario::kFreeForAll).endMatchCalled; }));
  // The end of the match is not the end of the scene: the one-second end countdown runs first,
  // then the menu loads.
  ASSERT_TRUE(s.StepUntil([&] { return In(a, [&] { return a.ActiveScene(); }) == MatchScenario::kMenu; }, 150));
}

TEST(MatchManagerTest, AWaitingRoomRunsNoRuleAndSendsNothingUntilTheGameStarts) {
  MatchScenario s;
  s.defaults.botCount = 1;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  In(a, [&] {
    // The rule is chosen before the waiting room is made, yet it must stay idle until StartGame.
    a.manager().SetGameRule(&a.rule(MatchScenario::kTeams));
    a.manager().CreateWaitingRoom();
  });
  ASSERT_TRUE(s.StepUntil([&] { return In(a, [&] { return a.net().inRoom(); }); }));
  s.Step(5);
  std::string room = In(a, [&] { return a.net().room()->name; });
  In(b, [&] { b.manager().JoinRoom(room); });
  ASSERT_TRUE(s.StepUntil([&] { return In(b, [&] { return b.net().inRoom(); }); }));
  // Long enough for several of the once-a-second rankings, so the empty lists below show that none
  // are sent while the room waits.
  s.StepSeconds(3);

  std::int32_t actorA = In(a, [&] { return a.net().localActorNr(); });
  std::int32_t actorB = In(b, [&] { return b.net().localActorNr(); });
  In(a, [&] {
    EXPECT_EQ(SimplePhotonNetworkManager::GetRoomState(), RoomState::Waiting);
    EXPECT_FALSE(a.manager().startUpdateGameRule);
    EXPECT_TRUE(a.Bots().empty());
    // No characters yet: the players are put in teams by the room's own team counts.
    EXPECT_EQ(a.net().TeamOf(actorA), 1);
    EXPECT_EQ(a.net().TeamOf(actorB), 2);
  });
  EXPECT_TRUE(a.rankings.empty());
  EXPECT_TRUE(b.rankings.empty());

  In(b, [&] { b.manager().ChangePlayerTeam(); });
  // The request is made on B but the result is read on A, the master client, which decides on
  // teams.
  EXPECT_TRUE(s.StepUntil([&] { return In(a, [&] { return a.net().TeamOf(actorB); }) == 1; }));

  In(a, [&] { a.manager().StartGame(); });
  // Both peers need a character of their own before the match can be judged; the one bot that was
  // held back in the waiting room is counted after that.
  ASSERT_TRUE(s.StepUntil([&] {
    return In(a, [&] { return a.Local() != nullptr; }) && In(b, [&] { return b.Local() != nullptr; });
  }));
  s.StepSeconds(1.1f);
  EXPECT_EQ(In(a, [&] { return a.Bots().size(); }), 1u);
  EXPECT_FALSE(b.rankings.empty());
}

TEST(MatchManagerTest, APlayersCharacterIsMadeFromItsStoredChoicesAndSeenSoEverywhere) {
  MatchScenario s;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  // Stored before B joins, since its character is made from these choices on entering the room.
  In(b, [&] {
    PlayerSave::SetCharacter(1);
    PlayerSave::SetHead(1);
    PlayerSave::SetBomb(1);
    CustomEquipmentChoices pieces;
    pieces.Set(1, 2);  // Boots on the feet
    pieces.Set(0, 0);  // Scarf on the back
    PlayerSave::SetCustomEquipments(pieces);
  });
  s.CreateRoom(a, MatchScenario::kFreeForAll);
  s.JoinRoom(b, a);
  std::int32_t idB = In(b, [&] { return b.Local()->viewId(); });
  // Looked up on A, not on B, so the choices must have crossed the network. The view id is the
  // same on both peers and identifies B's character among A's copies.
  In(a, [&] {
    CharacterEntity* onA = nullptr;
    for (const Ref<BaseNetworkGameCharacter>& c : a.manager().Characters)
      if (c->viewId() == idB) onA = dynamic_cast<CharacterEntity*>(c.get());
    ASSERT_NE(onA, nullptr);  // registered by the master client
    // The choices travel as hashes of the item names, while the save holds them as indices such as
    // 1.
    EXPECT_EQ(onA->selectCharacter(), ArenaScenario::HashOf("Brute"));
    EXPECT_EQ(onA->selectHead(), ArenaScenario::HashOf("Helmet"));
    EXPECT_EQ(onA->selectBomb(), ArenaScenario::HashOf("Kicker"));
    // In the stored order.
    EXPECT_EQ(onA->selectCustomEquipments(),
              (std::vector<std::int32_t>{ArenaScenario::HashOf("Boots"), ArenaScenario::HashOf("Scarf")}));
  });
}

TEST(MatchManagerTest, TheFreeForAllScoresAKillOneAndTheTeamGameKeepsTheMapsScores) {
  struct Case {
    const char* rule;
    std::int32_t killScore;
    std::int32_t suicideScore;
  };
  // The free-for-all replaces the map's scores with 1 for a kill and 0 for a suicide; the team
  // game leaves the map's 15 and -20 in place.
  for (const Case& k : {Case{MatchScenario::kFreeForAll, 1, 0}, Case{MatchScenario::kTeams, 15, -20}}) {
    SCOPED_TRACE(k.rule);
    MatchScenario s;
    MatchPeer& a = s.AddPeer("A");
    MatchPeer& b = s.AddPeer("B");
    s.CreateRoom(a, k.rule);
    s.JoinRoom(b, a);
    // The joining client has to end up with the same scores as the master client, so both are
    // checked.
    for (MatchPeer* p : {&a, &b}) {
      In(*p, [&] {
        EXPECT_EQ(GameplayManager::Singleton()->killScore, k.killScore);
        EXPECT_EQ(GameplayManager::Singleton()->suicideScore, k.suicideScore);
      });
    }
  }
}

TEST(MatchManagerTest, ALateJoinerGetsRankingAndStatusAtOnceAndTheBotsMakeRoom) {
  MatchScenario s;
  s.defaults.botCount = 3;
  s.defaults.matchTime = 60;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  s.CreateRoom(a, MatchScenario::kFreeForAll);
  s.StepSeconds(2);
  // No more once-a-second broadcasts: whatever B gets is sent to it on entering.
  In(a, [&] {
    a.manager().updateScoreTime = 1e9f;
    a.manager().updateMatchTime = 1e9f;
  });
  s.JoinRoom(b, a);

  ASSERT_FALSE(b.rankings.empty());
  EXPECT_EQ(b.rankings.front().size(), 4u);  // A and 3 bots: B's own character came later
  // Below 60 because the match ran for 2 seconds before B came in; the lower bound of 50 leaves
  // time for the steps of joining.
  float remains = In(b, [&] { return b.manager().RemainsMatchTime(); });
  EXPECT_GT(remains, 50.0f);
  EXPECT_LT(remains, 60.0f);
  // A, B and three bots would be five in four places, so one bot has gone.
  EXPECT_EQ(In(a, [&] { return a.Bots().size(); }), 2u);
}

TEST(MatchManagerTest, RankingsGoOutOnceASecondInScoreOrderAndGiveTheLocalRank) {
  MatchScenario s;
  s.defaults.botCount = 1;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  s.CreateRoom(a, MatchScenario::kFreeForAll);
  s.JoinRoom(b, a);
  std::int32_t idA = In(a, [&] { return a.Local()->viewId(); });
  std::int32_t idB = In(b, [&] { return b.Local()->viewId(); });
  // Set on the master client's copy of B's character, as the rankings are built there.
  In(a, [&] {
    for (const Ref<BaseNetworkGameCharacter>& c : a.manager().Characters)
      if (c->viewId() == idB) c->setScore(5);
  });
  // Drops what came in while joining, so the count below covers only the next 3.05 seconds. At one
  // ranking a second that is 3 or 4, depending on how far the timer had got.
  b.rankings.clear();
  s.StepSeconds(3.05f);

  ASSERT_GE(b.rankings.size(), 3u);
  EXPECT_LE(b.rankings.size(), 4u);
  const std::vector<NetworkGameScore>& last = b.rankings.back();
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0].viewId, idB);
  EXPECT_EQ(last[0].score, 5);
  EXPECT_EQ(last[0].playerName, "B");
  // Equal scores: the lower view id first.
  EXPECT_LT(last[1].viewId, last[2].viewId);
  EXPECT_EQ(In(b, [&] { return b.Local()->rank; }), 1);
  std::int32_t rankA = In(a, [&] { return a.manager().LocalRank(); });
  // A and the bot both have 0 points, so A is second or third depending on which of them has the
  // lower view id.
  EXPECT_EQ(rankA, last[1].viewId == idA ? 2 : 3);

  std::int32_t length = 0;
  ValueArray objects;
  In(a, [&] { a.manager().GetSortedScoresAsObjects(length, objects); });
  EXPECT_EQ(length, 3);
  // The scores are laid out flat, seven values for each entry: 3 times 7 is 21.
  EXPECT_EQ(objects.size(), 21u);
}

TEST(MatchManagerTest, ANewMasterClientCarriesTheClockOnWithoutRestartingTheMatch) {
  MatchScenario s;
  s.defaults.botCount = 2;
  s.defaults.matchTime = 60;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  s.CreateRoom(a, MatchScenario::kFreeForAll);
  s.JoinRoom(b, a);
  s.StepSeconds(5);
  // Both players get 4 points from the old master client, so B's score after the handover shows
  // whether it was kept.
  In(a, [&] {
    for (const Ref<BaseNetworkGameCharacter>& c : a.manager().Characters)
      if (!c->IsBot()) c->setScore(4);
  });
  s.Step(3);
  float before = In(b, [&] { return b.rule(MatchScenario::kFreeForAll).MatchTimeCountdown(); });
  // The clock must have moved well away from 60 first, or a restart could not be told from a clock
  // that carried on.
  ASSERT_LT(before, 57.0f);

  s.Leave(a);
  ASSERT_TRUE(s.StepUntil([&] { return In(b, [&] { return b.net().isMasterClient(); }); }));
  s.StepSeconds(3.1f);
  In(b, [&] {
    BaseDeathMatchNetworkGameRule& rule = b.rule(MatchScenario::kFreeForAll);
    EXPECT_TRUE(b.manager().startUpdateGameRule);
    // About 3.1 seconds pass under the new master client, and the clock moves in whole steps, so 3
    // or 4 may be gone: from 54 it must be at 51 or 50.
    EXPECT_LE(rule.MatchTimeCountdown(), before - 3);
    EXPECT_GE(rule.MatchTimeCountdown(), before - 4);
    EXPECT_EQ(b.Bots().size(), 2u);  // not added again
    EXPECT_EQ(b.Local()->score(), 4);
    EXPECT_EQ(b.manager().Characters.size(), 3u);  // rebuilt from the scene: B and two bots
  });
}

TEST(MatchManagerTest, TheTeamKillLimitEndsTheMatchOnEveryClientWhoThenLeave) {
  MatchScenario s;
  s.defaults.botCount = 2;
  s.defaults.matchKill = 3;
  s.defaults.endMatchCountDown = 2;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  s.CreateRoom(a, MatchScenario::kTeams);
  s.JoinRoom(b, a);
  std::int32_t idB = In(b, [&] { return b.Local()->viewId(); });
  // The kills below are credited to team 2, so the test makes no sense unless B is on it.
  ASSERT_EQ(In(b, [&] { return b.Local()->playerTeam(); }), 2);
  s.StepSeconds(1.1f);  // a ranking gives everyone a rank

  // Team B: B kills 2, its team's bot 1; nobody alone reaches the limit.
  In(a, [&] {
    for (const Ref<BaseNetworkGameCharacter>& c : a.manager().Characters) {
      if (c->viewId() == idB) c->setKillCount(2);
      if (c->IsBot() && c->playerTeam() == 2) c->setKillCount(1);
    }
  });
  // Both clients must call the end themselves, not just the master client that counts the kills.
  ASSERT_TRUE(s.StepUntil([&] {
    return In(a, [&] { return a.rule(MatchScenario::kTeams).endMatchCalled; }) &&
           In(b, [&] { return b.rule(MatchScenario::kTeams).endMatchCalled; });
  }));
  In(a, [&] {
    // The team's count is the sum over its characters, 2 from B and 1 from the bot, which meets
    // the limit of 3.
    EXPECT_EQ(a.rule(MatchScenario::kTeams).TeamKillB(), 3);
    EXPECT_TRUE(a.rule(MatchScenario::kTeams).IsMatchEnded());
    EXPECT_GT(MatchRewardHandler::lastMatchRank(), 0);
  });
  In(b, [&] { EXPECT_GT(MatchRewardHandler::lastMatchRank(), 0); });
  EXPECT_TRUE(s.StepUntil([&] { return In(b, [&] { return b.manager().IsMatchEnded(); }); }, 100));

  ASSERT_TRUE(s.StepUntil(
      [&] {
        return In(a, [&] { return a.ActiveScene(); }) == MatchScenario::kMenu &&
               In(b, [&] { return b.ActiveScene(); }) == MatchScenario::kMenu;
      },
      200));
}

TEST(MatchManagerTest, AClientThatEndedOneMatchEndsTheNextToo) {
  MatchScenario s;
  s.defaults.matchKill = 1;
  s.defaults.endMatchCountDown = 1;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  // The same peers play twice, so anything the first match leaves behind, such as the mark that
  // its end was already called, would stop the second from ending.
  for (int match = 0; match < 2; ++match) {
    SCOPED_TRACE(match);
    // The menu scene can be active before the peers are back in the lobby, and a new room needs
    // both of them there.
    if (match > 0)
      ASSERT_TRUE(s.StepUntil([&] { return In(a, [&] { return a.net().insideLobby(); }) &&
                                           In(b, [&] { return b.net().insideLobby(); }); }));
    // Reset for each match, so the 1 expected at the bottom cannot be left over from the match
    // before.
    In(b, [&] { MatchRewardHandler::lastMatchRank() = 0; });
    s.CreateRoom(a, MatchScenario::kFreeForAll);
    s.JoinRoom(b, a);
    std::int32_t idB = In(b, [&] { return b.Local()->viewId(); });
    // Runs f on A's copy of B's character. The view id is read again for each match because the
    // characters are made anew.
    auto onB = [&](auto&& f) {
      In(a, [&] {
        for (const Ref<BaseNetworkGameCharacter>& c : a.manager().Characters)
          if (c->viewId() == idB) f(*c);
      });
    };
    // The score comes first and the kill last. With a limit of 1 the kill ends the match, and by
    // then B must already have its rank from a ranking.
    onB([](BaseNetworkGameCharacter& c) { c.setScore(1); });
    s.StepSeconds(1.1f);  // B ranks first
    onB([](BaseNetworkGameCharacter& c) { c.setKillCount(1); });
    ASSERT_TRUE(s.StepUntil([&] { return In(b, [&] { return b.ActiveScene(); }) == MatchScenario::kMenu; }, 200));
    EXPECT_EQ(In(b, [&] { return MatchRewardHandler::lastMatchRank(); }), 1);
  }
}

TEST(MatchManagerTest, MatchRpcsFromAClientThatIsNotTheMasterAreDropped) {
  MatchScenario s;
  s.defaults.matchTime = 60;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  MatchPeer& c = s.AddPeer("C");
  s.CreateRoom(a, MatchScenario::kFreeForAll);
  s.JoinRoom(b, a);
  s.JoinRoom(c, a);
  // Clears what C received while joining, so anything found later came after this point.
  c.kills.clear();
  c.rankings.clear();
  In(c, [&] {
    c.manager().updateScoreTime = 1e9f;  // C never sends; only what arrives counts
  });
  // Stops the master client's regular broadcasts, which would otherwise fill C's rankings and hide
  // whether B's message got through.
  In(a, [&] {
    a.manager().updateScoreTime = 1e9f;
    a.manager().updateMatchTime = 1e9f;
  });
  // B calls the RPCs on the view directly, going around the manager's own sending methods. Had the
  // status been accepted, its values of 0 seconds and ended would have finished a match that has
  // nearly 60 seconds left.
  In(b, [&] {
    NetworkView* v = b.manager().GetComponent<NetworkView>();
    v->Rpc("RpcMatchStatus", RpcTarget::All, 0.0f, true);
    v->Rpc("RpcKillNotify", RpcTarget::All, std::string("B"), std::string("C"), std::string("spoof"));
    // One entry with the full seven values, so that it is turned down for its sender and not for
    // its shape.
    v->Rpc("RpcUpdateScores", RpcTarget::All, std::int32_t(1),
           ValueArray{Value(std::int32_t(1)), Value(std::string("B")), Value(std::uint8_t(0)), Value(std::int32_t(99)),
                      Value(std::int32_t(0)), Value(std::int32_t(0)), Value(std::int32_t(0))});
  });
  s.Step(10);
  // Each receiver has to refuse by itself, the master client as well as the plain client C, and
  // log one warning for each kind of message.
  for (MatchPeer* p : {&a, &c}) {
    In(*p, [&] {
      EXPECT_FALSE(p->manager().IsMatchEnded());
      EXPECT_TRUE(p->Logged(LogLevel::Warning, "RpcMatchStatus from actor"));
      EXPECT_TRUE(p->Logged(LogLevel::Warning, "RpcKillNotify from actor"));
      EXPECT_TRUE(p->Logged(LogLevel::Warning, "RpcUpdateScores from actor"));
    });
  }
  EXPECT_TRUE(c.kills.empty());
  EXPECT_TRUE(c.rankings.empty());

  // The master client's own announcements pass.
  In(a, [&] { a.manager().SendKillNotify("A", "B", "Pellet"); });
  s.Step(5);
  EXPECT_EQ(c.kills, std::vector<std::string>{"A>B:Pellet"});
}

TEST(MatchManagerTest, ATeamChangeRequestMovesOnlyItsSender) {
  MatchScenario s;
  // Six places make three a team, so team 1 has room and a refusal below cannot be put down to a
  // full team.
  s.maxConnections = 6;
  MatchPeer& a = s.AddPeer("A");
  MatchPeer& b = s.AddPeer("B");
  s.CreateRoom(a, MatchScenario::kTeams);
  s.JoinRoom(b, a);
  std::int32_t actorA = In(a, [&] { return a.net().localActorNr(); });
  std::int32_t actorB = In(b, [&] { return b.net().localActorNr(); });
  auto teamOf = [&](std::int32_t actor) { return In(a, [&] { return a.net().TeamOf(actor); }); };
  ASSERT_EQ(teamOf(actorA), 1);
  ASSERT_EQ(teamOf(actorB), 2);

  // B asks in A's name. If the master client went by the id in the message and not by the sender,
  // A would move from team 1 to team 2.
  std::string idA = In(a, [&] { return a.net().userId(); });
  In(b, [&] {
    b.manager().GetComponent<NetworkView>()->Rpc("RpcChangePlayerTeam", RpcTarget::MasterClient, idA);
  });
  s.Step(10);
  EXPECT_EQ(teamOf(actorA), 1);
  EXPECT_TRUE(In(a, [&] { return a.Logged(LogLevel::Warning, "a client changes only its own team"); }));

  In(b, [&] { b.manager().ChangePlayerTeam(); });  // team B has 1 of 3 places: B moves
  ASSERT_TRUE(s.StepUntil([&] { return teamOf(actorB) == 1; }));
  EXPECT_EQ(teamOf(actorA), 1);
}

TEST(MatchManagerTest, AChangeRequestIntoAFullTeamIsRefused) {
  MatchScenario s;
  s.maxConnections = 6;  // three places a team
  std::vector<MatchPeer*> peers;
  for (const char* name : {"A", "B", "C", "D", "E"}) peers.push_back(&s.AddPeer(name));
  s.CreateRoom(*peers[0], MatchScenario::kTeams);
  // Joined one after the other, since the team depends on the order: A, C and E land on team 1, B
  // and D on team 2.
  for (std::size_t i = 1; i < peers.size(); ++i) s.JoinRoom(*peers[i], *peers[0]);
  MatchPeer& a = *peers[0];
  MatchPeer& d = *peers[3];
  std::int32_t actorD = In(d, [&] { return d.net().localActorNr(); });
  // Read on the master client, in the order of its player list, so two results can be compared as
  // a whole.
  auto teams = [&] {
    return In(a, [&] {
      std::vector<std::uint8_t> t;
      for (const Player& p : a.net().players()) t.push_back(a.net().TeamOf(p.actorNr));
      return t;
    });
  };
  // Joiners alternate: team A holds three, team B two.
  std::vector<std::uint8_t> placed = teams();
  ASSERT_EQ(std::count(placed.begin(), placed.end(), 1), 3);
  ASSERT_EQ(std::count(placed.begin(), placed.end(), 2), 2);
  ASSERT_EQ(In(a, [&] { return a.net().TeamOf(actorD); }), 2);

  In(d, [&] { d.manager().ChangePlayerTeam(); });  // team A is full: D stays
  // There is no change to wait for, so a fixed number of steps gives the request time to arrive
  // and be handled.
  s.Step(10);
  EXPECT_EQ(In(a, [&] { return a.net().TeamOf(actorD); }), 2);
  // Comparing everyone also catches a swap, where D's team count would look right but another
  // player had been moved.
  EXPECT_EQ(teams(), placed);
}

}  // namespace
}  // namespace gb::test
