#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gb {

class Transform;

// A short-lived visual effect (explosion flames, pick-up sparkles): when it starts it plays
// every particle burst and audio source below it, then removes itself after `lifeTime`
// seconds of unscaled time. Effects are templates whose root carries this component.
class EffectEntity : public Component {
 public:
  float lifeTime = 1;
  // Attached to the node it is played at, instead of standing free.
  bool spawnRelateToTransform = false;

  // Plays the effect template at the node's position and rotation.
  static void PlayEffect(const std::string& templateName, Transform* node);
  // Plays the effect template at a place; `node` is the parent when the template is attached
  // to nodes. Nothing for an empty name; a name that is not an effect is logged.
  static void PlayEffect(const std::string& templateName, const Vec3& position, const Quat& rotation,
                         Transform* node);
  // Plays a sound clip once at a point at the level of the effects channel; nothing for an
  // empty name or without audio settings.
  static void PlaySound(const std::string& clipName, const Vec3& position);

  void Start() override;

 private:
  Routine DestroyAfterLifeTime();
};

}  // namespace gb
