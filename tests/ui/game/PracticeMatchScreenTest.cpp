/*
 * Drives a practice match on the first shipped map through real frames, from opening the session
 * to death and respawn by button. The fixture loads the game's content and adds the monetization
 * and game instance services before registering the map scenes. The test then waits for a ready
 * character, damages it until it dies, and shows that the death outlasts the respawn time until
 * the screen's button is pressed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameContent.h"
#include "arena/CharacterEntity.h"
#include "arena/GameplayManager.h"
#include "arena/MatchScreen.h"
#include "arena/scene/MapScenes.h"
#include "arena/scene/PracticeSession.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/GameInstance.h"
#include "monetization/MonetizationLoader.h"
#include "platform/ui/Button.h"
#include "tests/arena/scene/MapSceneFixture.h"
#include "ui/game/UIGameplay.h"

namespace gb {
namespace {

// Practice on a shipped map, with the game's match screen registered.
class PracticeMatchScreenTest : public test::MapSceneFixture {
 protected:
  void SetUp() override {
    GameContent content = LoadGameContent(ResolveContentFolder({}));
    maps = content.maps;
    GameObject* persistent = GameObject::Create("Services");
    AddMonetizationManager(persistent, content.monetization);
    persistent->AddComponentWith<GameInstance>([](GameInstance& g) { ConfigureGameInstance(g); });
    rt.Frame(0.02f);
    ASSERT_FALSE(maps.empty());
    RegisterMapScenes();
  }

  // Polls for up to 100 frames of 0.02 s, two seconds of game time, and returns null if no session
  // has a ready character by then.
  CharacterEntity* ReadyCharacter() {
    for (int i = 0; i < 100; ++i) {
      rt.Frame(0.02f);
      auto sessions = rt.scenes().FindObjectsOfType<PracticeSession>();
      CharacterEntity* c = sessions.empty() ? nullptr : sessions.front()->character();
      if (c && c->isReady()) return c;
    }
    return nullptr;
  }

  std::vector<MapData*> maps;
};

TEST_F(PracticeMatchScreenTest, PracticeOpensTheMatchScreenWhoseButtonReplacesTheAutomaticRespawn) {
  ASSERT_TRUE(OpenPractice(maps.front()->name()));
  CharacterEntity* character = ReadyCharacter();
  ASSERT_NE(character, nullptr);
  UIGameplay* screen = dynamic_cast<UIGameplay*>(MatchScreen::Find());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->gameObject()->name(), MatchScreen::kName);

  rt.Frames(static_cast<int>(GameplayManager::Singleton()->invincibleDuration / 0.02f) + 5, 0.02f);
  // One hit need not kill, so up to ten are dealt. The wait after each outlasts the invincible
  // time, with five spare frames, so the next hit can count.
  for (int i = 0; i < 10 && !character->isDead(); ++i) {
    character->ReceiveDamage(nullptr);
    rt.Frames(static_cast<int>(GameplayManager::Singleton()->invincibleDuration / 0.02f) + 5, 0.02f);
  }
  ASSERT_TRUE(character->isDead());
  // Waits past the respawn time on purpose: a character still dead here shows that nothing revived
  // it automatically.
  rt.Frames(static_cast<int>(GameplayManager::Singleton()->respawnDuration / 0.02f) + 10, 0.02f);
  EXPECT_TRUE(character->isDead());
  ASSERT_TRUE(screen->respawnButtonContainer->activeSelf());

  GameObject::Find("RespawnButton")->GetComponent<Button>()->onClick.Invoke();
  rt.Frames(3, 0.02f);
  EXPECT_FALSE(character->isDead());
}

}  // namespace
}  // namespace gb
