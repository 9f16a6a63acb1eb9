/*
 * Plays offline matches with one player and checks what the match screen shows and what its
 * buttons do. The fixture registers the screen templates, lets the rule create the screen and
 * waits for a ready character; tests then kill it, click buttons or change map values and read the
 * labels. Objects of the peer are reached inside In(a, ...), while simulated time passes between
 * those blocks through the Step calls. Score lines, kill text and clock text also have tests that
 * run without a match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/CharacterEntity.h"
#include "arena/GameNetworkManager.h"
#include "arena/GameplayManager.h"
#include "arena/MatchScreen.h"
#include "monetization/MonetizationManager.h"
#include "net/BaseDeathMatchNetworkGameRule.h"
#include "platform/ads/AdsClient.h"
#include "platform/ads/SimulatedAdsProvider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/facilities/NumberFormat.h"
#include "platform/net/NetworkClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/arena/MatchScenario.h"
#include "ui/game/MatchScreenTemplate.h"
#include "ui/game/UIBlackFade.h"
#include "ui/game/UIGameMatch.h"
#include "ui/game/UIGameplay.h"
#include "ui/game/UIKillNotifies.h"
#include "ui/game/UIKillNotifyEntry.h"
#include "ui/game/UINetworkGameScoreEntry.h"
#include "ui/game/UINetworkGameScores.h"

namespace gb::test {
namespace {

// The marker keeps a label that was never bound apart from one that shows an empty string.
std::string TextOf(const Ref<Text>& label) { return label ? label->text() : "<unset>"; }

// An offline match of one player on the game's own match screen, which the rule creates.
class MatchScreenTest : public ::testing::Test {
 protected:
  // The templates, ads client and prefab name must be in place before PlayOffline, because the
  // rule creates the screen from them. Returns once the local character is ready, so tests can use
  // a.Local() and Screen() straight away.
  void Play(const std::string& rule = MatchScenario::kFreeForAll) {
    In(a, [&] {
      RegisterMatchScreenTemplates();
      Ads().Initialize("test", true);
      a.rule(rule).uiGameplayPrefab = MatchScreen::kName;
    });
    s.PlayOffline(a, rule);
    s.StepUntil([&] { return In(a, [&] { return a.Local()->isReady(); }); });
  }

  // The simulated ads client, which the scenario's monetization manager leaves uninitialised.
  static SimulatedAdsProvider& Ads() { return static_cast<SimulatedAdsProvider&>(AdsClient::Current()); }

  // Looks the screen up anew on each call, so it gives null when no object of that name is found.
  UIGameplay* Screen() {
    GameObject* object = GameObject::Find(MatchScreen::kName);
    return object ? object->GetComponent<UIGameplay>() : nullptr;
  }

  // Hits once per simulated second until the character dies, so tests need not know how many hits
  // it takes. The limit of 20 turns a character that cannot be killed into a failed assertion
  // instead of an endless loop. The last hit is also followed by a second, so the character has
  // been dead for about that long on return.
  void Kill() {
    for (int i = 0; i < 20 && !In(a, [&] { return a.Local()->isDead(); }); ++i) {
      In(a, [&] { a.Local()->ReceiveDamage(nullptr); });
      s.StepSeconds(1);
    }
    ASSERT_TRUE(In(a, [&] { return a.Local()->isDead(); }));
  }

  // Steps until the character has been dead `seconds`.
  void DeadFor(float seconds) {
    // The target counts from the moment of death, not from this call: DeadFor(1.6) followed by
    // DeadFor(5.05) steps only about 3.45 seconds the second time. The character must be dead, and
    // for no longer than the requested time.
    float since = In(a, [&] { return Time::unscaledTime() - a.Local()->deathTime(); });
    ASSERT_LE(since, seconds);
    s.StepSeconds(seconds - since);
  }

  // Invokes the button's handlers directly, without any pointer input.
  void Click(const std::string& button) {
    In(a, [&] {
      GameObject* object = GameObject::Find(button);
      ASSERT_NE(object, nullptr) << button;
      object->GetComponent<Button>()->onClick.Invoke();
    });
  }

  bool Dead() { return In(a, [&] { return a.Local()->isDead(); }); }

  MatchScenario s;
  // Must be declared after s, because it refers to a peer that s creates and owns.
  MatchPeer& a = s.AddPeer("Ann", false);
};

TEST_F(MatchScreenTest, TheRuleOpensTheScreenAndTheReadyCharacterUncoversIt) {
  Play();
  In(a, [&] {
    UIGameplay* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->gameObject()->activeInHierarchy());
    EXPECT_EQ(MatchScreen::Find(), screen);
    ASSERT_NE(screen->blackFade.get(), nullptr);
  });
  // Uncovering takes time, so the fade is checked for its finished state only after two seconds.
  s.StepSeconds(2);
  In(a, [&] {
    EXPECT_TRUE(a.Local()->isReady());
    EXPECT_EQ(Screen()->blackFade->CurrentFadeState(), UIBlackFade::FadeState::FadeOutDone);
  });
}

TEST_F(MatchScreenTest, PowerUpCountsShowTheCharactersCountsOverTheMapsCaps) {
  Play();
  s.Step();
  In(a, [&] {
    GameplayManager* map = GameplayManager::Singleton();
    // The four caps differ, so a label that reads the wrong one fails. The counts are taken from
    // the character when checked, not fixed here, since its starting stats may add to them.
    map->maxBombRangePowerUp = 7;
    map->maxBombAmountPowerUp = 6;
    map->maxHeartPowerUp = 5;
    map->maxMoveSpeedPowerUp = 4;
    CharacterStats more = a.Local()->addStats();
    more.bombRange += 2;
    more.moveSpeed += 1;
    a.Local()->setAddStats(more);
  });
  s.Step(2);
  In(a, [&] {
    CharacterEntity* c = a.Local();
    UIGameplay* screen = Screen();
    EXPECT_EQ(TextOf(screen->textPowerUpBombRange), std::to_string(c->PowerUpBombRange()) + "/7");
    EXPECT_EQ(TextOf(screen->textPowerUpBombAmount), std::to_string(c->PowerUpBombAmount()) + "/6");
    EXPECT_EQ(TextOf(screen->textPowerUpHeart), std::to_string(c->PowerUpHeart()) + "/5");
    EXPECT_EQ(TextOf(screen->textPowerUpMoveSpeed), std::to_string(c->PowerUpMoveSpeed()) + "/4");
    // Without this, the labels could match while the added range of 2 had never reached the
    // character.
    EXPECT_GE(c->PowerUpBombRange(), 2);
  });
}

TEST_F(MatchScreenTest, TheRespawnPanelCountsDownThenItsButtonRespawns) {
  Play();
  // With 5 seconds to wait, 1.6 seconds dead leaves 3.4, shown as 3; at 5.05 seconds nothing is
  // left, so the label reads 0 and the button appears.
  In(a, [&] { GameplayManager::Singleton()->respawnDuration = 5; });
  In(a, [&] { EXPECT_FALSE(Screen()->respawnUiContainer->activeSelf()); });
  Kill();
  DeadFor(1.6f);
  In(a, [&] {
    UIGameplay* screen = Screen();
    EXPECT_TRUE(screen->isRespawnShown());
    EXPECT_TRUE(screen->respawnUiContainer->activeSelf());
    EXPECT_EQ(TextOf(screen->textRespawnCountDown), "3");
    EXPECT_FALSE(screen->respawnButtonContainer->activeSelf());
    // Asked too early, the master client refuses.
    screen->Respawn();
  });
  // Gives the early request a few frames to take effect, so still being dead shows that it was
  // refused.
  s.Step(3);
  EXPECT_TRUE(Dead());
  DeadFor(5.05f);
  In(a, [&] {
    UIGameplay* screen = Screen();
    EXPECT_EQ(TextOf(screen->textRespawnCountDown), "0");
    EXPECT_TRUE(screen->respawnButtonContainer->activeSelf());
  });
  Click("RespawnButton");
  s.Step(3);
  EXPECT_FALSE(Dead());
  In(a, [&] {
    EXPECT_FALSE(Screen()->respawnUiContainer->activeSelf());
    EXPECT_FALSE(Screen()->isRespawnShown());
  });
}

TEST_F(MatchScreenTest, TheWatchedAdsCountShowsTheAdRespawnsLeft) {
  Play();
  In(a, [&] {
    // The label counts what is left, not what was watched: 3 available less 1 watched reads 2/3.
    GameplayManager::Singleton()->watchAdsRespawnAvailable = 3;
    a.Local()->setWatchAdsCount(1);
  });
  Kill();
  In(a, [&] { EXPECT_EQ(TextOf(Screen()->textWatchedAdsCount), "2/3"); });
}

TEST_F(MatchScreenTest, TheAdButtonShowsTheRespawnAdAndAFinishedAdRespawns) {
  Play();
  Kill();
  DeadFor(GameplayManager::kDefaultMaxPowerUp);  // well past the respawn delay
  // A one-second ad is still running after two frames, when the character must be dead, and has
  // finished after a further 1.1 seconds, when it must have respawned.
  In(a, [&] { Ads().setShowDuration(1); });
  Click("WatchAdRespawnButton");
  s.Step(2);
  In(a, [&] { EXPECT_TRUE(Ads().isShowing()); });
  EXPECT_TRUE(Dead());
  s.StepSeconds(1.1f);
  EXPECT_FALSE(Dead());
  In(a, [&] { EXPECT_FALSE(Ads().isShowing()); });
}

TEST_F(MatchScreenTest, AnAdThatDoesNotFinishLeavesTheCharacterDeadWithTheButtonsShown) {
  Play();
  Kill();
  DeadFor(GameplayManager::kDefaultMaxPowerUp);
  // The viewer closes the ad early.
  In(a, [&] { Ads().setShowDuration(3); });
  Click("WatchAdRespawnButton");
  // Skip needs an ad on show, so wait for it; the three-second duration leaves time to close it
  // before it finishes by itself.
  s.StepUntil([&] { return In(a, [&] { return Ads().isShowing(); }); },
              50);
  In(a, [&] { ASSERT_TRUE(Ads().Skip()); });
  s.Step(5);
  EXPECT_TRUE(Dead());
  // Neither do the other results.
  for (RemakeShowResult result : {RemakeShowResult::Skipped, RemakeShowResult::Failed, RemakeShowResult::NotReady}) {
    // Hands each result straight to the screen's handler, so no further ad has to be played.
    In(a, [&] { Screen()->OnWatchAdsRespawnResult(result); });
    s.Step(3);
    EXPECT_TRUE(Dead()) << static_cast<int>(result);
  }
  In(a, [&] {
    // An ad that was not finished uses up none of the ad respawns.
    EXPECT_EQ(a.Local()->watchAdsCount(), 0);
    EXPECT_TRUE(Screen()->respawnButtonContainer->activeSelf());
  });
}

TEST_F(MatchScreenTest, OnceTheAdRespawnsAreUsedUpTheAdButtonRespawnsWithoutAnAd) {
  Play();
  In(a, [&] {
    GameplayManager::Singleton()->watchAdsRespawnAvailable = 1;
    // One available and one watched leaves none, so the ad button has to respawn directly.
    a.Local()->setWatchAdsCount(1);
  });
  Kill();
  DeadFor(GameplayManager::kDefaultMaxPowerUp);
  // Had an ad been started, it would still be showing after the three frames below, so the
  // isShowing check can tell the two paths apart.
  In(a, [&] { Ads().setShowDuration(3); });
  Click("WatchAdRespawnButton");
  s.Step(3);
  EXPECT_FALSE(Dead());
  In(a, [&] { EXPECT_FALSE(Ads().isShowing()); });
}

// Ranks, names and colours of a board's lines.
struct BoardView {
  std::vector<std::string> ranks;
  std::vector<std::string> names;
  std::string localRank;
  bool localLineInLocalColour = false;
};

// Copies every line of the board, empty ones included, so the expected lists always have as many
// entries as the board has lines.
BoardView View(const UINetworkGameScores& board) {
  BoardView view;
  for (const auto& line : board.userRankings) {
    view.ranks.push_back(TextOf(line->textRank));
    view.names.push_back(TextOf(line->textName));
  }
  view.localRank = TextOf(board.localRanking->textRank);
  view.localLineInLocalColour = board.localRanking->textName->color() == board.localRanking->localTextColor;
  return view;
}

// The score follows from the view id, 501 giving 501000, so rows with different ids also differ in
// score. A view id of 0 makes a row that names no character.
NetworkGameScore Row(std::int32_t viewId, const std::string& name) {
  NetworkGameScore row;
  row.viewId = viewId;
  row.playerName = name;
  row.score = 1000 * viewId;
  return row;
}

TEST_F(MatchScreenTest, ScoreBoardsRankValidRowsAndShowTheLocalLine) {
  Play();
  In(a, [&] {
    // The board has to recognise the local player's row, so Ann's rows carry the character's real
    // view id, while the others use made-up ones.
    const std::int32_t me = a.Local()->viewId();
    UINetworkGameScores* board = Screen()->uiGameScores.at(0).get();
    ASSERT_EQ(board->userRankings.size(), 5u);

    // Three rows on five lines; an earlier, longer ranking is cleared away.
    Screen()->UpdateRankings({Row(501, "P1"), Row(502, "P2"), Row(503, "P3"), Row(504, "P4"), Row(505, "P5")});
    Screen()->UpdateRankings({Row(501, "P1"), Row(me, "Ann"), Row(503, "P3")});
    BoardView v = View(*board);
    EXPECT_EQ(v.ranks, (std::vector<std::string>{"#1", "#2", "#3", "", ""}));
    EXPECT_EQ(v.names, (std::vector<std::string>{"P1", "Ann", "P3", "", ""}));
    EXPECT_EQ(v.localRank, "#2");
    const UINetworkGameScoreEntry& mine = *board->userRankings[1];
    EXPECT_EQ(mine.textName->color(), mine.localTextColor);
    EXPECT_EQ(TextOf(mine.textScore), NumberFormat::N0(static_cast<std::int64_t>(1000 * me)));
    EXPECT_EQ(board->userRankings[0]->textName->color(), board->userRankings[0]->normalTextColor);

    // Seventh: not on the board, but on the local line.
    std::vector<NetworkGameScore> rows;
    // Six rows ahead of Ann put her seventh, past the five lines of the board.
    for (int i = 1; i <= 6; ++i) rows.push_back(Row(600 + i, "Q" + std::to_string(i)));
    rows.push_back(Row(me, "Ann"));
    Screen()->UpdateRankings(rows);
    v = View(*board);
    EXPECT_EQ(v.ranks, (std::vector<std::string>{"#1", "#2", "#3", "#4", "#5"}));
    EXPECT_EQ(v.localRank, "#7");
    EXPECT_TRUE(v.localLineInLocalColour);

    // A row that names no character takes no rank and leaves its line empty.
    Screen()->UpdateRankings({Row(501, "P1"), Row(0, ""), Row(503, "P3"), Row(me, "Ann")});
    v = View(*board);
    // Line and rank part ways here: P3 stays on the third line but ranks #2, and Ann on the fourth
    // line ranks #3, which the local line must repeat.
    EXPECT_EQ(v.ranks, (std::vector<std::string>{"#1", "", "#2", "#3", ""}));
    EXPECT_EQ(v.localRank, "#3");
  });
}

TEST_F(MatchScreenTest, TheManagersRankingsReachEveryBoard) {
  Play();
  // UpdateRankings is not called here; the wait lets the running match deliver its own rankings to
  // the screen.
  s.StepSeconds(1.5f);
  In(a, [&] {
    ASSERT_EQ(Screen()->uiGameScores.size(), 2u);  // the corner board and the match-end board
    for (const Ref<UINetworkGameScores>& board : Screen()->uiGameScores)
      EXPECT_EQ(TextOf(board->userRankings[0]->textName), "Ann");
    EXPECT_EQ(TextOf(Screen()->uiGameScores[0]->localRanking->textRank), "#1");
  });
}

TEST(UINetworkGameScoreEntryTest, ShowsTheTeamByNameAndNothingForAnEmptyRow) {
  Runtime rt;
  // There is no scenario here, so the test enters a runtime of its own before creating objects.
  // The scope is declared after the runtime and therefore ends before it.
  Runtime::Scope scope(rt);
  GameObject* object = GameObject::Create("Line");
  auto* line = object->AddComponent<UINetworkGameScoreEntry>();
  auto label = [&](const char* name) { return GameObject::Create(name, object->transform())->AddComponent<Text>(); };
  // Only three labels are bound; the name and score labels stay unset, so SetData must also cope
  // with missing ones.
  line->textRank.Reset(label("Rank"));
  line->textTeam.Reset(label("Team"));
  line->textKillCount.Reset(label("Kills"));
  struct Case {
    std::uint8_t team;
    const char* shown;
  };
  // Team 7 stands for a value outside the known teams and must read the same as team 0.
  for (const Case& k : {Case{0, "None"}, Case{1, "Team A"}, Case{2, "Team B"}, Case{7, "None"}}) {
    NetworkGameScore row{.viewId = 3, .playerName = "Bo", .team = k.team, .killCount = 1234};
    line->SetData(4, row);
    EXPECT_EQ(line->textTeam->text(), k.shown);
    EXPECT_EQ(line->textRank->text(), "#4");
    EXPECT_EQ(line->textKillCount->text(), "1,234");
    EXPECT_EQ(line->textRank->color(), line->normalTextColor);  // no local character
  }
  // The empty row wins over the rank passed with it: the label is blank, not #1.
  line->SetData(1, NetworkGameScore::Empty);
  EXPECT_EQ(line->textRank->text(), "");
  EXPECT_EQ(line->textTeam->text(), "");
}

std::vector<std::string> FeedLines(UIGameplay& screen) {
  std::vector<std::string> lines;
  for (Transform* child : screen.uiKillNotifies->container->children()) {
    // A destroyed entry can still be listed among the children, so it is skipped to count only
    // lines that remain in the feed.
    if (child->gameObject()->destroyed()) continue;
    lines.push_back(child->gameObject()->GetComponent<UIKillNotifyEntry>()->fullKillText->text());
  }
  return lines;
}

TEST_F(MatchScreenTest, KillsAppearInTheFeedWithTheBombsTitleAndLeaveAfterTheirTime) {
  Play();
  In(a, [&] {
    // The arguments are killer, victim and weapon, while the line names the victim first. A weapon
    // name with no matching bomb falls back to a fixed text, which the check below must match
    // letter for letter.
    a.manager().onKillNotify.Invoke("Ann", "Bob", "Pellet");
    a.manager().onKillNotify.Invoke("Bob", "Ann", "NoSuchBomb");
  });
  s.StepSeconds(1.5f);
  In(a, [&] {
    EXPECT_EQ(FeedLines(*Screen()), (std::vector<std::string>{"Bob was killed by Ann's Pellet",
                                                              "Ann was killed by Bob's Unknow Weapon"}));
  });
  // The lines are present at 1.5 seconds and gone at 2.1, so their lifetime has to end between the
  // two.
  s.StepSeconds(0.6f);
  In(a, [&] { EXPECT_TRUE(FeedLines(*Screen()).empty()); });
}

TEST(UIKillNotifyEntryTest, FormatsTheKillLine) {
  struct Case {
    const char* format;
    const char* line;
  };
  // A placeholder may occur more than once, as {0} does in the second case. An unknown index, a
  // non-numeric name and a lone brace are kept as they stand.
  for (const Case& k : {Case{"{1} was killed by {0}'s {2}", "Bob was killed by Ann's Fire Bomb"},
                        Case{"{0} > {1} ({2}) {0}", "Ann > Bob (Fire Bomb) Ann"},
                        Case{"{3} {x} {", "{3} {x} {"}}) {
    EXPECT_EQ(UIKillNotifyEntry::FormatKill(k.format, "Ann", "Bob", "Fire Bomb"), k.line);
  }
}

TEST(UIGameMatchTest, FormatsTheRemainingMatchTime) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // Zero and negative times give an empty string, but 0.4 still shows 0:00. Fractions are dropped,
  // not rounded: 125.7 becomes 125 seconds, two minutes and five, so 2:05. Minutes are not padded.
  for (const Case& k : {Case{0, ""}, Case{-3, ""}, Case{0.4f, "0:00"}, Case{59.9f, "0:59"}, Case{125.7f, "2:05"},
                        Case{600, "10:00"}}) {
    EXPECT_EQ(UIGameMatch::FormatMatchTime(k.seconds), k.shown) << k.seconds;
  }
}

TEST_F(MatchScreenTest, TheClockAndTheTeamPanelFollowTheRule) {
  In(a, [&] {
    // Set before Play, so that the match starts with these values.
    a.rule(MatchScenario::kTeams).matchTime = 90;
    a.rule(MatchScenario::kTeams).matchKill = 7;
  });
  Play(MatchScenario::kTeams);
  s.StepSeconds(3.2f);
  In(a, [&] {
    UIGameplay* screen = Screen();
    const std::string clock = TextOf(screen->textMatchCountDown);
    // 90 less 3.2 leaves 86.8, or 1:26; the two later readings allow for a clock that starts or
    // refreshes a little behind the steps.
    EXPECT_TRUE(clock == "1:26" || clock == "1:27" || clock == "1:28") << clock;
    auto* match = screen->gameObject()->GetComponentInChildren<UIGameMatch>();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(TextOf(match->textMatchKill), "7");
    EXPECT_EQ(TextOf(match->textTeamKillA), "0");
    EXPECT_EQ(TextOf(match->textTeamKillB), "0");
  });
}

TEST_F(MatchScreenTest, TheMatchEndPanelOpensWhenTheClockRunsOut) {
  In(a, [&] { a.rule(MatchScenario::kFreeForAll).matchTime = 3; });
  Play();
  // Play must return before the three-second match is over, or the panel would already be open
  // here.
  In(a, [&] { EXPECT_FALSE(Screen()->matchEndUi->activeSelf()); });
  s.StepSeconds(4);
  In(a, [&] {
    EXPECT_TRUE(Screen()->matchEndUi->activeSelf());
    EXPECT_EQ(TextOf(Screen()->textMatchCountDown), "");
    // Board 1 is the one on the match-end panel, so this also shows that the final ranking reached
    // it.
    EXPECT_EQ(TextOf(Screen()->uiGameScores.at(1)->userRankings[0]->textName), "Ann");
  });
}

TEST_F(MatchScreenTest, LeavingCoversTheScreenFirstThenLeavesTheRoom) {
  Play();
  // Lets the opening fade finish first, so that the fade-in seen below can only come from leaving.
  s.StepSeconds(2);
  Click("LeaveMatchButton");
  s.Step();
  In(a, [&] {
    // One frame after the click the player must still be in the room; the map is left only once
    // the screen has had time to be covered.
    EXPECT_TRUE(a.net().inRoom());
    EXPECT_TRUE(Screen()->blackFade->isFadingIn());
  });
  s.StepSeconds(1);
  In(a, [&] { EXPECT_NE(a.ActiveScene(), MatchScenario::kMap); });
}

TEST_F(MatchScreenTest, WithoutAFadeLeavingIsImmediate) {
  Play();
  s.StepSeconds(2);
  In(a, [&] {
    // With the reference cleared, ExitGame has no fade to wait for and must leave by itself; the
    // screen object has to be gone along with the map scene.
    Screen()->blackFade.Reset(nullptr);
    Screen()->ExitGame();
  });
  s.StepSeconds(0.5f);
  In(a, [&] {
    EXPECT_EQ(GameObject::Find(MatchScreen::kName), nullptr);
    EXPECT_NE(a.ActiveScene(), MatchScenario::kMap);
  });
}

}  // namespace
}  // namespace gb::test
