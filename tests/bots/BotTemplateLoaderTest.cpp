/*
 * Tests that the bot template in the content folder loads and builds a working bot, and that
 * faulty entries are refused with an error naming the file and the problem.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "bots/BotEntity.h"
#include "bots/BotTemplateLoader.h"
#include "platform/content/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/render/WorldLabel.h"
#include "tests/net/ContentFixture.h"

namespace gb::test {
namespace {

class BotTemplateLoaderTest : public ::testing::Test {
 protected:
  // The scope is declared after the runtime, so it starts on a finished one and ends before it is
  // destroyed. Each test gets its own pair.
  Runtime rt{RuntimeOptions{}};
  Runtime::Scope scope{rt};
};

TEST_F(BotTemplateLoaderTest, TheShippedBotTemplateBuildsABotCharacter) {
  std::vector<CharacterTemplate> loaded = LoadBotTemplates(std::filesystem::path(GB_SOURCE_DIR) / "content");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].name, "Bot");
  // Loading alone must have registered the template, as nothing else here does so before it is
  // instantiated by name.
  GameObject* object = Templates::Instantiate("Bot");
  ASSERT_NE(object, nullptr);
  auto* bot = object->GetComponent<BotEntity>();
  ASSERT_NE(bot, nullptr);
  EXPECT_TRUE(bot->IsBot());
  EXPECT_TRUE(bot->nameText) << "the name label floats over the bot";
}

TEST_F(BotTemplateLoaderTest, BadEntriesAreRefusedNamingFileAndProblem) {
  struct Case {
    const char* json;
    const char* problem;
  };
  // Each case breaks one rule. For the radius, 0.6 needs a height of at least 1.2, and 1 is given.
  for (Case k : {Case{R"({"bots": [{"name": "Bot"}, {"name": "Bot"}]})", "already taken"},
                 Case{R"({"bots": [{"name": "Bot", "speed": 2}]})", "speed"},
                 Case{R"({"bots": [{"name": "Bot", "radius": 0.6, "height": 1}]})", "twice the radius"},
                 Case{R"({"bots": [{"name": ""}]})", "must not be empty"},
                 Case{R"({"robots": []})", "robots"}}) {
    SCOPED_TRACE(k.json);
    ContentFixture folder;
    folder.Write("bots/bad.json", k.json);
    EXPECT_CONTENT_ERROR(LoadBotTemplates(folder.root()), "bad.json", k.problem);
  }
}

}  // namespace
}  // namespace gb::test
