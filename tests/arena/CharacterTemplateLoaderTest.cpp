/*
 * Checks that LoadCharacterTemplates turns the JSON entries under a content root into registered
 * templates, and that it refuses faulty ones. One test writes an entry, loads it and instantiates
 * the result by name to compare components with the JSON values. Another feeds in entries that
 * each break a rule, and the last loads the project's own content folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "arena/CharacterEntity.h"
#include "arena/CharacterTemplateLoader.h"
#include "platform/content/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/WorldLabel.h"
#include "tests/net/ContentFixture.h"

namespace gb::test {
namespace {

class CharacterTemplateLoaderTest : public ::testing::Test {
 protected:
  CharacterTemplateLoaderTest() { rt.log().setEcho(false); }
  Runtime rt{RuntimeOptions{.seed = 2}};
  Runtime::Scope scope{rt};
  ContentFixture content;
};

TEST_F(CharacterTemplateLoaderTest, AnEntryBecomesATemplateOfANetworkedCharacter) {
  // The sizes satisfy the rule that the height is at least twice the radius: 1.5 against 2 * 0.4 =
  // 0.8.
  content.Write("characters/a.json", R"({"characters": [
    {"name": "Hero", "radius": 0.4, "height": 1.5, "nameHeight": 2, "invincibleSize": 2,
     "invincibleColor": [0.1, 0.2, 0.3, 0.4]}]})");
  std::vector<CharacterTemplate> loaded = LoadCharacterTemplates(content.root());
  ASSERT_EQ(loaded.size(), 1u);
  ASSERT_TRUE(Templates::Has("Hero"));

  GameObject* hero = Templates::Instantiate("Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_NE(hero->GetComponent<NetworkView>(), nullptr);
  EXPECT_NE(hero->GetComponent<NetworkTransformSync>(), nullptr);
  ASSERT_NE(hero->GetComponent<Rigidbody>(), nullptr);
  EXPECT_TRUE(hero->GetComponent<Rigidbody>()->freezeRotation());
  ASSERT_NE(hero->GetComponent<CapsuleCollider>(), nullptr);
  EXPECT_FLOAT_EQ(hero->GetComponent<CapsuleCollider>()->radius(), 0.4f);
  EXPECT_FLOAT_EQ(hero->GetComponent<CapsuleCollider>()->height(), 1.5f);
  auto* character = hero->GetComponent<CharacterEntity>();
  ASSERT_NE(character, nullptr);
  ASSERT_NE(character->nameText.get(), nullptr);
  // The single nameHeight number becomes the upward part of the label's offset.
  EXPECT_EQ(character->nameText->offset, Vec3(0, 2, 0));
  GameObject* bubble = character->invincibleEffect.get();
  ASSERT_NE(bubble, nullptr);
  // The invincibility bubble is built with the character but has to start hidden.
  EXPECT_FALSE(bubble->activeSelf());
  EXPECT_EQ(bubble->GetComponent<Shape>()->color, Vec4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(hero->layer(), 8);  // the character layer
}

TEST_F(CharacterTemplateLoaderTest, BadEntriesAreRefusedNamingTheFileAndEntry) {
  struct Case {
    const char* json;
    // Text that the error has to contain, besides the file name.
    const char* problem;
  };
  // Each row is meant to fail for one reason. In the second, twice the radius is 0.6, more than
  // the height of 0.4; the fifth shows that an unknown key is an error and is not skipped.
  for (const Case& k : std::vector<Case>{
           {R"({"characters": [{"radius": 0.3}]})", "name"},
           {R"({"characters": [{"name": "X", "height": 0.4, "radius": 0.3}]})", "twice the radius"},
           {R"({"characters": [{"name": "X", "mass": 0}]})", "mass"},
           {R"({"characters": [{"name": "X", "invincibleColor": [1, 1, 1]}]})", "invincibleColor"},
           {R"({"characters": [{"name": "X", "colour": 1}]})", "colour"},
           {R"({"characters": [{"name": "X"}, {"name": "X"}]})", "already taken"},
       }) {
    SCOPED_TRACE(k.json);
    // A fresh folder for each case keeps the bad file of one row out of the next load.
    ContentFixture folder;
    folder.Write("characters/bad.json", k.json);
    EXPECT_CONTENT_ERROR(LoadCharacterTemplates(folder.root()), "bad.json", k.problem);
  }
}

TEST_F(CharacterTemplateLoaderTest, TheShippedContentHasThePlayersCharacter) {
  // This reads the real content directory of the source tree, so renaming the entry "Character"
  // there makes the test fail.
  LoadCharacterTemplates(std::filesystem::path(GB_SOURCE_DIR) / "content");
  EXPECT_TRUE(Templates::Has("Character"));
}

}  // namespace
}  // namespace gb::test
