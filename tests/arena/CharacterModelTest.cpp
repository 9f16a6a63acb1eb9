/*
 * Checks how CharacterModel hangs template copies on the container transforms of a body and takes
 * them off again. The fixture registers small templates in a scoped Runtime and builds a body
 * whose containers are child nodes; the tests then swap models by template name and compare
 * parents, names and child counts. Where the fate of a replaced or cleared copy matters, a test
 * keeps a Ref to it, runs one Frame and then expects the Ref to read null. Weapons, the animator
 * lookup and the static AddModel are covered on the same body.
 */
#include "arena/CharacterModel.h"

#include <gtest/gtest.h>

#include "arena/WeaponDamageLaunchTransform.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/model/Animator.h"

namespace gb {
namespace {

// A body with head, hand, shield and two custom containers, and small attachable models whose
// roots are deliberately placed, turned and scaled so that AddModel's reset shows.
class CharacterModelTest : public ::testing::Test {
 protected:
  CharacterModelTest() {
    // Turning echo off does not stop recording: the unknown-name test still finds its error
    // through Contains.
    rt.log().setEcho(false);
    for (const char* name : {"HatA", "HatB", "Cape", "Belt", "Shield"}) {
      // The name is captured by value because the factory can run long after the loop variable is
      // gone.
      Templates::Register(name, [name] {
        auto* o = GameObject::Create(name);
        o->transform()->setLocalPosition({5, 5, 5});
        o->transform()->setLocalEulerAngles({0, 45, 0});
        o->transform()->setLocalScale({2, 2, 2});
        // Starting inactive means the activeSelf check in ExpectAttachedAtOrigin passes only if
        // attaching switches the copy on.
        o->SetActive(false);
        return o;
      });
    }
    Templates::Register("Sword", [] {
      auto* o = GameObject::Create("Sword");
      auto* tip = GameObject::Create("Tip", o->transform());
      // The launch marker points at the sword's own Tip child. Stick is registered without a
      // marker, so the weapon test has one hand that finds a launch point and one that does not.
      o->AddComponentWith<WeaponDamageLaunchTransform>(
          [tip](WeaponDamageLaunchTransform& w) { w.damageLaunchTransform = tip->transform(); });
      return o;
    });
    Templates::Register("Stick", [] { return GameObject::Create("Stick"); });

    body = GameObject::Create("Body");
    auto node = [&](const char* name) { return GameObject::Create(name, body->transform())->transform(); };
    Transform* head = node("Head");
    Transform* right = node("RightHand");
    Transform* left = node("LeftHand");
    Transform* shield = node("ShieldArm");
    Transform* back = node("Back");
    Transform* waist = node("Waist");
    animator = body->AddComponent<Animator>();
    model = body->AddComponentWith<CharacterModel>([&](CharacterModel& m) {
      m.headContainer = head;
      m.rightHandContainer = right;
      m.leftHandContainer = left;
      m.shieldContainer = shield;
      // A custom position is an index into this list, so 0 is Back and 1 is Waist.
      m.customContainers = {back, waist};
    });
  }

  static void ExpectAttachedAtOrigin(GameObject* copy, Transform* parent) {
    // A failed ASSERT leaves only this helper and the calling test carries on; its use here is to
    // keep the lines below from dereferencing null.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), parent);
    EXPECT_EQ(copy->transform()->localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(copy->transform()->localScale(), Vec3(1, 1, 1));
    // The angle is computed in floating point from the quaternion, so it gets a tolerance where
    // position and scale are compared exactly.
    EXPECT_NEAR(glm::angle(copy->transform()->localRotation()), 0.0f, 1e-5f);
    EXPECT_TRUE(copy->activeSelf());
  }

  // Member order matters: the runtime and its scope exist before the constructor body creates
  // objects, and the scope is destroyed before the runtime it refers to.
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  GameObject* body = nullptr;
  Animator* animator = nullptr;
  CharacterModel* model = nullptr;
};

TEST_F(CharacterModelTest, HeadModelIsReplacedAndCanBeRemoved) {
  model->SetHeadModel("HatA");
  // The Ref is taken before the swap because it reads null once its object is destroyed, which a
  // raw pointer could not show.
  Ref<GameObject> first(model->headModel());
  ExpectAttachedAtOrigin(first.get(), model->headContainer.get());
  EXPECT_EQ(first->name(), "HatA");

  model->SetHeadModel("HatB");
  ExpectAttachedAtOrigin(model->headModel(), model->headContainer.get());
  EXPECT_EQ(model->headModel()->name(), "HatB");
  rt.Frame(0.02f);
  EXPECT_EQ(first.get(), nullptr);  // the earlier head is destroyed

  Ref<GameObject> second(model->headModel());
  model->SetHeadModel("");
  EXPECT_EQ(model->headModel(), nullptr);
  rt.Frame(0.02f);
  EXPECT_EQ(second.get(), nullptr);
  EXPECT_EQ(model->headContainer->childCount(), 0);
}

TEST_F(CharacterModelTest, CustomModelsGoToTheirPositionAndLaterPiecesReplace) {
  model->SetCustomModel(0, "Cape");
  model->SetCustomModel(1, "Belt");
  ExpectAttachedAtOrigin(model->customModel(0), model->customContainers[0].get());
  ExpectAttachedAtOrigin(model->customModel(1), model->customContainers[1].get());

  Ref<GameObject> cape(model->customModel(0));
  model->SetCustomModel(0, "Belt");
  // Belt is now worn at positions 0 and 1 together: one template can serve several positions, each
  // with its own copy.
  EXPECT_EQ(model->customModel(0)->name(), "Belt");
  rt.Frame(0.02f);
  EXPECT_EQ(cape.get(), nullptr);
  // One child means the Cape has left the hierarchy too, not just the model's own record.
  EXPECT_EQ(model->customContainers[0]->childCount(), 1);

  model->SetCustomModel(1, "");  // none empties the position
  EXPECT_EQ(model->customModel(1), nullptr);
}

TEST_F(CharacterModelTest, PositionsWithoutAContainerAttachNothing) {
  // With two containers the valid positions are 0 and 1, so 2 and 3 lie past the end and -1 before
  // the start.
  for (int position : {2, 3, -1}) {
    model->SetCustomModel(position, "Cape");
    EXPECT_EQ(model->customModel(position), nullptr) << position;
  }
  EXPECT_EQ(model->customContainers[0]->childCount(), 0);
  EXPECT_EQ(model->customContainers[1]->childCount(), 0);
  EXPECT_EQ(GameObject::Find("Cape"), nullptr);  // no copy was made anywhere
}

TEST_F(CharacterModelTest, ClearCustomModelsDestroysEveryPiece) {
  model->SetCustomModel(0, "Cape");
  model->SetCustomModel(1, "Belt");
  Ref<GameObject> a(model->customModel(0));
  Ref<GameObject> b(model->customModel(1));
  model->ClearCustomModels();
  EXPECT_EQ(model->customModel(0), nullptr);
  EXPECT_EQ(model->customModel(1), nullptr);
  rt.Frame(0.02f);
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.get(), nullptr);
}

TEST_F(CharacterModelTest, ContainerMapIsRebuiltWhenContainersAreAdded) {
  EXPECT_EQ(model->CustomModelContainers().size(), 2u);
  // Position 2 is tried while only two containers exist, so a later success can come only from a
  // map that took in the new one.
  model->SetCustomModel(2, "Cape");
  EXPECT_EQ(model->customModel(2), nullptr);
  Transform* hat = GameObject::Create("HatRim", body->transform())->transform();
  // The public list is changed directly and nothing tells the model, so CustomModelContainers has
  // to notice the change by itself.
  model->customContainers.push_back(hat);
  const auto& containers = model->CustomModelContainers();
  ASSERT_EQ(containers.size(), 3u);
  EXPECT_EQ(containers.at(2).get(), hat);
  model->SetCustomModel(2, "Cape");
  ExpectAttachedAtOrigin(model->customModel(2), hat);
}

TEST_F(CharacterModelTest, WeaponModelsFindTheirLaunchPoints) {
  model->SetWeaponModel("Sword", "Stick", "Shield");
  ASSERT_EQ(model->weaponModels().size(), 3u);
  ExpectAttachedAtOrigin(model->weaponModels()[0].get(), model->rightHandContainer.get());
  ExpectAttachedAtOrigin(model->weaponModels()[1].get(), model->leftHandContainer.get());
  ExpectAttachedAtOrigin(model->weaponModels()[2].get(), model->shieldContainer.get());

  Transform* launch = nullptr;
  // The flag picks the hand: false asks for the right one, true for the left.
  ASSERT_TRUE(model->TryGetDamageLaunchTransform(false, launch));
  EXPECT_EQ(launch->name(), "Tip");
  EXPECT_EQ(launch->parent(), model->weaponModels()[0]->transform());
  EXPECT_FALSE(model->TryGetDamageLaunchTransform(true, launch));  // the stick has no marker
  // A failed lookup also clears the output; launch still held Tip from the call before.
  EXPECT_EQ(launch, nullptr);

  Ref<GameObject> sword(model->weaponModels()[0]);
  // Empty names add no entry, so the left-hand sword is now the only element, at index 0. An index
  // in weaponModels therefore does not tell which hand holds the weapon.
  model->SetWeaponModel("", "Sword", "");
  ASSERT_EQ(model->weaponModels().size(), 1u);
  EXPECT_FALSE(model->TryGetDamageLaunchTransform(false, launch));
  EXPECT_TRUE(model->TryGetDamageLaunchTransform(true, launch));
  rt.Frame(0.02f);
  EXPECT_EQ(sword.get(), nullptr);
}

TEST_F(CharacterModelTest, AnimatorIsTheBodysRootAnimator) {
  EXPECT_EQ(model->TempAnimator(), animator);
  auto* plain = GameObject::Create("Plain");
  auto* bare = plain->AddComponent<CharacterModel>();
  // This empty answer must not be remembered, or the Animator added next would stay unseen.
  EXPECT_EQ(bare->TempAnimator(), nullptr);
  auto* late = plain->AddComponent<Animator>();
  EXPECT_EQ(bare->TempAnimator(), late);  // found on the first use that has one
}

TEST_F(CharacterModelTest, AddModelHandlesNoneUnknownAndLists) {
  std::vector<Ref<GameObject>> list;
  EXPECT_EQ(CharacterModel::AddModel("", body->transform(), &list), nullptr);
  EXPECT_EQ(CharacterModel::AddModel("NoSuchModel", body->transform(), &list), nullptr);
  EXPECT_TRUE(rt.log().Contains(LogLevel::Error, "NoSuchModel"));
  // Neither the empty name nor the unknown one may leave a null entry in the list.
  EXPECT_TRUE(list.empty());
  GameObject* copy = CharacterModel::AddModel("Cape", body->transform(), &list);
  ExpectAttachedAtOrigin(copy, body->transform());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].get(), copy);
}

}  // namespace
}  // namespace gb
