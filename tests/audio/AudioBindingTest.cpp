/*
 * Checks that the slider and toggle bindings keep a control and its audio channel in step. When a
 * binding is enabled, the stored setting flows from the manager to the control; when the player
 * moves the control, the new value flows back to the manager and into the preferences. The helpers
 * put a control and its binding on one object and remember the control, so a test can act as the
 * player.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "audio/AudioComponent.h"
#include "audio/AudioManager.h"
#include "audio/AudioSlider.h"
#include "audio/AudioToggle.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"

namespace gb {
namespace {

using testing_support::AudioRuntimeTest;

class AudioBindingTest : public AudioRuntimeTest {
 protected:
  AudioSlider* CreateSlider(AudioComponentSettingType type, const std::string& otherId = "") {
    GameObject* object = GameObject::Create("VolumeSlider");
    object->AddComponent<RectTransform>();
    // Added before the binding, which works with the slider on its own object.
    slider = object->AddComponent<Slider>();
    return object->AddComponentWith<AudioSlider>([&](AudioSlider& s) {
      s.setType(type);
      s.setOtherSettingId(otherId);
    });
  }
  AudioToggle* CreateToggle(AudioComponentSettingType type) {
    GameObject* object = GameObject::Create("VolumeToggle");
    object->AddComponent<RectTransform>();
    toggle = object->AddComponent<Toggle>();
    return object->AddComponentWith<AudioToggle>([&](AudioToggle& t) { t.setType(type); });
  }

  // The control made by the latest helper call; a second call overwrites it.
  Slider* slider = nullptr;
  Toggle* toggle = nullptr;
};

TEST_F(AudioBindingTest, SettingIdNamesTheManagersChannels) {
  // Giving the effects channel another id shows that the binding asks the manager for the name and
  // does not use a fixed one.
  CreateManager([](AudioManager& m) { m.sfxVolumeSetting().setId("EFFECTS"); });
  struct Case {
    AudioComponentSettingType type;
    const char* expected;
  };
  for (Case c : {Case{AudioComponentSettingType::Master, "MASTER"}, Case{AudioComponentSettingType::Bgm, "BGM"},
                 Case{AudioComponentSettingType::Sfx, "EFFECTS"}, Case{AudioComponentSettingType::Ambient, "AMBIENT"},
                 Case{AudioComponentSettingType::Other, "VOICE"}}) {
    // Every case gets the extra id, but only the type Other may use it; the rest must ignore it.
    auto* component = GameObject::Create("Bound")->AddComponentWith<AudioToggle>([&](AudioToggle& t) {
      t.setType(c.type);
      t.setOtherSettingId("VOICE");
    });
    EXPECT_EQ(component->SettingId(), c.expected);
  }
}

TEST_F(AudioBindingTest, SliderShowsTheStoredLevelAndStoresMoves) {
  auto* manager = CreateManager();
  // Stored before the binding exists, so the slider can only show 0.3 by reading the setting.
  manager->SetVolumeLevelSetting("BGM", 0.3f);
  auto* binding = CreateSlider(AudioComponentSettingType::Bgm);
  EXPECT_EQ(binding->slider(), slider);
  EXPECT_FLOAT_EQ(slider->minValue(), 0);
  EXPECT_FLOAT_EQ(slider->maxValue(), 1);
  EXPECT_FLOAT_EQ(slider->value(), 0.3f);

  slider->setValue(0.25f);  // the player drags it
  EXPECT_FLOAT_EQ(manager->GetVolumeLevelSetting("BGM"), 0.25f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SETTING_VOLUME_LEVEL_BGM"), 0.25f);

  // Re-enabled after a change elsewhere: shows the stored level again.
  slider->gameObject()->SetActive(false);
  // The binding is inactive during this change, so the new level has to be picked up when it is
  // enabled again.
  manager->SetVolumeLevelSetting("BGM", 0.9f);
  slider->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(slider->value(), 0.9f);
}

TEST_F(AudioBindingTest, ShowingTheStoredLevelDoesNotWriteIt) {
  CreateManager();
  CreateSlider(AudioComponentSettingType::Sfx);
  // Putting the level on the slider must not come back as a player's move, or merely opening a
  // settings screen would store a value.
  EXPECT_FALSE(PlayerPrefs::HasKey("SETTING_VOLUME_LEVEL_SFX"));
}

TEST_F(AudioBindingTest, SliderBindsAFurtherChannel) {
  auto* manager = CreateManager([](AudioManager& m) { m.setOtherVolumeSettings({AudioSetting("VOICE", 0.5f)}); });
  CreateSlider(AudioComponentSettingType::Other, "VOICE");
  slider->setValue(0.4f);
  // The level heard is the channel's own base level times the setting: 0.5 * 0.4 = 0.2.
  EXPECT_FLOAT_EQ(manager->GetVolumeLevel("VOICE"), 0.2f);
}

TEST_F(AudioBindingTest, ToggleShowsTheStoredSwitchAndStoresFlips) {
  auto* manager = CreateManager();
  manager->SetVolumeIsOn("SFX", false);
  auto* binding = CreateToggle(AudioComponentSettingType::Sfx);
  EXPECT_EQ(binding->toggle(), toggle);
  EXPECT_FALSE(toggle->isOn());

  toggle->setIsOn(true);
  EXPECT_TRUE(manager->GetVolumeIsOn("SFX"));
  toggle->setIsOn(false);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_VOLUME_ON_SFX", -1), 0);
}

TEST_F(AudioBindingTest, DestroyedBindingStopsListening) {
  auto* manager = CreateManager();
  auto* binding = CreateToggle(AudioComponentSettingType::Master);
  // Removes only the binding; the toggle lives on, and flipping it must no longer reach the
  // manager.
  DestroyImmediate(binding);
  toggle->setIsOn(false);
  EXPECT_TRUE(manager->GetVolumeIsOn("MASTER"));
}

// No manager is created here. Both controls must still work, and with nothing to pass the values
// to, no preference may be written.
TEST_F(AudioBindingTest, BindingsWithoutAManagerDoNothing) {
  CreateSlider(AudioComponentSettingType::Sfx);
  CreateToggle(AudioComponentSettingType::Sfx);
  slider->setValue(0.5f);
  toggle->setIsOn(false);
  EXPECT_FALSE(PlayerPrefs::HasKey("SETTING_VOLUME_LEVEL_SFX"));
  EXPECT_FALSE(PlayerPrefs::HasKey("SETTING_VOLUME_ON_SFX"));
}

}  // namespace
}  // namespace gb
