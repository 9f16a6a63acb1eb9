#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/model/Shape.h"

namespace gb {

// One particle of a burst at a moment.
struct Particle {
  Vec3 position{0, 0, 0};
  float size = 0;
  Vec4 color{1, 1, 1, 1};
};

// A short burst of small shapes flying out from the object's position (explosions, pick-ups):
// `count` particles leave at once in directions spread around +Y (`spread` 0 = straight up,
// 1 = every direction), fall under `gravity`, shrink to nothing and fade from `startColor`
// to `endColor` over `lifetime` seconds. The burst plays when the object starts (with
// `playOnAwake`) or on Play(); particles are drawn by the renderer, they are not objects.
// Directions are drawn from the component's own generator, so effects never disturb the
// game's random numbers.
class ParticleBurst : public Component {
 public:
  int count = 16;
  float lifetime = 0.6f;
  float speed = 4;
  float speedSpread = 0.5f;  // each particle's speed varies by up to this fraction
  float spread = 0.8f;
  float size = 0.2f;
  float gravity = 9.81f;
  Vec4 startColor{1.0f, 0.75f, 0.2f, 1};
  Vec4 endColor{0.8f, 0.15f, 0.05f, 1};
  Shape::Kind kind = Shape::Kind::Box;
  bool playOnAwake = true;

  void Start() override;
  // Starts (or restarts) the burst now.
  void Play();
  // Played and not yet over.
  bool isPlaying() const;
  // Seconds since the burst started, negative before it ever played.
  float elapsed() const;
  // The live particles at this moment, in world space.
  std::vector<Particle> Particles() const;

 private:
  struct Launch {
    Vec3 velocity;
  };
  bool _played = false;
  float _startTime = 0;
  Vec3 _origin{0, 0, 0};
  std::uint32_t _plays = 0;
  std::vector<Launch> _launches;
};

}  // namespace gb
