/*
 * Checks that LoadEntityTemplates builds bomb, power-up and effect templates from JSON files and
 * refuses faulty entries. The fixture first registers a Ball template, because entries name their
 * model by template. The main test spreads linked entries over two files, instantiates each by
 * name and compares its components with the JSON, then runs frames to see the effect expire. The
 * second test goes through a table of bad files and looks for the file name and the problem in
 * each error.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "arena/BombEntity.h"
#include "arena/EffectEntity.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/PowerUpEntity.h"
#include "monetization/InGameCurrencySetting.h"
#include "platform/content/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkTransformSync.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleBurst.h"
#include "arena/look/ProceduralAnimation.h"
#include "tests/net/ContentFixture.h"

namespace gb::test {
namespace {

// The loader checks currency ids against this list: "coin" is accepted in the first test, "gold"
// is refused in the second.
const std::vector<InGameCurrencySetting> kCurrencies{{"coin", 0, "Coins", "c"}};

class EntityTemplateLoaderTest : public ::testing::Test {
 protected:
  EntityTemplateLoaderTest() {
    rt.log().setEcho(false);
    // Ball serves twice: as the model that entries refer to, and as a name already in use for the
    // row where an effect is also called Ball.
    Templates::Register("Ball", [] {
      GameObject* o = GameObject::Create("Ball");
      o->AddComponent<Shape>();
      return o;
    });
  }
  Runtime rt{RuntimeOptions{.seed = 2}};
  Runtime::Scope scope{rt};
  ContentFixture content;
};

TEST_F(EntityTemplateLoaderTest, EntriesBecomeBombPowerUpAndEffectTemplates) {
  // The bomb names an effect of a later file: effects load first.
  content.Write("entities/a.json", R"({
    "bombs": [{"name": "Boom", "model": "Ball", "lifeTime": 3, "radius": 0.3, "kickMoveSpeed": 6,
               "canExplodeThroughBricks": true, "explosionEffect": "Fire", "explosionSound": "explosion"}],
    "powerUps": [{"name": "Plus", "model": "Ball", "stats": {"bombRange": 2, "canKickBomb": true},
                  "currencies": [{"id": "coin", "amount": 4}], "powerUpEffect": "Fire"}]})");
  // The burst color has three parts here, each within 0 to 1; the table below shows that a part of
  // 2 is refused.
  content.Write("entities/b.json", R"({"effects": [
    {"name": "Fire", "model": "Ball", "lifeTime": 0.5, "burst": {"count": 3, "startColor": [1, 0, 0]}}]})");
  EntityTemplates loaded = LoadEntityTemplates(content.root(), kCurrencies);
  // One entry of each kind shows that both files were read and their results gathered in a single
  // EntityTemplates.
  ASSERT_EQ(loaded.effects.size(), 1u);
  ASSERT_EQ(loaded.bombs.size(), 1u);
  ASSERT_EQ(loaded.powerUps.size(), 1u);

  GameObject* bomb = Templates::Instantiate("Boom");
  ASSERT_NE(bomb, nullptr);
  auto* entity = bomb->GetComponent<BombEntity>();
  ASSERT_NE(entity, nullptr);
  EXPECT_FLOAT_EQ(entity->lifeTime, 3);
  EXPECT_FLOAT_EQ(entity->radius, 0.3f);
  EXPECT_FLOAT_EQ(entity->kickMoveSpeed, 6);
  EXPECT_TRUE(entity->canExplodeThroughBricks);
  EXPECT_EQ(entity->explosionEffect, "Fire");
  EXPECT_EQ(entity->explosionSound, "explosion");
  EXPECT_NE(bomb->GetComponent<NetworkView>(), nullptr);
  EXPECT_NE(bomb->GetComponent<NetworkTransformSync>(), nullptr);
  ASSERT_NE(bomb->GetComponent<Rigidbody>(), nullptr);
  // The bomb's body is kinematic, so forces and collisions do not push it about.
  EXPECT_TRUE(bomb->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(bomb->layer(), 9);  // the bomb layer
  // The model pulses for the length of the fuse.
  auto* pulse = bomb->GetComponentInChildren<ProceduralAnimation>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->style, ProceduralAnimation::Style::Bomb);
  // The pulse has no setting of its own in the JSON: its 3 seconds come from the bomb's lifeTime,
  // and the two have to stay equal.
  EXPECT_FLOAT_EQ(pulse->fuseSeconds, 3);

  GameObject* plus = Templates::Instantiate("Plus");
  auto* powerUp = plus->GetComponent<PowerUpEntity>();
  ASSERT_NE(powerUp, nullptr);
  EXPECT_EQ(powerUp->stats.bombRange, 2);
  EXPECT_TRUE(powerUp->stats.canKickBomb);
  // The currency comes through as an id with its amount, compared as a whole list so that an extra
  // entry would fail too.
  EXPECT_EQ(powerUp->currencies, (std::vector<InGameCurrency>{{"coin", 4}}));
  EXPECT_EQ(powerUp->powerUpEffect, "Fire");
  // As a trigger the power-up reports contact without blocking movement.
  EXPECT_TRUE(plus->GetComponent<SphereCollider>()->isTrigger());
  EXPECT_EQ(plus->layer(), PowerUpEntity::kLayer);

  GameObject* fire = Templates::Instantiate("Fire");
  ASSERT_NE(fire->GetComponent<EffectEntity>(), nullptr);
  EXPECT_FLOAT_EQ(fire->GetComponent<EffectEntity>()->lifeTime, 0.5f);
  ASSERT_NE(fire->GetComponent<ParticleBurst>(), nullptr);
  EXPECT_EQ(fire->GetComponent<ParticleBurst>()->count, 3);
  // The effect removes itself after its life time.
  rt.Frames(20, 0.02f);
  // 20 frames of 0.02 s make 0.4 s, still short of the effect's 0.5 s.
  EXPECT_NE(GameObject::Find("Fire"), nullptr);
  // Ten more frames bring the total to 0.6 s, past the effect's life time but far below the bomb's
  // 3 s, so no explosion is due that could bring in another Fire.
  rt.Frames(10, 0.02f);
  EXPECT_EQ(GameObject::Find("Fire"), nullptr);
}

TEST_F(EntityTemplateLoaderTest, BadEntriesAreRefusedNamingTheFileAndEntry) {
  struct Case {
    const char* json;
    // A part of the expected message: the field at fault, the unknown name or key, or the words
    // for a name in use.
    const char* problem;
  };
  // Unknown keys are refused at three levels: "fuse" in an entry, "range" inside stats and "bomb"
  // at the top of the file. The two rows with "already taken" differ as well: Ball clashes with a
  // template registered before loading, while E clashes between an effect and a power-up of the
  // same file, so all kinds share one set of names.
  for (const Case& k : std::vector<Case>{
           {R"({"bombs": [{"model": "Ball"}]})", "name"},
           {R"({"bombs": [{"name": "B", "model": "Nothing"}]})", "Nothing"},
           {R"({"bombs": [{"name": "B"}]})", "model"},
           {R"({"bombs": [{"name": "B", "model": "Ball", "lifeTime": 0}]})", "lifeTime"},
           {R"({"bombs": [{"name": "B", "model": "Ball", "explosionEffect": "Smoke"}]})", "Smoke"},
           {R"({"bombs": [{"name": "B", "model": "Ball", "fuse": 2}]})", "fuse"},
           {R"({"powerUps": [{"name": "P", "model": "Ball", "currencies": [{"id": "gold", "amount": 1}]}]})", "gold"},
           {R"({"powerUps": [{"name": "P", "model": "Ball", "stats": {"range": 1}}]})", "range"},
           {R"({"effects": [{"name": "E", "burst": {"startColor": [2, 0, 0]}}]})", "startColor"},
           {R"({"effects": [{"name": "Ball"}]})", "already taken"},
           {R"({"effects": [{"name": "E"}], "powerUps": [{"name": "E", "model": "Ball"}]})", "already taken"},
           {R"({"bomb": []})", "bomb"},
       }) {
    SCOPED_TRACE(k.json);
    // Each row gets its own folder, since the loader would otherwise read the files of earlier
    // rows too.
    ContentFixture folder;
    folder.Write("entities/bad.json", k.json);
    EXPECT_CONTENT_ERROR(LoadEntityTemplates(folder.root(), kCurrencies), "bad.json", k.problem);
  }
}

}  // namespace
}  // namespace gb::test
