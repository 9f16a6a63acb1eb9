/*
 * Builds a small grid map into the scenes of an ArenaScenario's peers and gives tests the means to
 * place bombs, find flames, bricks and power-ups, and put characters on cells. UseGrid stores the
 * rows and two hooks, which the scenario runs later for templates and scene geometry. The helpers
 * read and change a peer's objects with that peer's scope open, and those that step the scenario
 * throw when the awaited state does not come.
 */
#include "tests/arena/ArenaGridFixture.h"

#include <cmath>
#include <stdexcept>

#include "arena/BombEntity.h"
#include "arena/BrickEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/EffectEntity.h"
#include "arena/EntityTemplateLoader.h"
#include "arena/GameplayManager.h"
#include "arena/PowerUpEntity.h"
#include "arena/scene/MapSceneBuilder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkClient.h"

namespace gb::test {
namespace {

void RegisterTestEntities() {
  EffectTemplate flame;
  flame.name = ArenaGridFixture::kFlame;
  flame.lifeTime = 0.5f;
  flame.Register();
  Templates::Register("BombBody", [] {
    GameObject* o = GameObject::Create("BombBody");
    o->AddComponent<Shape>();
    return o;
  });
  BombTemplate bomb;
  bomb.name = ArenaScenario::kBombTemplate;
  bomb.model = "BombBody";
  bomb.explosionEffect = flame.name;
  bomb.Register();
  // Copied after the model and effect are set, so the variants share both and differ in their name
  // and one property. The name must change before Register, or the copy would be entered under the
  // first bomb's name.
  BombTemplate through = bomb;
  through.name = ArenaGridFixture::kThroughBomb;
  through.canExplodeThroughBricks = true;
  through.Register();
  BombTemplate slow = bomb;
  slow.name = ArenaGridFixture::kLongBomb;
  slow.lifeTime = 60;
  slow.Register();
  PowerUpTemplate powerUp;
  powerUp.name = ArenaGridFixture::kPowerUp;
  powerUp.model = "BombBody";
  powerUp.stats.bombRange = 1;
  powerUp.currencies = {InGameCurrency{"COIN", 3}};
  powerUp.Register();
}

}  // namespace

void ArenaGridFixture::UseGrid(std::vector<std::string> rows) {
  map.setName("Grid");
  map.grid = std::move(rows);
  arena.extraTemplates = [](ArenaPeer&) { RegisterTestEntities(); };
  // Captures the fixture and not the rows: `map` is read when the hook runs.
  arena.extraScene = [this](Scene&) {
    MapSceneBuilder builder(map);
    // The map scene's floor is not map geometry (blasts pass over it); the scenario's is moved
    // to the same layer.
    if (GameObject* floor = GameObject::Find("Floor")) floor->setLayer(MapSceneBuilder::kFloorLayer);
    builder.BuildWalls();
    builder.BuildBricks();
    builder.BuildHideAreas();
    // Shortened so that the wait for the end of invincibility in ReadyCharacter takes little game
    // time.
    GameObject::Find("Gameplay")->GetComponent<GameplayManager>()->invincibleDuration = 0.1f;
  };
}

BombEntity* ArenaGridFixture::PlaceBomb(const Vec3& cell, int addBombRange, const char* templateName,
                                        std::int32_t planterViewId) {
  ArenaPeer& master = arena.Master();
  auto s = master.Scope();
  GameObject* object = master.net().InstantiateRoomObject(templateName, cell, IdentityQuat());
  if (!object) throw std::runtime_error(std::string("no bomb of ") + templateName);
  auto* bomb = object->GetComponent<BombEntity>();
  // Both values are set before the scenario steps again, so the bomb does not live through a frame
  // without them. The pointer returned belongs to the master's scene.
  bomb->setAddBombRange(addBombRange);
  bomb->setPlanterViewId(planterViewId);
  return bomb;
}

std::multiset<ArenaGridFixture::Cell> ArenaGridFixture::Flames(ArenaPeer& peer, const char* effect) {
  auto s = peer.Scope();
  std::multiset<Cell> cells;
  for (EffectEntity* e : peer.rt->scenes().FindObjectsOfType<EffectEntity>()) {
    if (e->gameObject()->destroyed() || e->gameObject()->name() != effect) continue;
    const Vec3 p = e->transform()->position();
    // Rounds to the nearest cell, so a flame at x = 2.98, z = 5.02 counts for (3, 5). A second
    // flame on that cell stays a second entry.
    cells.insert({static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))});
  }
  return cells;
}

BrickEntity* ArenaGridFixture::BrickAt(ArenaPeer& peer, const Vec3& cell) {
  auto s = peer.Scope();
  // The distance covers all three axes, so `cell` must carry the height at which the bricks stand
  // as well as x and z.
  for (BrickEntity* b : peer.rt->scenes().FindObjectsOfType<BrickEntity>())
    if (glm::distance(b->transform()->position(), cell) < 0.01f) return b;
  return nullptr;
}

std::vector<PowerUpEntity*> ArenaGridFixture::PowerUps(ArenaPeer& peer) {
  auto s = peer.Scope();
  std::vector<PowerUpEntity*> live;
  for (PowerUpEntity* p : peer.rt->scenes().FindObjectsOfType<PowerUpEntity>())
    if (!p->gameObject()->destroyed()) live.push_back(p);
  return live;
}

std::int32_t ArenaGridFixture::ReadyCharacter(ArenaPeer& owner, const Vec3& cell, const CharacterStats& stats) {
  const std::int32_t id = arena.SpawnCharacter(owner, "Scout", "Helmet", "Pellet");
  arena.WaitUntilReady(id);
  {
    // The braces close the master's scope before MoveCharacter opens those of the other peers.
    ArenaPeer& master = arena.Master();
    auto s = master.Scope();
    master.Character(id)->setAddStats(stats);
  }
  MoveCharacter(id, cell);
  // Waited for last, so the caller gets a character that is no longer protected. The master's copy
  // decides, and it is looked up afresh at each check.
  if (!arena.StepUntil([&] {
        ArenaPeer& master = arena.Master();
        auto s = master.Scope();
        return !master.Character(id)->isInvincible();
      }))
    throw std::runtime_error("character stays invincible");
  return id;
}

void ArenaGridFixture::MoveCharacter(std::int32_t viewId, const Vec3& position) {
  ArenaPeer* owner = nullptr;
  for (auto& p : arena.peers) {
    CharacterEntity* c = p->Character(viewId);
    auto s = p->Scope();
    // isMine is not enough by itself: bots are ruled out, and the view must be owned by this
    // peer's own actor. A peer without the character gives null and is passed over.
    if (c && c->isMine() && !c->IsBot() && c->photonView()->ownerActorNr() == p->net().localActorNr()) owner = p.get();
  }
  if (!owner) throw std::runtime_error("no owner of character " + std::to_string(viewId));
  {
    auto s = owner->Scope();
    owner->Character(viewId)->transform()->setPosition(position);
  }
  // The position is set on the owner's node alone and has to travel to the others, so frames are
  // stepped until each copy is within 0.05 of it. A peer that does not have the character counts
  // as not there yet.
  const bool everywhere = arena.StepUntil([&] {
    for (auto& p : arena.peers) {
      CharacterEntity* c = p->Character(viewId);
      auto s = p->Scope();
      if (!c || glm::distance(c->transform()->position(), position) > 0.05f) return false;
    }
    return true;
  });
  if (!everywhere) throw std::runtime_error("character " + std::to_string(viewId) + " not seen at its new place");
}

}  // namespace gb::test
