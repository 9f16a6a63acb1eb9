#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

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

namespace gb::testing_support {

// A preference store folder of its own for each test, removed afterwards.
class ProfileFolder {
 public:
  ProfileFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& ch : name) {
      if (ch == '/') ch = '_';
    }
    _path = std::filesystem::temp_directory_path() / ("gb_audio_tests_" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
  }
  ~ProfileFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
    std::filesystem::remove(_path.parent_path(), ignored);  // only when no other test uses it
  }
  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
};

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

  ProfileFolder profile;
  Runtime rt;
  Runtime::Scope scope;
};

}  // namespace gb::testing_support
