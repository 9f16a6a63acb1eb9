/*
 * Checks how the switch, the level setting and the maximum rate of a volume channel combine into
 * the level callers read, how changes persist in PlayerPrefs, and what a headless runtime changes.
 * A test gets its manager from the fixture's CreateManager, whose callback sets rates and adds
 * channels, and then addresses channels by id string. The fixture itself pauses the listener in
 * windowed mode, so a test about the pause flag must first bring it into a known state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/AudioManager.h"
#include "audio/AudioSetting.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gb {
namespace {

using testing_support::AudioRuntimeTest;

class AudioManagerTest : public AudioRuntimeTest {};

TEST_F(AudioManagerTest, FreshStoreHasEveryChannelOnAtFullSetting) {
  auto* manager = CreateManager([](AudioManager& m) {
    m.bgmVolumeSetting().setMaxVolumeRate(0.6f);
    m.setOtherVolumeSettings({AudioSetting("VOICE", 0.3f)});
  });
  struct Case {
    const char* id;
    float level;
  };
  // With the setting at 1 the level equals the channel's rate: BGM gives 1 * 0.6 = 0.6 and VOICE 1
  // * 0.3 = 0.3, while channels left without a configured rate give 1.
  for (Case c : {Case{"MASTER", 1}, Case{"BGM", 0.6f}, Case{"SFX", 1}, Case{"AMBIENT", 1}, Case{"VOICE", 0.3f}}) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(manager->GetVolumeIsOn(c.id));
    EXPECT_FLOAT_EQ(manager->GetVolumeLevelSetting(c.id), 1);
    EXPECT_FLOAT_EQ(manager->GetVolumeLevel(c.id), c.level);
  }
}

TEST_F(AudioManagerTest, LevelIsTheSettingTimesTheRate) {
  auto* manager = CreateManager([](AudioManager& m) { m.sfxVolumeSetting().setMaxVolumeRate(0.8f); });
  manager->SetVolumeLevelSetting("SFX", 0.25f);
  // 0.25 * 0.8 = 0.2, while the setting reads back unscaled.
  EXPECT_FLOAT_EQ(manager->GetVolumeLevel("SFX"), 0.2f);
  EXPECT_FLOAT_EQ(manager->GetVolumeLevelSetting("SFX"), 0.25f);
  // Channels are independent: the master channel does not scale the others.
  manager->SetVolumeLevelSetting("MASTER", 0.5f);
  EXPECT_FLOAT_EQ(manager->GetVolumeLevel("SFX"), 0.2f);
  // Stored as given, without clamping.
  manager->SetVolumeLevelSetting("BGM", 1.5f);
  EXPECT_FLOAT_EQ(manager->GetVolumeLevel("BGM"), 1.5f);
}

TEST_F(AudioManagerTest, SwitchedOffChannelKeepsItsLevelSetting) {
  auto* manager = CreateManager();
  manager->SetVolumeLevelSetting("BGM", 0.4f);
  manager->SetVolumeIsOn("BGM", false);
  EXPECT_FALSE(manager->GetVolumeIsOn("BGM"));
  // Off forces the level to 0 but leaves the setting at 0.4, so switching on again needs no new
  // write to restore it.
  EXPECT_FLOAT_EQ(manager->GetVolumeLevel("BGM"), 0);
  EXPECT_FLOAT_EQ(manager->GetVolumeLevelSetting("BGM"), 0.4f);
  EXPECT_FLOAT_EQ(manager->GetVolumeLevel("SFX"), 1);

  manager->SetVolumeIsOn("BGM", true);
  EXPECT_FLOAT_EQ(manager->GetVolumeLevel("BGM"), 0.4f);
}

TEST_F(AudioManagerTest, UnknownIdsReadNeutralAndWritesAreIgnored) {
  auto* manager = CreateManager();
  manager->SetVolumeIsOn("VOICE", false);
  manager->SetVolumeLevelSetting("VOICE", 0.5f);
  EXPECT_FALSE(manager->GetVolumeIsOn("VOICE"));
  EXPECT_FLOAT_EQ(manager->GetVolumeLevel("VOICE"), 0);
  EXPECT_FLOAT_EQ(manager->GetVolumeLevelSetting("VOICE"), 0);
  // Looking in the store shows that the writes were dropped, not just hidden by the getters.
  EXPECT_FALSE(PlayerPrefs::HasKey("SETTING_VOLUME_ON_VOICE"));
  EXPECT_FALSE(PlayerPrefs::HasKey("SETTING_VOLUME_LEVEL_VOICE"));
}

TEST_F(AudioManagerTest, ChangesAreStoredInTheEntriesAndReadBackByTheNextRun) {
  auto* manager = CreateManager();
  manager->SetVolumeIsOn("SFX", false);
  manager->SetVolumeLevelSetting("BGM", 0.25f);
  // The default of -1 tells a missing entry from a stored 0.
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_VOLUME_ON_SFX", -1), 0);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SETTING_VOLUME_LEVEL_BGM", -1), 0.25f);

  // Written outside the manager: nothing is cached.
  PlayerPrefs::SetInt("SETTING_VOLUME_ON_AMBIENT", 0);
  EXPECT_FALSE(manager->GetVolumeIsOn("AMBIENT"));
  PlayerPrefs::SetInt("SETTING_VOLUME_ON_AMBIENT", 7);  // any non-zero value is on
  EXPECT_TRUE(manager->GetVolumeIsOn("AMBIENT"));

  // A second runtime on the same profile folder plays the next run. The first one is still alive,
  // so its values must be readable before it shuts down.
  Runtime next{RuntimeOptions{.headless = false, .seed = 2, .profileDir = profile.path()}};
  Runtime::Scope nextScope{next};
  next.log().setEcho(false);
  // The fixture paused the listener under its own runtime; the new one needs the same before its
  // manager is created.
  AudioListener::setPause(true);
  auto* again = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
  EXPECT_FALSE(again->GetVolumeIsOn("SFX"));
  EXPECT_FLOAT_EQ(again->GetVolumeLevelSetting("BGM"), 0.25f);
}

TEST_F(AudioManagerTest, FurtherChannelsRegisterByIdAndLaterOnesReplaceEarlier) {
  auto* manager = CreateManager([](AudioManager& m) {
    // VOICE is listed twice and the later rate, 0.6, wins over 0.3. The SFX entry replaces the
    // built-in channel, whose level would otherwise be 1.
    m.setOtherVolumeSettings({AudioSetting("VOICE", 0.3f), AudioSetting("SFX", 0.5f), AudioSetting("VOICE", 0.6f)});
  });
  EXPECT_TRUE(manager->IsRegistered("VOICE"));
  EXPECT_FLOAT_EQ(manager->GetVolumeLevel("VOICE"), 0.6f);
  EXPECT_FLOAT_EQ(manager->GetVolumeLevel("SFX"), 0.5f);
}

TEST_F(AudioManagerTest, WindowedInstanceDoesNotPauseAudio) {
  // Undoes the fixture's pause, which would otherwise be mistaken for one made by the manager.
  AudioListener::setPause(false);
  CreateManager();
  EXPECT_FALSE(AudioListener::pause());
}

class HeadlessAudioManagerTest : public AudioRuntimeTest {
 protected:
  // In headless mode the fixture leaves the listener alone, so a pause seen in the test comes from
  // the manager.
  HeadlessAudioManagerTest() : AudioRuntimeTest(true) {}
};

TEST_F(HeadlessAudioManagerTest, PausesAudioAndReportsEveryLevelAsZero) {
  ASSERT_FALSE(AudioListener::pause());
  auto* manager = CreateManager([](AudioManager& m) { m.setOtherVolumeSettings({AudioSetting("VOICE")}); });
  EXPECT_TRUE(AudioListener::pause());
  for (const char* id : {"MASTER", "BGM", "SFX", "AMBIENT", "VOICE"}) {
    SCOPED_TRACE(id);
    // Switch and setting keep their normal values; only the resulting level is held at 0.
    EXPECT_TRUE(manager->GetVolumeIsOn(id));
    EXPECT_FLOAT_EQ(manager->GetVolumeLevelSetting(id), 1);
    EXPECT_FLOAT_EQ(manager->GetVolumeLevel(id), 0);
  }
}

}  // namespace
}  // namespace gb
