/*
 * Checks a WorldLabel against a real Camera by running frames of a seeded Runtime and reading the
 * Text it shows. Each test moves, deactivates or destroys the player between frames, and a frame
 * has to run before the label is read again.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldLabel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScreen.h"

namespace gb {
namespace {

struct WorldLabelTest : ::testing::Test {
  Runtime runtime{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{runtime};
  Camera* camera = nullptr;
  GameObject* player = nullptr;

  void SetUp() override {
    UiScreen::SetSize(1280, 720);
    GameObject* rig = GameObject::Create("Camera");
    rig->setTag("MainCamera");
    camera = rig->AddComponent<Camera>();
    // From (0, 8, -8) towards the origin the camera looks forward and down at 45 degrees, so the
    // player at (1, 0, 2) starts in front of it.
    rig->transform()->setPosition({0, 8, -8});
    rig->transform()->LookAt({0, 0, 0});
    player = GameObject::Create("Player");
    player->transform()->setPosition({1, 0, 2});
    player->AddComponentWith<WorldLabel>([](WorldLabel& l) { l.text = "Ada"; });
  }
};

TEST_F(WorldLabelTest, FollowsTheProjectionOfItsPointAndItsText) {
  runtime.Frame(1.0f / 60);
  WorldLabel* world = player->GetComponent<WorldLabel>();
  Text* label = world->label();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Ada");
  EXPECT_TRUE(label->gameObject()->activeInHierarchy());
  Vec3 expected = camera->WorldToScreenPoint(Vec3(1, 0, 2) + world->offset);
  EXPECT_NEAR(label->transform()->position().x, expected.x, 0.01f);
  EXPECT_NEAR(label->transform()->position().y, expected.y, 0.01f);

  // Position and text change together, so one frame must bring both up to date.
  player->transform()->setPosition({-3, 0, 0});
  world->text = "Ada (3)";
  runtime.Frame(1.0f / 60);
  expected = camera->WorldToScreenPoint(Vec3(-3, 0, 0) + world->offset);
  EXPECT_NEAR(label->transform()->position().x, expected.x, 0.01f);
  EXPECT_EQ(label->text(), "Ada (3)");
}

TEST_F(WorldLabelTest, HidesBehindTheCameraAndGoesWithItsObject) {
  runtime.Frame(1.0f / 60);
  // The Ref outlives its target and tests false once that is destroyed, which a raw pointer could
  // not show.
  Ref<Text> label(player->GetComponent<WorldLabel>()->label());
  player->transform()->setPosition({0, 8, -20});  // behind the camera
  runtime.Frame(1.0f / 60);
  EXPECT_FALSE(label->gameObject()->activeInHierarchy());
  // Switching the player off and on must not lose the label or leave it hidden.
  player->SetActive(false);
  player->SetActive(true);
  player->transform()->setPosition({0, 0, 0});
  runtime.Frame(1.0f / 60);
  EXPECT_TRUE(label->gameObject()->activeInHierarchy());
  Destroy(player);
  runtime.Frames(2, 1.0f / 60);
  EXPECT_FALSE(label);
}

}  // namespace
}  // namespace gb
