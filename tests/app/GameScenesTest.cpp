/*
 * Runs the real game scenes headlessly and checks the ways between menu, room browser and match.
 * Each test gets its own Runtime with a temporary profile folder, loads the game content and
 * registers the scenes, then loads a scene or calls an opening function and steps frames of 1/60
 * second. Scene changes are judged after some frames have run, through the active scene, the
 * singletons, the network client and the log. Registration has to come before a scene is loaded or
 * a match is opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/GameContent.h"
#include "app/GameScenes.h"
#include "app/MatchSession.h"
#include "arena/GameNetworkManager.h"
#include "net/BaseDeathMatchNetworkGameRule.h"
#include "net/BaseNetworkGameCharacter.h"
#include "arena/scene/MapScenes.h"
#include "net/MapData.h"
#include "platform/engine/GameObject.h"
#include "platform/input/PhysicalInput.h"
#include "catalogue/GameInstance.h"
#include "catalogue/PlayerSave.h"
#include "platform/ui/InputField.h"
#include "ui/lobby/UIEnterNetworkAddress.h"
#include "input/InputSettingManager.h"
#include "monetization/MonetizationManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/NetworkClient.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

// Member order matters: the profile path is needed to build the runtime, and the scope needs the
// finished runtime. Destruction runs the other way, so the scope ends before the runtime it refers
// to.
struct GameScenesTest : ::testing::Test {
  // The process id keeps test processes that run side by side out of each other's profile.
  fs::path profile = fs::temp_directory_path() / ("gb-scenes-" + std::to_string(::getpid()));
  Runtime runtime{RuntimeOptions{.seed = 3, .profileDir = profile}};
  Runtime::Scope scope{runtime};

  // This silences the echo alone; the log can still be searched with Contains, which two tests
  // rely on.
  void SetUp() override { runtime.log().setEcho(false); }
  void TearDown() override { fs::remove_all(profile); }
};

TEST_F(GameScenesTest, MenuSceneBringsUpTheProcessWideObjectsOnce) {
  GameContent content = LoadGameContent(ResolveContentFolder({}));
  RegisterGameScenes(content);
  runtime.scenes().LoadScene(kMenuSceneName);
  runtime.Frames(2, 1.0f / 60);
  // These pointers are kept to compare identity after the second load. An equal pointer proves the
  // same object survived, which a mere non-null check would not.
  GameInstance* catalogue = GameInstance::Singleton();
  MonetizationManager* monetization = MonetizationManager::Singleton();
  InputSettingManager* input = InputSettingManager::Singleton();
  ASSERT_NE(catalogue, nullptr);
  ASSERT_NE(monetization, nullptr);
  ASSERT_NE(input, nullptr);
  EXPECT_FALSE(GameInstance::AvailableCharacters().empty());
  EXPECT_EQ(MonetizationManager::Currencies().size(), content.monetization.currencies.size());
  EXPECT_TRUE(input->Settings().count("Fire1"));

  // Back to the menu after a match: the survivors stay, the newcomers destroy themselves.
  runtime.scenes().LoadScene(kMenuSceneName);
  runtime.Frames(2, 1.0f / 60);
  EXPECT_EQ(GameInstance::Singleton(), catalogue);
  EXPECT_EQ(MonetizationManager::Singleton(), monetization);
  EXPECT_EQ(InputSettingManager::Singleton(), input);
  // The singleton pointer alone would not reveal a leftover duplicate, so the instances in the
  // scenes are counted too.
  EXPECT_EQ(runtime.scenes().FindObjectsOfType<MonetizationManager>().size(), 1u);
}

TEST_F(GameScenesTest, AServerToStartWithOpensTheFirstMenuOnTheRoomBrowserConnecting) {
  // The name is saved before the menu loads, because the connection made while it opens already
  // uses it.
  PlayerSave::SetPlayerName("Ann");
  RegisterGameScenes(LoadGameContent(ResolveContentFolder({})), {.lobbyServer = ServerAddress{"10.0.0.2", 6000}});
  runtime.scenes().LoadScene(kMenuSceneName);
  runtime.Frames(2, 1.0f / 60);
  auto shown = [](const char* name) { return GameObject::Find(name) != nullptr; };  // active ones only
  EXPECT_TRUE(shown("Lobby"));
  EXPECT_FALSE(shown("MainMenu"));
  GameNetworkManager* manager = GameNetworkManager::Singleton();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->masterAddress, "10.0.0.2");
  EXPECT_EQ(manager->masterPort, 6000);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Info, "Connecting to 10.0.0.2:6000 from the room browser"));
  EXPECT_EQ(NetworkClient::Instance().nickname(), "Ann");  // the saved name goes online
  // A reconnect from the address dialog offers the same server.
  auto dialogs = runtime.scenes().FindObjectsOfType<UIEnterNetworkAddress>(true);
  // The size is asserted first, as the next lines index the list.
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->inputAddress->text(), "10.0.0.2");
  EXPECT_EQ(dialogs[0]->inputPort->text(), "6000");

  // Only the first menu: after a match the menu opens on the main menu again.
  runtime.scenes().LoadScene(kMenuSceneName);
  runtime.Frames(2, 1.0f / 60);
  EXPECT_TRUE(shown("MainMenu"));
  EXPECT_FALSE(shown("Lobby"));
}

TEST_F(GameScenesTest, AMapOpensAfterTheMenuAndEscapeLeadsBack) {
  RegisterGameScenes(LoadGameContent(ResolveContentFolder({})));
  // An unknown map is refused by the return value, and the logged error helps the user by listing
  // maps that do exist.
  EXPECT_FALSE(OpenMapAfterMenu("NoSuchMap"));
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "MapFoundry"));  // the known maps are named

  ASSERT_TRUE(OpenMapAfterMenu("MapMeadow"));
  // Half a second of frames leaves room for both steps, first the menu and then the map.
  runtime.Frames(30, 1.0f / 60);
  EXPECT_EQ(runtime.scenes().activeScene().name(), FindMap("MapMeadow")->scene.SceneName());
  EXPECT_NE(GameObject::Find("MatchSession"), nullptr);
  EXPECT_NE(BaseNetworkGameCharacter::Local(), nullptr);
  EXPECT_TRUE(NetworkClient::Instance().offlineMode());
  EXPECT_NE(GameInstance::Singleton(), nullptr);  // brought up by the menu first

  // Injected as a key press, so leaving takes the same path as a player's Escape.
  PhysicalInput::Current().InjectKey(KeyCode::Escape, true);
  runtime.Frames(2, 1.0f / 60);
  EXPECT_EQ(runtime.scenes().activeScene().name(), kMenuSceneName);
  EXPECT_EQ(GameObject::Find("MatchSession"), nullptr);
  EXPECT_FALSE(NetworkClient::Instance().inRoom());  // the offline room closed with practice
  EXPECT_FALSE(NetworkClient::Instance().offlineMode());
}

TEST_F(GameScenesTest, PracticeFromTheMenuPlaysAnOfflineMatchWithTheRulesBotsAndEndsInTheMenu) {
  RegisterGameScenes(LoadGameContent(ResolveContentFolder({})));
  runtime.scenes().LoadScene(kMenuSceneName);
  runtime.Frames(2, 1.0f / 60);
  // The menu brings the rules to their defaults; the practice takes the rule's values as they are.
  auto* rule = dynamic_cast<BaseDeathMatchNetworkGameRule*>(ChooseMatchRule(""));
  ASSERT_NE(rule, nullptr);
  rule->botCount = 2;
  rule->matchTime = 2;
  rule->endMatchCountDown = 1;

  MatchSession* session = PlayPracticeMatch("");
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(PlayPracticeMatch(""), session);  // a second click joins the running match
  // One second of frames falls inside the two-second match, so the room and its characters can
  // still be inspected.
  runtime.Frames(60, 1.0f / 60);
  MapData* map = ChooseMatchMap("");
  EXPECT_EQ(runtime.scenes().activeScene().name(), map->scene.SceneName());
  EXPECT_TRUE(NetworkClient::Instance().inRoom());
  std::size_t bots = 0, players = 0;
  // The conditional picks one of the two counters and the increment applies to that one.
  for (auto* c : runtime.scenes().FindObjectsOfType<BaseNetworkGameCharacter>()) ++(c->IsBot() ? bots : players);
  EXPECT_EQ(bots, 2u);
  EXPECT_EQ(players, 1u);

  // Two seconds of match, one of countdown, then the way back.
  runtime.Frames(4 * 60, 1.0f / 60);
  EXPECT_EQ(runtime.scenes().activeScene().name(), kMenuSceneName);
  EXPECT_EQ(GameObject::Find("MatchSession"), nullptr);
  EXPECT_FALSE(NetworkClient::Instance().inRoom());
  EXPECT_FALSE(runtime.quitRequested());  // practice does not end the program
}

}  // namespace
}  // namespace gb
