#include "app/GameApp.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/GameContent.h"
#include "app/GameScenes.h"
#include "platform/content/ContentError.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStoreError.h"

namespace gb {

namespace {
// Set by SIGINT / SIGTERM; the frame loop ends at the next frame.
volatile std::sig_atomic_t gStopRequested = 0;
void RequestStop(int) { gStopRequested = 1; }

constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
}  // namespace

GameApp::GameApp(AppOptions options) : _options(std::move(options)) {}

bool GameApp::DisplayAvailable() const {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

int GameApp::Run() {
  bool headless = _options.headless;
  if (!headless && !DisplayAvailable()) {
    std::cerr << "gridblast: no display found; running headless." << std::endl;
    headless = true;
  }

  RuntimeOptions runtimeOptions;
  runtimeOptions.headless = headless;
  // A headless run with a frame count is a fixed-step simulation; everything else follows the clock.
  runtimeOptions.manualClock = headless && _options.frames.has_value();
  runtimeOptions.seed = _options.seed;
  runtimeOptions.profileDir = _options.profileDir;
  Runtime runtime(runtimeOptions);
  Runtime::Scope scope(runtime);

  try {
    PlayerPrefs::Open();
  } catch (const PreferenceStoreError& e) {
    std::cerr << "gridblast: " << e.what() << std::endl;
    return 2;
  }

  try {
    GameContent content = LoadGameContent(ResolveContentFolder(_options.contentDir));
    RegisterGameScenes(content);
  } catch (const ContentError& e) {
    std::cerr << "gridblast: bad content: " << e.what() << std::endl;
    return 1;
  }

  runtime.scenes().LoadScene(kMenuSceneName);
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  try {
    Loop(runtime);
  } catch (const PreferenceStoreError& e) {
    std::cerr << "gridblast: the save could not be written: " << e.what() << std::endl;
    return 2;
  }
  return 0;
}

void GameApp::Loop(Runtime& runtime) {
  long long remaining = _options.frames.value_or(-1);
  bool manual = runtime.options().manualClock;
  auto next = std::chrono::steady_clock::now();
  while (remaining != 0 && !runtime.quitRequested() && !gStopRequested) {
    runtime.Frame(kHeadlessFrameSeconds);
    if (remaining > 0) --remaining;
    if (!manual) {
      // Pace real-clock runs at 60 frames per second.
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      auto now = std::chrono::steady_clock::now();
      if (now - next > std::chrono::milliseconds(100)) next = now;
    }
  }
}

}  // namespace gb
