/*
 * Checks when a sound component plays, which clip it picks, where the sound comes from and how
 * loud it is. The fixture first creates a manager with an SFX rate of 0.8, and the setters made by
 * CreateSetter take their volume from that channel. Playback is observed either on the AudioSource
 * the setter holds or, in point mode, on separate one-shot objects found in the scene. Volume
 * changes made through the manager reach a playing source when a frame is stepped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/AudioManager.h"
#include "audio/AudioSourceSetter.h"
#include "platform/audio/AudioSource.h"

namespace gb {
namespace {

using testing_support::AudioRuntimeTest;
using PlayMode = AudioSourceSetter::PlayMode;

// The clip far outlasts the 0.02 s frames stepped here, so a started sound does not run out
// between two checks.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
  return std::make_shared<AudioClip>(name, 8000, 1, std::vector<float>(8000, 0.1f));  // one second
}

class AudioSourceSetterTest : public AudioRuntimeTest {
 protected:
  void SetUp() override {
    // The rate differs from 1 so that a volume of 0.8 proves the channel level was applied, not a
    // source's default.
    manager = CreateManager([](AudioManager& m) { m.sfxVolumeSetting().setMaxVolumeRate(0.8f); });
  }
  // Leaves the new object in `object`, replacing the pointer to the previous one without
  // destroying it. The type is set before `configure` runs, so a test may still override it. The
  // position is away from the origin so that point mode can be told from a sound placed at zero.
  template <class Configure>
  AudioSourceSetter* CreateSetter(Configure configure) {
    object = GameObject::Create("Sound");
    object->transform()->setPosition({3, 0, 4});
    return object->AddComponentWith<AudioSourceSetter>([&](AudioSourceSetter& s) {
      s.setType(AudioComponentSettingType::Sfx);
      configure(s);
    });
  }
  // Searches the whole scene by object name, so it also finds shots left by earlier setters of the
  // same test.
  std::vector<GameObject*> OneShots() {
    std::vector<GameObject*> out;
    for (AudioSource* source : rt.scenes().FindObjectsOfType<AudioSource>()) {
      if (source->gameObject()->name() == "One shot audio") out.push_back(source->gameObject());
    }
    return out;
  }

  AudioManager* manager = nullptr;
  GameObject* object = nullptr;
};

TEST_F(AudioSourceSetterTest, PlaysARandomClipOnItsSourceAtTheChannelLevel) {
  auto explosion = Clip("explosion");
  auto* setter = CreateSetter([&](AudioSourceSetter& s) { s.setRandomClips({explosion}); });
  AudioSource* source = setter->cacheAudioSource();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(object->GetComponent<AudioSource>(), source);  // added, as there was none
  // Nothing has called Play: the setter starts by itself during creation unless playOnAwake is
  // turned off.
  EXPECT_TRUE(source->isStarted());
  EXPECT_EQ(source->clip(), explosion);
  EXPECT_FLOAT_EQ(source->volume(), 0.8f);
}

TEST_F(AudioSourceSetterTest, SourceVolumeFollowsTheChannelWhilePlaying) {
  auto* setter = CreateSetter([&](AudioSourceSetter& s) { s.setRandomClips({Clip("music")}); });
  manager->SetVolumeLevelSetting("SFX", 0.5f);
  // The new level reaches the source in the frame step, so the step must come before the check:
  // 0.5 * 0.8 = 0.4.
  rt.Frame(0.02f);
  EXPECT_FLOAT_EQ(setter->cacheAudioSource()->volume(), 0.4f);
  manager->SetVolumeIsOn("SFX", false);
  rt.Frame(0.02f);
  EXPECT_FLOAT_EQ(setter->cacheAudioSource()->volume(), 0);
}

TEST_F(AudioSourceSetterTest, RandomClipsAreAllPicked) {
  std::vector<std::shared_ptr<AudioClip>> clips{Clip("a"), Clip("b"), Clip("c")};
  auto* setter = CreateSetter([&](AudioSourceSetter& s) {
    s.setRandomClips(clips);
    // Without playback at creation, every name collected comes from an explicit Play.
    s.setPlayOnAwake(false);
  });
  std::set<std::string> played;
  // With even draws a given clip is missed by all 60 with a chance of (2/3)^60, about 3 in 10^11.
  // The fixture's fixed seed also keeps the draws repeatable.
  for (int i = 0; i < 60; ++i) {
    setter->Play();
    played.insert(setter->cacheAudioSource()->clip()->name());
  }
  EXPECT_EQ(played, (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(AudioSourceSetterTest, WithoutRandomClipsTheSourcesOwnClipPlays) {
  GameObject* sound = GameObject::Create("Sound");
  auto* source = sound->AddComponent<AudioSource>();
  source->setClip(Clip("ambience"));
  // The source already plays before the setter is added, so the test can see that the setter
  // adopts it and stops it.
  source->Play();
  auto* setter = sound->AddComponentWith<AudioSourceSetter>([](AudioSourceSetter& s) { s.setPlayOnAwake(false); });
  EXPECT_EQ(setter->cacheAudioSource(), source);
  EXPECT_FALSE(source->isStarted());  // stopped at creation

  setter->Play();
  EXPECT_TRUE(source->isStarted());
  EXPECT_EQ(source->clip()->name(), "ambience");
}

TEST_F(AudioSourceSetterTest, NoClipsAnywherePlaysNothing) {
  for (PlayMode mode : {PlayMode::PlayClipAtAudioSource, PlayMode::PlayClipAtPoint}) {
    auto* setter = CreateSetter([&](AudioSourceSetter& s) { s.setPlayMode(mode); });
    setter->Play();
    rt.Frame(0.02f);
    // Point mode gives the setter no source, so the pointer may be null here.
    if (AudioSource* source = setter->cacheAudioSource()) {
      EXPECT_FALSE(source->isStarted());
    }
    EXPECT_TRUE(OneShots().empty());
  }
}

TEST_F(AudioSourceSetterTest, PointModePlaysOnceAtTheObjectsPosition) {
  auto* setter = CreateSetter([&](AudioSourceSetter& s) {
    s.setPlayMode(PlayMode::PlayClipAtPoint);
    s.setRandomClips({Clip("pickup")});
  });
  // The object itself stays without a source in point mode; the sound lives on an object of its
  // own, at the position CreateSetter chose.
  EXPECT_EQ(setter->cacheAudioSource(), nullptr);
  EXPECT_EQ(object->GetComponent<AudioSource>(), nullptr);
  std::vector<GameObject*> shots = OneShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]->transform()->position(), Vec3(3, 0, 4));
  AudioSource* shot = shots[0]->GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(shot->volume(), 0.8f);
  EXPECT_EQ(shot->clip()->name(), "pickup");
}

TEST_F(AudioSourceSetterTest, PlaysOnAwakeAndOnEnableOnlyWhenAsked) {
  // The last two fields are the expected states after creation and after switching the object off
  // and on again. With OnAwakeOnly the sound starts at creation but stays silent after the second
  // enable, because waking happens once; OnEnable starts it both times.
  struct Case {
    const char* name;
    bool playOnAwake;
    bool playOnEnable;
    bool playingAfterCreation;
    bool playingAfterReenable;
  };
  // The enable that follows creation counts for playOnEnable: the creation step has run by then.
  for (Case c : {Case{"OnEnable", false, true, true, true}, Case{"Neither", false, false, false, false},
                 Case{"OnAwakeOnly", true, false, true, false}}) {
    SCOPED_TRACE(c.name);
    auto* setter = CreateSetter([&](AudioSourceSetter& s) {
      s.setRandomClips({Clip("click")});
      s.setPlayOnAwake(c.playOnAwake);
      s.setPlayOnEnable(c.playOnEnable);
    });
    AudioSource* source = setter->cacheAudioSource();
    EXPECT_EQ(source->isStarted(), c.playingAfterCreation);

    object->SetActive(false);  // disabling stops the source
    // Must hold before the object is enabled again, or a sound still running from creation would
    // pass for a restart.
    ASSERT_FALSE(source->isStarted());
    object->SetActive(true);
    EXPECT_EQ(source->isStarted(), c.playingAfterReenable);
    // Removes the object at once so that its source does not linger into the next case.
    DestroyImmediate(object);
  }
}

class HeadlessAudioSourceSetterTest : public AudioRuntimeTest {
 protected:
  HeadlessAudioSourceSetterTest() : AudioRuntimeTest(true) {}
};

TEST_F(HeadlessAudioSourceSetterTest, PlaysSilently) {
  CreateManager();
  // Built directly, as CreateSetter belongs to the windowed fixture.
  auto* setter = GameObject::Create("Sound")->AddComponentWith<AudioSourceSetter>(
      [](AudioSourceSetter& s) { s.setRandomClips({Clip("explosion")}); });
  rt.Frame(0.02f);
  // Playback runs as usual; the silence comes from the volume alone, since a headless manager
  // reports every level as 0.
  EXPECT_TRUE(setter->cacheAudioSource()->isStarted());
  EXPECT_FLOAT_EQ(setter->cacheAudioSource()->volume(), 0);
}

}  // namespace
}  // namespace gb
