/*
 * Plays a burst without simulating it step by step: Play() fixes the origin and launch velocities,
 * and Particles() works out positions from the elapsed time alone. Reading the particles therefore
 * changes nothing and does not depend on the frame rate.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace gb {

void ParticleBurst::Start() {
  if (playOnAwake && !_played) Play();
}

void ParticleBurst::Play() {
  _played = true;
  _startTime = Time::time();
  _origin = transform()->position();
  ++_plays;
  // The play count is mixed into the seed so that a replay gets different directions.
  std::mt19937 generator(static_cast<std::uint32_t>(instanceId() * 2654435761u) ^ (_plays * 40503u));
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  _launches.clear();
  int n = std::max(count, 0);
  // A spread of 0.8 gives 1 - 1.6 = -0.6. Picking y evenly between this and 1 covers the sphere's
  // surface evenly.
  float coneCos = 1 - 2 * std::clamp(spread, 0.0f, 1.0f);  // cos of the widest angle from +Y
  for (int i = 0; i < n; ++i) {
    float y = 1 - unit(generator) * (1 - coneCos);
    float ring = std::sqrt(std::max(0.0f, 1 - y * y));
    float azimuth = 2 * std::numbers::pi_v<float> * unit(generator);
    Vec3 direction(ring * std::cos(azimuth), y, ring * std::sin(azimuth));
    float s = speed * (1 + speedSpread * (2 * unit(generator) - 1));
    _launches.push_back({direction * s});
  }
}

float ParticleBurst::elapsed() const { return _played ? Time::time() - _startTime : -1.0f; }

bool ParticleBurst::isPlaying() const {
  float t = elapsed();
  return t >= 0 && t < lifetime;
}

std::vector<Particle> ParticleBurst::Particles() const {
  std::vector<Particle> out;
  if (!isPlaying()) return out;
  float t = elapsed();
  // isPlaying() has already ruled out a lifetime of 0 or less, so this cannot divide by zero.
  float fraction = t / lifetime;
  out.reserve(_launches.size());
  for (const Launch& launch : _launches) {
    Particle p;
    p.position = _origin + launch.velocity * t + Vec3(0, -0.5f * gravity * t * t, 0);
    p.size = size * (1 - fraction);
    p.color = startColor + (endColor - startColor) * fraction;
    out.push_back(p);
  }
  return out;
}

}  // namespace gb
