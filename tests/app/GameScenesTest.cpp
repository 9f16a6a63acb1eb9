#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/GameContent.h"
#include "app/GameScenes.h"
#include "catalogue/GameInstance.h"
#include "input/InputSettingManager.h"
#include "monetization/MonetizationManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

struct GameScenesTest : ::testing::Test {
  fs::path profile = fs::temp_directory_path() / ("gb-scenes-" + std::to_string(::getpid()));
  Runtime runtime{RuntimeOptions{.seed = 3, .profileDir = profile}};
  Runtime::Scope scope{runtime};

  void SetUp() override { runtime.log().setEcho(false); }
  void TearDown() override { fs::remove_all(profile); }
};

TEST_F(GameScenesTest, MenuSceneBringsUpTheProcessWideObjectsOnce) {
  GameContent content = LoadGameContent(ResolveContentFolder({}));
  RegisterGameScenes(content);
  runtime.scenes().LoadScene(kMenuSceneName);
  runtime.Frames(2, 1.0f / 60);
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
  EXPECT_EQ(runtime.scenes().FindObjectsOfType<MonetizationManager>().size(), 1u);
}

}  // namespace
}  // namespace gb
