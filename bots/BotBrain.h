#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace gb {

class BombEntity;
class CharacterEntity;

// The grid walker that steers a bot: walk a short random path to a spot beside a brick or an
// enemy, plant a bomb there, walk a short random path off the bomb's lines, wait until the bomb
// is gone, and start again. The brain only decides; the component owning it runs its routines
// and moves the character toward `targetPosition` each physics step (MoveStep).
//
// Probes cast a ray from 0.1 above a position along a direction and look only at the first
// collider hit, triggers included.
class BotBrain {
 public:
  static constexpr float ReachedTargetDistance = 0.1f;
  // Longest path of one search.
  static constexpr int kMaxPathSteps = 10;
  // A path may end at a target or out of a blast only from this many points on.
  static constexpr std::size_t kMinPathPoints = 5;
  static constexpr float kProbeLift = 0.1f;

  // Plants a bomb where the character stands; answers the bomb, or null when it is not known
  // yet (an owner's plant request is served by the master client later).
  using PlantBomb = std::function<BombEntity*(const Vec3& position)>;

  BotBrain(CharacterEntity& character, PlantBomb plant);

  // Frames to look for a bomb at the planted cell when PlantBomb answered null (0: none).
  int plantConfirmFrames = 0;

  std::deque<Vec3> waypoints;
  Vec3 targetPosition{0, 0, 0};
  Ref<BombEntity> bomb;

  // The loop: search, walk, plant, search an escape, walk, wait for the bomb, again.
  Routine DecisionRoutine();
  // One path step per frame; an escape path when `bomb` is known, an attack path otherwise.
  Routine WaypointSearch();
  Routine Walk();

  // One physics step toward `targetPosition`; answers whether the character moved.
  bool MoveStep();
  // Drops the path and stands where the character is.
  void StandStill();

  bool IsReachedTargetPosition() const;
  bool IsNearWallOrBrickOrBomb(const Vec3& position, const Vec3& direction, float distance) const;
  bool IsNearBrickOrPlayer(const Vec3& position, const Vec3& direction, float distance) const;
  bool IsNearBomb(const Vec3& position, const Vec3& direction, BombEntity*& found, float distance) const;
  // Free directions from `position` in the order left, right, forward, back, without `except`.
  bool FindDirectionToGo(const Vec3& position, std::vector<Vec3>& directions, const Vec3& except) const;
  // Whether the blast of `bomb` can reach `position`: on a shared grid line and within its reach
  // (walls between them are not considered).
  static bool CanHitBomb(const Vec3& position, const BombEntity* bomb);

  // The four grid directions in probe order.
  static const Vec3 kDirections[4];

 private:
  CharacterEntity& _character;
  PlantBomb _plant;
};

}  // namespace gb
