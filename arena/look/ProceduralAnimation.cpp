/*
 * Each LateUpdate samples the animator's parameters, turns changes of "IsDead" into timestamps and
 * asks PoseCurves for the pose of the chosen style. The results are stored in _pose and
 * _limbPoses, and the node transforms are not written here. One phase accumulator serves both the
 * walk cycle and the bomb's pulse.
 */
#include "arena/look/ProceduralAnimation.h"

#include <algorithm>

#include "arena/look/PoseCurves.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/model/Animator.h"

namespace gb {

namespace {
// How long ago a state that was already there when first seen is taken to have started.
constexpr float kLongAgo = 1000.0f;
}  // namespace

Animator* ProceduralAnimation::FindAnimator() const { return GetComponentInParent<Animator>(); }

void ProceduralAnimation::LateUpdate() {
  float now = Time::unscaledTime();
  float dt = Time::unscaledDeltaTime();
  Animator* animator = FindAnimator();
  bool dead = animator && animator->GetBool("IsDead");
  if (!_sampled) {
    _sampled = true;
    _startTime = now;
    _wasDead = dead;
    // Something already dead when first seen must not play its death again. Dating it 1000 seconds
    // back puts the curves at their end, far past the one second a body takes to fall and shrink.
    if (dead) _deadSince = now - kLongAgo;
  } else if (dead != _wasDead) {
    _wasDead = dead;
    if (dead) {
      _deadSince = now;
    } else {
      // Cleared because the brick curve looks at the broken time first and would otherwise never
      // reach the regrowth.
      _deadSince.reset();
      _restoredSince = now;
    }
  }
  auto since = [&](const std::optional<float>& t) -> std::optional<float> {
    if (!t) return std::nullopt;
    return now - *t;
  };

  switch (style) {
    case Style::Character: {
      float speed = animator ? animator->GetFloat("MoveSpeed") : 0.0f;
      // Without an animator the body counts as standing on the ground, so it shows idle breathing.
      bool ground = !animator || animator->GetBool("IsGround");
      float jump = animator ? animator->GetFloat("JumpSpeed") : 0.0f;
      // Summing rate times dt keeps the cycle continuous when the speed changes; multiplying the
      // total time by the current rate would make it jump. It is advanced before the body and
      // limbs are posed, so both use the same phase.
      _phase += PoseCurves::StepRate(speed) * dt;
      _pose = PoseCurves::Character(speed, ground, jump, _phase, now, since(_deadSince));
      PoseLimbs(speed, ground, dead);
      break;
    }
    case Style::Brick:
      _pose = PoseCurves::Brick(since(_deadSince), since(_restoredSince), breakSeconds);
      break;
    case Style::Bomb: {
      float elapsed = now - _startTime;
      _phase += PoseCurves::PulseRate(elapsed, fuseSeconds) * dt;
      _pose = PoseCurves::Bomb(elapsed, fuseSeconds, _phase);
      break;
    }
    case Style::PowerUp:
      _pose = PoseCurves::PowerUp(now - _startTime);
      break;
    case Style::Shield:
      _pose = PoseCurves::Shield(now - _startTime);
      break;
  }
}

void ProceduralAnimation::PoseLimbs(float moveSpeed, bool isGround, bool isDead) {
  // Rebuilt on every call, so node pointers from an earlier frame are not kept.
  _limbPoses.clear();
  for (const Limb& limb : limbs) {
    Transform* node = transform()->Find(limb.path);
    if (!node) {
      // This runs every frame, so each missing path is remembered and logged only once. The
      // remaining limbs are still posed.
      if (std::find(_missingLimbsReported.begin(), _missingLimbsReported.end(), limb.path) ==
          _missingLimbsReported.end()) {
        _missingLimbsReported.push_back(limb.path);
        Log::Warning("[ProceduralAnimation] " + gameObject()->name() + " has no limb \"" + limb.path + "\"");
      }
      continue;
    }
    float degrees = PoseCurves::LimbSwing(moveSpeed, isGround, isDead, _phase, limb.swingDegrees, limb.opposite);
    _limbPoses.push_back({node, glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0))});
  }
}

}  // namespace gb
