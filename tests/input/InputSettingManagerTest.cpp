#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "input/InputSettingManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"

namespace gb {
namespace {

using Bindings = std::map<std::string, std::set<KeyCode>>;

InputSettingManager* AddManager(GameObject* object, std::vector<InputSetting> settings) {
  return object->AddComponentWith<InputSettingManager>(
      [&](InputSettingManager& m) { m.settings = std::move(settings); });
}

struct InputSettingManagerTest : ::testing::Test {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  void SetUp() override { rt.log().setEcho(false); }
};

TEST_F(InputSettingManagerTest, BuildsTheBindingsByNameWithoutDuplicates) {
  auto* manager = AddManager(GameObject::Create("settings"), {
                                                                 {"Fire1", KeyCode::B},
                                                                 {"Jump", KeyCode::J},
                                                                 {"Fire1", KeyCode::N},
                                                                 {"Fire1", KeyCode::B},
                                                             });
  EXPECT_EQ(manager->Settings(), (Bindings{{"Fire1", {KeyCode::B, KeyCode::N}}, {"Jump", {KeyCode::J}}}));
  EXPECT_EQ(InputSettingManager::Singleton(), manager);
}

TEST_F(InputSettingManagerTest, FirstManagerSurvivesSceneLoadsAndALaterOneDestroysItsObject) {
  rt.scenes().Register("menu", [](Scene&) {
    GameObject* root = GameObject::Create("second settings");
    GameObject::Create("child", root->transform());
    AddManager(root, {{"Fire1", KeyCode::X}});
  });
  auto* first = AddManager(GameObject::Create("first settings"), {{"Fire1", KeyCode::B}});
  Ref<InputSettingManager> firstRef(first);

  ASSERT_TRUE(rt.scenes().LoadScene("menu"));
  rt.Frame(0.1f);  // the scene is built at the end of this frame
  rt.Frame(0.1f);  // the duplicate's object is destroyed at the end of this one

  ASSERT_TRUE(firstRef);
  EXPECT_EQ(InputSettingManager::Singleton(), first);
  EXPECT_EQ(first->Settings(), (Bindings{{"Fire1", {KeyCode::B}}}));
  EXPECT_EQ(GameObject::Find("second settings"), nullptr);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  EXPECT_NE(GameObject::Find("first settings"), nullptr);
  EXPECT_EQ(rt.scenes().FindObjectsOfType<InputSettingManager>().size(), 1u);
}

TEST_F(InputSettingManagerTest, ManagerBuiltByTheFirstSceneBecomesPersistent) {
  rt.scenes().Register("menu", [](Scene&) { AddManager(GameObject::Create("settings"), {{"Jump", KeyCode::J}}); });
  rt.scenes().Register("arena", [](Scene&) {});
  rt.scenes().LoadScene("menu");
  rt.Frame(0.1f);
  ASSERT_NE(InputSettingManager::Singleton(), nullptr);
  rt.scenes().LoadScene("arena");
  rt.Frame(0.1f);
  ASSERT_NE(InputSettingManager::Singleton(), nullptr);
  EXPECT_EQ(InputSettingManager::Singleton()->gameObject()->scene(), &rt.scenes().persistentScene());
  EXPECT_EQ(InputSettingManager::Singleton()->Settings(), (Bindings{{"Jump", {KeyCode::J}}}));
}

TEST_F(InputSettingManagerTest, ANewManagerTakesOverOnceTheSingletonIsGone) {
  auto* first = AddManager(GameObject::Create("first"), {{"Fire1", KeyCode::B}});
  DestroyImmediate(first->gameObject());
  EXPECT_EQ(InputSettingManager::Singleton(), nullptr);
  auto* second = AddManager(GameObject::Create("second"), {{"Fire1", KeyCode::X}});
  EXPECT_EQ(InputSettingManager::Singleton(), second);
  EXPECT_EQ(second->Settings(), (Bindings{{"Fire1", {KeyCode::X}}}));
}

TEST_F(InputSettingManagerTest, SingletonIsPerRuntime) {
  AddManager(GameObject::Create("settings"), {});
  Runtime other{RuntimeOptions{.seed = 2}};
  Runtime::Scope s{other};
  EXPECT_EQ(InputSettingManager::Singleton(), nullptr);
}

}  // namespace
}  // namespace gb
