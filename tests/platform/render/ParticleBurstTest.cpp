/*
 * Checks the motion, fading and timing of ParticleBurst by stepping a seeded runtime with chosen
 * frame times. Burst sets up an effect, Frame starts and advances it, and Particles gives its
 * state at that moment. Speeds vary within the spread, so the tests bound positions instead of
 * expecting exact ones. The last test compares two runtimes of equal seed to show that an effect
 * takes nothing from the game's random numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/render/ParticleBurst.h"

namespace gb {
namespace {

class ParticleBurstTest : public ::testing::Test {
 protected:
  ParticleBurstTest() { rt.log().setEcho(false); }

  ParticleBurst* Burst(Vec3 at, float spread, float gravity) {
    GameObject* object = GameObject::Create("Effect");
    object->transform()->setPosition(at);
    return object->AddComponentWith<ParticleBurst>([&](ParticleBurst& b) {
      b.count = 12;
      b.lifetime = 1;
      b.speed = 4;
      b.speedSpread = 0.25f;
      b.spread = spread;
      b.gravity = gravity;
      b.size = 0.4f;
      b.startColor = {1, 1, 0, 1};
      b.endColor = {1, 0, 0, 0};
    });
  }

  Runtime rt{RuntimeOptions{.seed = 7}};
  Runtime::Scope scope{rt};
};

TEST_F(ParticleBurstTest, ParticlesFlyOutShrinkFadeAndEnd) {
  const Vec3 origin(1, 2, 3);
  ParticleBurst* burst = Burst(origin, 1, 0);
  rt.Frame(0.0f);  // starts and plays
  ASSERT_TRUE(burst->isPlaying());
  EXPECT_EQ(burst->Particles().size(), 12u);
  rt.Frame(0.5f);
  std::vector<Particle> half = burst->Particles();
  ASSERT_EQ(half.size(), 12u);
  bool below = false, above = false;
  for (const Particle& p : half) {
    float distance = glm::length(p.position - origin);
    // Without gravity the distance is speed times time: 3 to 5 units a second for half a second
    // gives 1.5 to 2.5. At half its life a particle's size has gone from 0.4 to 0.2, and green and
    // alpha are midway from 1 to 0.
    EXPECT_GE(distance, 4 * 0.75f * 0.5f - 1e-4f);
    EXPECT_LE(distance, 4 * 1.25f * 0.5f + 1e-4f);
    EXPECT_NEAR(p.size, 0.2f, 1e-5f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
    below |= p.position.y < origin.y;
    above |= p.position.y > origin.y;
  }
  EXPECT_TRUE(below && above) << "a full spread goes every way";
  // 0.5 + 0.6 = 1.1 seconds, past the lifetime of 1.
  rt.Frame(0.6f);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_TRUE(burst->Particles().empty());

  burst->Play();
  // No frame runs after Play, so the particles must be there as soon as it returns.
  EXPECT_EQ(burst->Particles().size(), 12u) << "plays again on request";
}

TEST_F(ParticleBurstTest, NarrowBurstRisesAndFallsUnderGravity) {
  ParticleBurst* burst = Burst({0, 0, 0}, 0, 10);
  // A frame of no length starts the burst at time zero, so the next one shows it at 0.4 seconds.
  rt.Frame(0.0f);
  rt.Frame(0.4f);
  // By then gravity has taken 10 * 0.16 / 2 = 0.8, which leaves heights from 0.4 to 1.2.
  for (const Particle& p : burst->Particles()) {
    EXPECT_NEAR(p.position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.position.z, 0.0f, 1e-4f);
    // v t - g t^2 / 2 with v within 25% of 4.
    EXPECT_GE(p.position.y, 3 * 0.4f - 0.8f - 1e-4f);
    EXPECT_LE(p.position.y, 5 * 0.4f - 0.8f + 1e-4f);
  }
}

TEST_F(ParticleBurstTest, WaitsForPlayWithoutPlayOnAwake) {
  ParticleBurst* burst = Burst({0, 0, 0}, 1, 0);
  // Still in time, because the component starts in the first frame.
  burst->playOnAwake = false;
  rt.Frame(0.1f);
  EXPECT_FALSE(burst->isPlaying());
  // Elapsed time is negative until the first play, since zero is the moment a burst starts.
  EXPECT_LT(burst->elapsed(), 0.0f);
  burst->Play();
  EXPECT_TRUE(burst->isPlaying());
}

TEST(ParticleBurstRandomTest, EffectsLeaveTheGameRandomNumbersAlone) {
  auto draws = [](bool withEffect) {
    Runtime rt{RuntimeOptions{.seed = 99}};
    Runtime::Scope scope{rt};
    rt.log().setEcho(false);
    if (withEffect) GameObject::Create("Effect")->AddComponent<ParticleBurst>();
    // The effect starts in this frame, before the draws below. If it took a number from the shared
    // generator, the five values would shift.
    rt.Frame(0.02f);
    std::vector<int> values;
    for (int i = 0; i < 5; ++i) values.push_back(Random::Range(0, 1000000));
    return values;
  };
  EXPECT_EQ(draws(true), draws(false));
}

}  // namespace
}  // namespace gb
