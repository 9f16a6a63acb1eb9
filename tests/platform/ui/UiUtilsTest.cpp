/*
 * Exercises two UI helpers: a query for whether an input field has focus, and a function that
 * moves an element under a parent and stretches it to fill that parent. The focus query works on a
 * collection of fields made earlier, so the tests change what is active or which scene is loaded
 * between queries and check that the answer still holds.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiUtils.h"

namespace gb {
namespace {

class UiUtilsTest : public ::testing::Test {
 protected:
  Runtime rt{RuntimeOptions{.seed = 7}};
  // Declared after the runtime it refers to, so it is destroyed first.
  Runtime::Scope scope{rt};
};

// Without a parent the object is created with no parent transform.
InputField* CreateInputField(const std::string& name, Transform* parent = nullptr) {
  GameObject* object = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
  object->AddComponent<RectTransform>();
  return object->AddComponent<InputField>();
}

TEST_F(UiUtilsTest, FocusIsFoundAmongFieldsThatWereInactiveWhenCollected) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  InputField* visible = CreateInputField("Name", canvas->transform());
  GameObject* hiddenPanel = GameObject::Create("Hidden", canvas->transform());
  InputField* hidden = CreateInputField("Password", hiddenPanel->transform());
  hiddenPanel->SetActive(false);

  // This first query collects the fields, so the panel has to be hidden before it.
  EXPECT_FALSE(UiUtils::IsFocusInputField());

  visible->ActivateInputField();
  ASSERT_TRUE(visible->isFocused());
  EXPECT_TRUE(UiUtils::IsFocusInputField());
  visible->DeactivateInputField();
  EXPECT_FALSE(UiUtils::IsFocusInputField());

  hiddenPanel->SetActive(true);
  // The scene has not changed since the first query. If that collection had skipped inactive
  // fields, this focus would go unnoticed.
  hidden->ActivateInputField();
  ASSERT_TRUE(hidden->isFocused());
  EXPECT_TRUE(UiUtils::IsFocusInputField());
}

TEST_F(UiUtilsTest, FieldsAreCollectedAgainAfterTheActiveSceneChanges) {
  InputField* next = nullptr;
  // The callback fills in the outer variable when the scene is built, so the pointer may be used
  // only after the load.
  rt.scenes().Register("Next", [&](Scene&) { next = CreateInputField("Chat"); });
  CreateInputField("Name");
  EXPECT_FALSE(UiUtils::IsFocusInputField());  // collects the first scene's field

  rt.scenes().LoadScene("Next");
  // Runs a frame before the new field is used; the ASSERT stops the test if the scene was not
  // built.
  rt.Frame(0.02f);
  ASSERT_NE(next, nullptr);
  next->ActivateInputField();
  ASSERT_TRUE(next->isFocused());
  // A collection left from the first scene would not contain this field, so the query has to
  // gather the fields again.
  EXPECT_TRUE(UiUtils::IsFocusInputField());
}

TEST_F(UiUtilsTest, SetAndStretchToParentSizeCoversExactlyTheParent) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto* panel = GameObject::Create("Panel", canvas->transform())->AddComponent<RectTransform>();
  panel->SetLayout({0, 0}, {0, 0}, {0, 0}, {100, 50}, {300, 200});
  auto* item = GameObject::Create("Item", canvas->transform())->AddComponent<RectTransform>();
  // The item starts beside the panel with different anchors, pivot, position and scale, so the
  // checks below cannot pass on leftover values.
  item->SetLayout({1, 1}, {1, 1}, {0, 1}, {-40, -30}, {20, 20});
  item->transform()->setLocalScale({2, 3, 1});

  UiUtils::SetAndStretchToParentSize(item, panel);

  EXPECT_EQ(item->transform()->parent(), panel->transform());
  // The scale matters here: left at 2 by 3, the item would be larger than the panel even with
  // matching anchors.
  EXPECT_EQ(item->worldRect(), panel->worldRect());
  EXPECT_EQ(item->anchorMin(), Vec2(0, 0));
  EXPECT_EQ(item->anchorMax(), Vec2(1, 1));
  EXPECT_EQ(item->pivot(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(item->anchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(item->transform()->localScale(), Vec3(1, 1, 1));
}

}  // namespace
}  // namespace gb
