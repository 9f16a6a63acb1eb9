/*
 * Loads small JSON model catalogues and checks what comes out: templates that can be instantiated,
 * or a content error that says where the fault lies. Each test writes its JSON under
 * catalogue/models in a temporary content folder and hands the folder's root to LoadModels, which
 * registers one template per entry and returns their names. The templates are then used through
 * Templates::Instantiate, or by name through the dressing calls of CharacterModel. All of it needs
 * an open runtime scope, which the fixture holds for the whole test.
 */
#include "arena/ModelLoader.h"

#include <gtest/gtest.h>

#include "arena/CharacterModel.h"
#include "arena/WeaponDamageLaunchTransform.h"
#include "platform/content/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/model/Animator.h"
#include "platform/model/Shape.h"
#include "tests/net/ContentFixture.h"

namespace gb {
namespace {

// Container paths start below the model's root and separate nodes with a slash. ArmL serves as
// both left hand and shield, and the custom list holds a node and its own parent, so a node may be
// named more than once and need not be a leaf. HatTest has no nodes: its shape sits on the root
// object itself.
const char* kModels = R"({"models": [
  {"name": "BodyTest", "character": {"head": "Torso/Neck", "rightHand": "Torso/ArmR", "leftHand": "Torso/ArmL",
                                     "shield": "Torso/ArmL", "custom": ["Torso/Back", "Torso"]},
   "nodes": [
     {"name": "Torso", "position": [0, 0.6, 0], "shape": {"kind": "capsule", "size": [0.5, 0.8, 0.5], "color": [0.9, 0.2, 0.2]},
      "children": [
        {"name": "Neck", "position": [0, 0.5, 0]},
        {"name": "ArmR", "position": [0.35, 0, 0], "rotation": [0, 0, 90]},
        {"name": "ArmL", "position": [-0.35, 0, 0]},
        {"name": "Back", "position": [0, 0, -0.3]}]}]},
  {"name": "HatTest", "shape": {"kind": "cylinder", "size": [0.6, 0.2, 0.6], "offset": [0, 0.1, 0], "color": [0.1, 0.1, 0.8, 0.5], "castShadow": false}},
  {"name": "WandTest", "damageLaunch": "Tip", "nodes": [{"name": "Tip", "position": [0, 0.4, 0]}]}
]})";

class ModelLoaderTest : public ::testing::Test {
 protected:
  // Declared before the scope, which refers to it: members are built in this order and destroyed
  // in reverse, so the scope closes while the runtime still exists.
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  test::ContentFixture content;
};

TEST_F(ModelLoaderTest, RegistersABodyTemplateWiredToItsContainers) {
  content.Write("catalogue/models/test.json", kModels);
  EXPECT_EQ(LoadModels(content.root()), (std::vector<std::string>{"BodyTest", "HatTest", "WandTest"}));

  GameObject* body = Templates::Instantiate("BodyTest", {3, 0, 4});
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->name(), "BodyTest");
  EXPECT_EQ(body->transform()->position(), Vec3(3, 0, 4));
  auto* model = body->GetComponent<CharacterModel>();
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model->TempAnimator(), nullptr);
  Transform* torso = body->transform()->Find("Torso");
  ASSERT_NE(torso, nullptr);
  // Containers are compared by address with nodes found under this very instance, so wiring that
  // led to nodes of another copy would fail.
  EXPECT_EQ(model->headContainer.get(), torso->Find("Neck"));
  EXPECT_EQ(model->rightHandContainer.get(), torso->Find("ArmR"));
  EXPECT_EQ(model->shieldContainer.get(), torso->Find("ArmL"));
  // Must stop the test on a wrong size, since the next lines index both elements. Their order is
  // that of the JSON list.
  ASSERT_EQ(model->customContainers.size(), 2u);
  EXPECT_EQ(model->customContainers[0].get(), torso->Find("Back"));
  EXPECT_EQ(model->customContainers[1].get(), torso);
  // Rotations in the JSON are degrees: [0, 0, 90] reads back as a z angle of 90, with a little
  // room for float rounding.
  EXPECT_NEAR(torso->Find("ArmR")->localEulerAngles().z, 90, 1e-3);

  auto* torsoShape = torso->gameObject()->GetComponent<Shape>();
  ASSERT_NE(torsoShape, nullptr);
  EXPECT_EQ(torsoShape->kind, Shape::Kind::Capsule);
  EXPECT_EQ(torsoShape->size, Vec3(0.5f, 0.8f, 0.5f));

  // Each instantiation is a separate copy, and the dressing works on loaded models.
  GameObject* other = Templates::Instantiate("BodyTest");
  EXPECT_NE(other->GetComponent<CharacterModel>(), model);
  model->SetHeadModel("HatTest");
  ASSERT_NE(model->headModel(), nullptr);
  auto* hat = model->headModel()->GetComponent<Shape>();
  ASSERT_NE(hat, nullptr);
  EXPECT_EQ(hat->kind, Shape::Kind::Cylinder);
  // The fourth colour number is the alpha, here 0.5; the torso's colour gives just three numbers.
  EXPECT_FLOAT_EQ(hat->color.a, 0.5f);
  EXPECT_FALSE(hat->castShadow);
  EXPECT_EQ(hat->offset, Vec3(0, 0.1f, 0));
  model->SetWeaponModel("WandTest", "", "");
  Transform* launch = nullptr;
  // The wand's "damageLaunch" names its node Tip, and the character has to hand back that node.
  // The assertion guards the next line, as launch is still null if the call fails.
  ASSERT_TRUE(model->TryGetDamageLaunchTransform(false, launch));
  EXPECT_EQ(launch->name(), "Tip");
}

// Each row is one entry with a single fault. The error must name the file, the entry and the
// detail in the row's fragment, and the refused entry must leave no template behind.
TEST_F(ModelLoaderTest, BadModelsAreRefusedNamingFileAndModel) {
  struct Case {
    const char* label;
    const char* model;
    const char* fragment;
  };
  // Node names in the fragments keep their quotes because a bare B would already match the entry
  // name Bad. In the custom container row A exists and B does not, so the error has to single out
  // B.
  const Case cases[] = {
      {"unknown shape", R"({"name": "Bad", "shape": {"kind": "cone"}})", "cone"},
      {"missing container", R"({"name": "Bad", "character": {"head": "Neck"}})", "Neck"},
      {"missing custom container", R"({"name": "Bad", "nodes": [{"name": "A"}], "character": {"custom": ["A", "B"]}})",
       "\"B\""},
      {"missing launch point", R"({"name": "Bad", "damageLaunch": "Tip"})", "Tip"},
      {"twin children", R"({"name": "Bad", "nodes": [{"name": "A"}, {"name": "A"}]})", "\"A\""},
      {"slash in a node name", R"({"name": "Bad", "nodes": [{"name": "A/B"}]})", "A/B"},
      {"short vector", R"({"name": "Bad", "nodes": [{"name": "A", "position": [1, 2]}]})", "position"},
      {"misspelt node field", R"({"name": "Bad", "nodes": [{"name": "A", "postion": [0, 1, 0]}]})", "postion"},
      {"misspelt container", R"({"name": "Bad", "nodes": [{"name": "A"}], "character": {"haed": "A"}})", "haed"},
      {"bright colour", R"({"name": "Bad", "shape": {"kind": "box", "color": [1, 2, 0]}})", "color"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::ContentFixture folder;
    folder.Write("catalogue/models/bad.json", std::string(R"({"models": [)") + c.model + "]}");
    EXPECT_CONTENT_ERROR(LoadModels(folder.root()), "bad.json", "entry \"Bad", c.fragment);
    // Every row uses the name Bad, so a template left over from one row would also make the next
    // row fail for the wrong reason, as a name already taken.
    EXPECT_FALSE(Templates::Has("Bad"));
  }

  test::ContentFixture broken;
  // The text breaks off inside the array, so there is no entry to name and the error is expected
  // to give just the file and the JSON failure.
  broken.Write("catalogue/models/broken.json", "{\"models\": [");
  EXPECT_CONTENT_ERROR(LoadModels(broken.root()), "broken.json", "not valid JSON");
}

TEST_F(ModelLoaderTest, ATakenTemplateNameIsRefused) {
  // Takes the name from code before the load. HatTest is the second entry of the file, so the
  // clash must be found even though the entry before it is fine.
  Templates::Register("HatTest", [] { return GameObject::Create("Other"); });
  content.Write("catalogue/models/test.json", kModels);
  EXPECT_CONTENT_ERROR(LoadModels(content.root()), "test.json", "HatTest", "already taken");
}

}  // namespace
}  // namespace gb
