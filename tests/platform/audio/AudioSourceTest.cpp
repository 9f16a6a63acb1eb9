/*
 * Tests audio playback without a sound device, where runtime frames move the sources along and the
 * tests mix samples by calling the mixer themselves. Clips are mostly built in memory at 1000 Hz,
 * so 0.02 s of playing is 20 samples and the expected positions can be worked out by hand. The
 * tests go from timing, pausing and enabling a source to its volume over distance, one-shot
 * sounds, mixing and loading clips by name. Listener volume and pause are shared settings that
 * affect the sources of the runtime.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "tools/sfx/WavWriter.h"

namespace gb {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : runtime(RuntimeOptions{.seed = 1}), scope(runtime) { runtime.log().setEcho(false); }

  // A mono clip of `seconds` at 1000 Hz.
  static std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    // The samples all have the value 0.5, as the tests using this care about length and not
    // content; 0.5 s gives 500 of them.
    return std::make_shared<AudioClip>(name, 1000, 1, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.5f));
  }
  AudioSource* Source(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
    GameObject* o = GameObject::Create("Speaker");
    // Clip and flag are set as part of adding the component, so a source that plays on awake
    // already has its clip when it starts.
    return o->AddComponentWith<AudioSource>([&](AudioSource& s) {
      s.setClip(clip);
      s.setPlayOnAwake(playOnAwake);
    });
  }

  Runtime runtime;
  Runtime::Scope scope;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthInHeadlessRuns) {
  AudioSource* source = Source(Clip("beep", 0.5f));
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // Ten frames of 0.02 s put the position at 0.2 s, although there is no device to consume the
  // sound.
  runtime.Frames(10, 0.02f);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
  EXPECT_FALSE(AudioSystem::Current().hasDevice());
  // 26 frames make 0.52 s, just past the clip's 0.5 s. A finished source goes back to position 0.
  runtime.Frames(16, 0.02f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, LoopingWrapsAndPitchSpeedsUp) {
  AudioSource* source = Source(Clip("hum", 0.5f));
  source->setLoop(true);
  source->setPitch(2);
  source->Play();
  runtime.Frames(20, 0.02f);  // 0.4 s at double speed: 0.8 s of clip
  EXPECT_TRUE(source->isPlaying());
  // The 0.8 s wrap once around the 0.5 s clip and leave 0.3 s.
  EXPECT_NEAR(source->time(), 0.3f, 1e-3f);
}

TEST_F(AudioSourceTest, PausingTheListenerHoldsEverySource) {
  AudioSource* source = Source(Clip("beep", 0.5f));
  source->Play();
  runtime.Frames(5, 0.02f);
  AudioListener::setPause(true);
  // Two seconds pass, four times the clip's length, yet the position stays at 0.1 s. The source
  // still counts as playing, unlike one that was paused itself.
  runtime.Frames(100, 0.02f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
  AudioListener::setPause(false);
  runtime.Frames(5, 0.02f);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
  // A paused source holds on its own.
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  runtime.Frames(5, 0.02f);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
  AudioSource* source = Source(Clip("music", 10), true);
  EXPECT_TRUE(source->isPlaying());
  source->setEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  // Enabling again starts a play-on-awake source again; it does not stay stopped.
  source->setEnabled(true);
  EXPECT_TRUE(source->isPlaying());
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
  AudioSource* source = Source(nullptr, true);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(AudioSystem::PlayClipAtPoint(nullptr, {0, 0, 0}), nullptr);
}

TEST_F(AudioSourceTest, VolumeCombinesMuteListenerVolumeAndDistance) {
  AudioSource* source = Source(Clip("beep", 1));
  source->setVolume(0.8f);
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.8f);
  source->setVolume(3);
  // Volume is clamped to 1, so the listener's 0.5 below is applied to 1 and not to 3.
  EXPECT_FLOAT_EQ(source->volume(), 1);
  AudioListener::setVolume(0.5f);
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.5f);
  source->setMute(true);
  EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0);
  source->setMute(false);
  AudioListener::setVolume(1);

  GameObject* ears = GameObject::Create("Ears");
  ears->AddComponent<AudioListener>();
  source->setSpatialBlend(1);
  source->setMinDistance(2);
  source->setMaxDistance(50);
  struct Case {
    float distance;
    float gain;
  };
  // Up to the minimum distance of 2 the gain is full; beyond it the gain is 2 / distance, so 4
  // gives 0.5 and 40 gives 0.05. Past the maximum of 50 it is zero.
  for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{4, 0.5f}, Case{40, 0.05f}, Case{60, 0}}) {
    source->transform()->setPosition({c.distance, 0, 0});
    EXPECT_NEAR(source->EffectiveVolume(), c.gain, 1e-5f) << c.distance;
  }
  source->setSpatialBlend(0.5f);
  source->transform()->setPosition({4, 0, 0});
  // At half blend the flat gain of 1 and the distance gain of 0.5 count equally: 0.5 + 0.25 =
  // 0.75.
  EXPECT_NEAR(source->EffectiveVolume(), 0.75f, 1e-5f);
}

TEST_F(AudioSourceTest, OneShotSoundsPlayAtTheirPointAndCleanUpEvenWhilePaused) {
  // Unlike the sources in the pause test above, a one-shot sound runs on while the listener is
  // paused.
  AudioListener::setPause(true);
  AudioSource* shot = AudioSystem::PlayClipAtPoint(Clip("boom", 0.1f), {3, 0, 4}, 0.6f);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->isPlaying());
  EXPECT_EQ(shot->gameObject()->name(), "One shot audio");
  EXPECT_EQ(shot->transform()->position(), Vec3(3, 0, 4));
  EXPECT_FLOAT_EQ(shot->volume(), 0.6f);
  EXPECT_FLOAT_EQ(shot->spatialBlend(), 1);
  GameObject* ears = GameObject::Create("Ears");
  ears->AddComponent<AudioListener>();
  EXPECT_FLOAT_EQ(shot->EffectiveVolume(), 0.6f);  // 5 units away: within the full-volume distance
  // The listener now stands at twice the minimum distance, which halves the gain: 0.6 becomes 0.3.
  ears->transform()->setPosition({3, 0, 4 + 2 * AudioSystem::kOneShotMinDistance});
  EXPECT_NEAR(shot->EffectiveVolume(), 0.3f, 1e-5f);
  // After 0.06 s the 0.1 s clip is still sounding; five more frames bring it to 0.16 s, by when
  // the source has removed itself.
  runtime.Frames(3, 0.02f);
  EXPECT_EQ(runtime.scenes().FindObjectsOfType<AudioSource>().size(), 1u);
  runtime.Frames(5, 0.02f);
  EXPECT_TRUE(runtime.scenes().FindObjectsOfType<AudioSource>().empty());
}

TEST_F(AudioSourceTest, TheMixerResamplesScalesAndSumsSources) {
  // 1000 Hz clips mixed at 2000 Hz: each clip frame lasts two output frames.
  auto ramp = std::make_shared<AudioClip>("ramp", 1000, 1, std::vector<float>{0.0f, 0.4f, 0.8f});
  auto stereo = std::make_shared<AudioClip>("stereo", 1000, 2, std::vector<float>{0.5f, -0.5f, 0.5f, -0.5f});
  AudioSource* a = Source(ramp);
  AudioSource* b = Source(stereo);
  a->setVolume(0.5f);
  a->Play();
  b->Play();
  std::vector<float> out;
  // The four output frames read the clips at positions 0, 0.5, 1 and 1.5. The ramp gives 0, 0.2,
  // 0.4 and 0.6 there, halved by its volume, and the stereo clip gives 0.5 three times and then
  // 0.25. The output is interleaved left and right, hence eight values.
  AudioMixer::Mix(out, 4, 2000, {a, b}, 1.0f);
  // Left: 0.5 × ramp (interpolated) + 0.5; right: 0.5 × ramp − 0.5. The stereo clip's last
  // frame fades towards silence past its end.
  const float left[] = {0.5f, 0.6f, 0.7f, 0.3f + 0.25f};
  const float right[] = {-0.5f, -0.4f, -0.3f, 0.3f - 0.25f};
  ASSERT_EQ(out.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(out[2 * i], left[i], 1e-5f) << i;
    EXPECT_NEAR(out[2 * i + 1], right[i], 1e-5f) << i;
  }
  // Mixing moves the source along: four frames at 2000 Hz are two clip frames at 1000 Hz.
  EXPECT_DOUBLE_EQ(a->cursor(), 2.0);
  // The stereo clip (two frames) has ended; the sum is clamped.
  EXPECT_FALSE(b->isPlaying());
  a->setVolume(1);
  AudioSource* loud = Source(std::make_shared<AudioClip>("loud", 1000, 1, std::vector<float>(10, 0.9f)));
  loud->Play();
  // The ramp goes on from position 2, where it is 0.8, and with 0.9 from the other clip the sum of
  // 1.7 is cut to 1.
  AudioMixer::Mix(out, 2, 1000, {a, loud}, 1.0f);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  // Muted, stopped and clip-less sources add nothing.
  loud->setMute(true);
  a->Stop();
  // The buffer still holds the previous mix, so zeros show that Mix overwrites it and does not add
  // to it.
  AudioMixer::Mix(out, 2, 1000, {a, loud}, 1.0f);
  EXPECT_EQ(out, (std::vector<float>(4, 0.0f)));
}

TEST_F(AudioSourceTest, ClipsLoadByNameFromTheClipFolder) {
  auto explosion = AudioClips::Load("explosion");
  ASSERT_NE(explosion, nullptr);
  EXPECT_EQ(explosion->name(), "explosion");
  EXPECT_GT(explosion->length(), 0.5f);
  EXPECT_EQ(AudioClips::Load("explosion"), explosion);  // read once
  for (const char* name : {"pickup", "click"}) EXPECT_NE(AudioClips::Load(name), nullptr) << name;

  EXPECT_EQ(AudioClips::Load("fanfare"), nullptr);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "fanfare.wav"));
  // Clearing the log makes the next check see new messages only: a clip that failed to load is
  // remembered and its error is not repeated.
  runtime.log().ClearRecent();
  EXPECT_EQ(AudioClips::Load("fanfare"), nullptr);
  EXPECT_FALSE(runtime.log().Contains(LogLevel::Error, "fanfare.wav"));
  EXPECT_EQ(AudioClips::Load("../audio/click"), nullptr);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Error, "is not a plain file name"));

  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("gb_audio_clips_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  WavWriter::Write16(folder / "tone.wav", {0.1f, 0.2f}, 8000, 1);
  AudioClips::SetFolder(folder);
  auto tone = AudioClips::Load("tone");
  // The clip is in memory by now, so the folder can go, and it goes before the assertion so that a
  // failure does not leave it behind.
  std::filesystem::remove_all(folder);
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->samplesPerChannel(), 2u);
  // This clip was loaded earlier in the test, so changing the folder must also have dropped the
  // clips kept from the old one.
  EXPECT_EQ(AudioClips::Load("explosion"), nullptr);
  // A clip added by hand is found by its name with no file behind it.
  AudioClips::Add(Clip("made", 0.1f));
  EXPECT_NE(AudioClips::Load("made"), nullptr);
}

}  // namespace
}  // namespace gb
