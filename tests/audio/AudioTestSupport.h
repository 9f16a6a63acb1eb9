#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "audio/AudioManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb::testing_support {

// A windowed-style runtime (volume levels are real) whose audio output is held, so no sound
// device is opened; plus an AudioManager configured by the caller.
class AudioRuntimeTest : public ::testing::Test {
 protected:
  AudioRuntimeTest(bool headless = false)
      : rt(RuntimeOptions{.headless = headless, .seed = 1, .profileDir = profile.path()}), scope(rt) {
    rt.log().setEcho(false);
    if (!headless) AudioListener::setPause(true);
  }

  template <class Configure>
  AudioManager* CreateManager(Configure configure) {
    return GameObject::Create("AudioManager")->AddComponentWith<AudioManager>(configure);
  }
  AudioManager* CreateManager() {
    return CreateManager([](AudioManager&) {});
  }

  test::TempFolder profile;  // the profile folder of the store
  Runtime rt;
  Runtime::Scope scope;
};

}  // namespace gb::testing_support
