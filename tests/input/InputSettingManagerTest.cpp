/*
 * Checks that a list of name and key pairs becomes one key set per name, and that the manager
 * holding it is the singleton.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "input/InputSettingManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace gb {
namespace {

using Bindings = std::map<std::string, std::set<KeyCode>>;

// The list is moved in by the configure callback, so it is set before the caller gets the manager
// back.
InputSettingManager* AddManager(GameObject* object, std::vector<InputSetting> settings) {
  return object->AddComponentWith<InputSettingManager>(
      [&](InputSettingManager& m) { m.settings = std::move(settings); });
}

struct InputSettingManagerTest : ::testing::Test {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  void SetUp() override { rt.log().setEcho(false); }
};

// Four entries go in and Fire1 with B appears twice, so Fire1 ends with B and N, and Jump with J.
TEST_F(InputSettingManagerTest, BuildsTheBindingsByNameWithoutDuplicates) {
  auto* manager = AddManager(GameObject::Create("settings"), {
                                                                 {"Fire1", KeyCode::B},
                                                                 {"Jump", KeyCode::J},
                                                                 {"Fire1", KeyCode::N},
                                                                 {"Fire1", KeyCode::B},
                                                             });
  // Map and set are ordered, so the order of the entries does not matter.
  EXPECT_EQ(manager->Settings(), (Bindings{{"Fire1", {KeyCode::B, KeyCode::N}}, {"Jump", {KeyCode::J}}}));
  EXPECT_EQ(InputSettingManager::Singleton(), manager);
}

}  // namespace
}  // namespace gb
