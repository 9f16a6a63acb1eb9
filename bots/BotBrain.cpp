/*
 * Splits a bot into coroutines that choose cells and a physics step that walks to them.
 * DecisionRoutine alternates WaypointSearch, which fills `waypoints`, with Walk, which feeds them
 * one by one into `targetPosition`. MoveStep, called by the owner, moves the character toward that
 * point, and Walk notices the arrival and hands over the next. `bomb` is shared as well: once set,
 * by planting or by MoveStep meeting one, it turns the next search from attack to escape.
 */
#include "bots/BotBrain.h"

#include <algorithm>
#include <cmath>

#include "arena/BombEntity.h"
#include "arena/BrickEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/GameplayManager.h"
#include "arena/PowerUpEntity.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace gb {
namespace {

// The first collider on the ray, triggers included; null when nothing is hit.
Collider* FirstHit(const Vec3& position, const Vec3& direction, float distance) {
  RaycastHit hit;
  const Vec3 origin = position + Vec3(0, BotBrain::kProbeLift, 0);
  if (!Physics::Raycast(origin, direction, hit, distance, Physics::kAllLayers, QueryTriggerInteraction::Collide)) return nullptr;
  return hit.collider;
}

// Exploded bombs are skipped, so a spent one at the cell is not taken for the new one.
BombEntity* BombAt(const Vec3& cell) {
  for (Collider* c : Physics::OverlapSphere(cell + Vec3(0, BombEntity::kProbeLift, 0), BombEntity::kProbeRadius,
                                            Physics::kAllLayers, QueryTriggerInteraction::Collide))
    if (BombEntity* b = c->GetComponentInParent<BombEntity>(); b && !b->Exploded()) return b;
  return nullptr;
}

}  // namespace

const Vec3 BotBrain::kDirections[4] = {Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};

BotBrain::BotBrain(CharacterEntity& character, PlantBomb plant) : _character(character), _plant(std::move(plant)) {}

Routine BotBrain::DecisionRoutine() {
  co_await NextFrame{};
  while (true) {
    while (_character.isDead()) co_await NextFrame{};
    co_await WaypointSearch();
    co_await Walk();
    // A bomb met by MoveStep during the walk is already in `bomb`; planting is then skipped and
    // the escape starts at once.
    if (!bomb && _character.bombData()) {
      const Vec3 here = _character.transform()->position();
      bomb.Reset(_plant(here));
      const Vec3 cell = CharacterEntity::RoundXZ(here);
      for (int i = 0; !bomb && i < plantConfirmFrames; ++i) {
        co_await NextFrame{};
        bomb.Reset(BombAt(cell));
      }
    }
    if (bomb) {
      co_await WaypointSearch();
      co_await Walk();
      while (bomb) co_await NextFrame{};
      co_await NextFrame{};
    } else {
      // A boxed-in character gets an empty path, and neither search nor walk suspends then; this
      // yield keeps the loop from spinning within one frame.
      co_await NextFrame{};
    }
  }
}

Routine BotBrain::WaypointSearch() {
  waypoints.clear();
  Vec3 point = CharacterEntity::RoundXZ(_character.transform()->position());
  // Zero equals none of the four directions, so the first step is unrestricted.
  Vec3 except(0, 0, 0);
  std::vector<Vec3> free;
  for (int steps = 0; steps < kMaxPathSteps; ++steps) {
    if (!FindDirectionToGo(point, free, except)) break;
    const Vec3 d = free[static_cast<std::size_t>(Random::Range(0, static_cast<int>(free.size())))];
    // Bars stepping straight back, so a dead end finishes the path early.
    except = -d;
    point = CharacterEntity::RoundXZ(point + d);
    waypoints.push_back(point);
    const float reach = static_cast<float>(_character.PowerUpBombRange() + 1);
    // Points one to four are never tested; the fifth is the first that can end the path. If none
    // qualifies by the step limit, the path is walked anyway.
    if (waypoints.size() >= kMinPathPoints) {
      if (!bomb) {
        bool nearTarget = false;
        for (const Vec3& probe : {kDirections[0], kDirections[1], kDirections[3], kDirections[2]})
          if (IsNearBrickOrPlayer(point, probe, reach)) {
            nearTarget = true;
            break;
          }
        if (nearTarget) break;
      } else if (!CanHitBomb(point, bomb.get())) {
        break;
      }
    }
    co_await NextFrame{};
  }
}

// Finishes only when the last target is reached, which depends on MoveStep running meanwhile.
// StandStill during a walk empties the path and puts the target on the character, so the walk ends
// at the next check.
Routine BotBrain::Walk() {
  if (waypoints.empty()) co_return;
  targetPosition = waypoints.front();
  waypoints.pop_front();
  while (true) {
    if (waypoints.empty() && IsReachedTargetPosition()) co_return;
    if (!waypoints.empty() && IsReachedTargetPosition()) {
      targetPosition = waypoints.front();
      waypoints.pop_front();
    }
    co_await NextFrame{};
  }
}

bool BotBrain::MoveStep() {
  if (IsReachedTargetPosition()) return false;
  Transform* t = _character.transform();
  Vec3 toTarget = targetPosition - t->position();
  if (glm::dot(toTarget, toTarget) == 0) return false;
  const Vec3 direction = glm::normalize(toTarget);
  _character.Move(direction);
  // Height is left out of the turn, so the character stays upright.
  Vec3 flat(toTarget.x, 0, toTarget.z);
  if (glm::dot(flat, flat) > 0) {
    Quat wanted = LookRotation(glm::normalize(flat));
    Quat current = t->rotation();
    // A quaternion and its negation are the same rotation; matching signs makes the blend take the
    // shorter arc.
    if (glm::dot(current, wanted) < 0) wanted = -wanted;
    // With a 0.02 s step, f is 0.1: a tenth of the blend toward the wanted rotation per step.
    const float f = std::clamp(Time::fixedDeltaTime() * 5.0f, 0.0f, 1.0f);
    t->setRotation(glm::normalize(glm::lerp(current, wanted, f)));
  }
  BombEntity* found = nullptr;
  // Assigned only on a hit, so a bomb already known is not cleared by an empty probe.
  if (IsNearBomb(t->position(), direction, found, 1)) bomb.Reset(found);
  return true;
}

void BotBrain::StandStill() {
  targetPosition = _character.transform()->position();
  waypoints.clear();
}

bool BotBrain::IsReachedTargetPosition() const {
  return glm::distance(_character.transform()->position(), targetPosition) < ReachedTargetDistance;
}

// A dead brick, a power-up or a character leaves the way open; whatever else is hit first, bombs
// included, blocks it.
bool BotBrain::IsNearWallOrBrickOrBomb(const Vec3& position, const Vec3& direction, float distance) const {
  Collider* hit = FirstHit(position, direction, distance);
  if (!hit) return false;
  if (BrickEntity* brick = hit->GetComponentInParent<BrickEntity>()) return !brick->isDead();
  if (hit->GetComponentInParent<PowerUpEntity>() || hit->GetComponentInParent<CharacterEntity>()) return false;
  return true;
}

bool BotBrain::IsNearBrickOrPlayer(const Vec3& position, const Vec3& direction, float distance) const {
  Collider* hit = FirstHit(position, direction, distance);
  if (!hit) return false;
  if (BrickEntity* brick = hit->GetComponentInParent<BrickEntity>()) return !brick->isDead();
  CharacterEntity* other = hit->GetComponentInParent<CharacterEntity>();
  // The ray may hit the bot's own collider, which must not count as an enemy.
  if (!other || other == &_character || other->isDead()) return false;
  const GameplayManager* settings = GameplayManager::Singleton();
  return settings && settings->CanReceiveDamage(*other, &_character);
}

bool BotBrain::IsNearBomb(const Vec3& position, const Vec3& direction, BombEntity*& found, float distance) const {
  found = nullptr;
  Collider* hit = FirstHit(position, direction, distance);
  if (hit) found = hit->GetComponentInParent<BombEntity>();
  return found != nullptr;
}

bool BotBrain::FindDirectionToGo(const Vec3& position, std::vector<Vec3>& directions, const Vec3& except) const {
  directions.clear();
  for (const Vec3& d : kDirections)
    if (d != except && !IsNearWallOrBrickOrBomb(position, d, 1)) directions.push_back(d);
  return !directions.empty();
}

bool BotBrain::CanHitBomb(const Vec3& position, const BombEntity* bomb) {
  if (!bomb) return false;
  const Vec3 a = CharacterEntity::RoundXZ(bomb->transform()->position());
  const Vec3 b = CharacterEntity::RoundXZ(position);
  // Rounded cells are compared, so a character slightly off centre still counts as on the line.
  if (a.x != b.x && a.z != b.z) return false;
  // With range 2 the reach is 3: a bomb at (3,0,4) hits (6,0,4) but not (7,0,4).
  return glm::distance(bomb->transform()->position(), position) <= static_cast<float>(bomb->addBombRange() + 1);
}

}  // namespace gb
