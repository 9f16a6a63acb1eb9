/*
 * Runs the program from parsed options to exit code. Run loads the script, boots a runtime, opens
 * the save, registers the scenes from the content, picks the first scene and then hands over to
 * Loop, which calls Runtime::Frame until something ends it. Each stage before the loop that fails
 * returns its own exit code. After the loop, the results of the match, the screenshot and the
 * script are merged into one code. Boot falls back to a headless runtime when no window or
 * renderer can be had.
 */
#include "app/GameApp.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/GameContent.h"
#include "app/ExitCode.h"
#include "app/GameScenes.h"
#include "app/MatchSession.h"
#include "app/automation/ScriptRunner.h"
#include "catalogue/PlayerSave.h"
#include "input/OnScreenControls.h"
#include "platform/content/ContentError.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/PhysicalInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStoreError.h"
#include "platform/render/Pictures.h"
#include "platform/render/RenderError.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowError.h"

namespace gb {

namespace {
// Set by SIGINT / SIGTERM; the frame loop ends at the next frame.
volatile std::sig_atomic_t gStopRequested = 0;
// Does nothing but set the flag, because a signal handler may safely do very little. Loop reads
// the flag between frames, so a frame under way is finished first.
void RequestStop(int) { gStopRequested = 1; }

constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

// A variable that is set but empty counts as no display.
bool DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// `headless` is passed apart from the options because Boot may force it on. As an example of the
// clock, --frames 600 alone runs on the manual clock, while --frames 600 with --connect is paced
// in real time.
RuntimeOptions MakeRuntimeOptions(const AppOptions& o, bool headless) {
  RuntimeOptions r;
  r.headless = headless;
  // A run of a given number of frames is a fixed-step simulation, unless it talks to a server,
  // which keeps real time; everything else follows the clock.
  r.manualClock = (o.frames.has_value() || o.fast) && o.serverHost.empty();
  r.seed = o.seed;
  r.profileDir = o.profileDir;
  // Every run that may go online (the menu's lobby as much as the command line's online match)
  // talks UDP; an offline match stays on the private in-memory network.
  if (o.match != MatchMode::kOffline) r.transport = "enet";
  return r;
}
}  // namespace

GameApp::GameApp(AppOptions options) : _options(std::move(options)) {}
GameApp::~GameApp() = default;

// Tries for a window first and reports each reason for giving up on standard error; none of them
// ends the program. The options keep what the player asked for, only the runtime is made headless.
std::unique_ptr<Runtime> GameApp::Boot() {
  bool headless = _options.headless;
  if (!headless && !DisplayAvailable()) {
    std::cerr << "gridblast: no display found; running headless." << std::endl;
    headless = true;
  }
  auto runtime = std::make_unique<Runtime>(MakeRuntimeOptions(_options, headless));
  if (headless) return runtime;
  try {
    // The scope lies inside the try block, so it has ended before the runtime is destroyed below.
    Runtime::Scope scope(*runtime);
    try {
      Window::Open();
      Renderer::Install();
      return runtime;
    } catch (const RenderError& e) {
      // The window was already open when the renderer failed, so it is closed before the headless
      // run starts.
      Window::Close();
      std::cerr << "gridblast: the renderer cannot start: " << e.what() << "; running headless." << std::endl;
    }
  } catch (const WindowError& e) {
    std::cerr << "gridblast: " << e.what() << "; running headless." << std::endl;
  }
  // The first runtime goes before its replacement is made, so the two do not exist side by side.
  runtime.reset();
  return std::make_unique<Runtime>(MakeRuntimeOptions(_options, true));
}

int GameApp::Run() {
  // A bad script is refused before anything starts.
  ScriptRunner::Loaded loaded;
  if (!_options.script.empty()) {
    loaded = ScriptRunner::Load(_options.script);
    if (!loaded.runner) {
      std::cerr << "gridblast: " << loaded.error << std::endl;
      return ExitCode::kScriptFailed;
    }
  }

  std::unique_ptr<Runtime> runtime = Boot();
  // Makes the runtime current for the rest of Run; the scene functions called below reach it
  // through Runtime::Current().
  Runtime::Scope scope(*runtime);
  // Declared after the runtime, so it leaves the runtime's frame hooks before the runtime goes.
  std::unique_ptr<ScriptRunner> script = std::move(loaded.runner);

  try {
    PlayerPrefs::Open();
  } catch (const PreferenceStoreError& e) {
    std::cerr << "gridblast: " << e.what() << std::endl;
    return ExitCode::kSaveUnusable;
  }

  try {
    MenuStart start;
    if (_options.opensLobby()) start.lobbyServer = ServerAddress{_options.serverHost, _options.serverPort};
    const std::filesystem::path content = ResolveContentFolder(_options.contentDir);
    Pictures::SetFolder(content / "pictures");
    RegisterGameScenes(LoadGameContent(content), start);
  } catch (const ContentError& e) {
    std::cerr << "gridblast: bad content: " << e.what() << std::endl;
    return ExitCode::kBadContent;
  }
  if (_options.touch || PhysicalInput::Current().isMobilePlatform()) {
    OnScreenControls::BuildInScenesOtherThan(kMenuSceneName);
  }
  // A whole match takes the name itself, once the catalogue is there.
  if (_options.match == MatchMode::kNone && !_options.playerName.empty()) PlayerSave::SetPlayerName(_options.playerName);
  // Stays empty without a command-line match, and then the match has no say in the exit code.
  Ref<MatchSession> match;
  if (_options.match != MatchMode::kNone) {
    MapData* map = ChooseMatchMap(_options.map);
    BaseNetworkGameRule* rule = ChooseMatchRule(_options.rule);
    // Both choices are made before this test, so a wrong map and a wrong rule are both logged in
    // one run.
    if (!map || !rule) return ExitCode::kBadArgument;
    match = PlayMatchAfterMenu(_options, map, rule);
  } else if (_options.map.empty()) {
    runtime->scenes().LoadScene(kMenuSceneName);
  } else if (!OpenMapAfterMenu(_options.map)) {
    return ExitCode::kBadArgument;
  }
  if (script) script->Start();
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  try {
    Loop(*runtime, script.get());
  } catch (const PreferenceStoreError& e) {
    std::cerr << "gridblast: the save could not be written: " << e.what() << std::endl;
    return ExitCode::kSaveUnusable;
  }
  int code = ExitCode::kOk;
  // The order sets which failure wins: a missing screenshot replaces the match's code, while the
  // script's code counts only if all else went well. A lost connection (5) with no screenshot ends
  // as 4, and a failed script leaves that 4 alone.
  if (match && match->exitCode()) code = *match->exitCode();
  if (!_options.screenshot.empty()) {
    Renderer* renderer = Renderer::Current();
    if (!renderer || !renderer->ScreenshotWritten(_options.screenshot)) {
      std::cerr << "gridblast: no screenshot was written to " << _options.screenshot.string()
                << (renderer ? "" : " (a headless run draws nothing)") << std::endl;
      code = ExitCode::kNoScreenshot;
    }
  }
  if (script) {
    if (!script->finished()) Log::Error("The game ended before the script " + _options.script.string() + " did.");
    if (code == ExitCode::kOk) code = script->finished() ? script->exitCode() : ExitCode::kScriptFailed;
  }
  Window::Close();
  return code;
}

void GameApp::Loop(Runtime& runtime, ScriptRunner* script) {
  // -1 stands for no limit: it never equals 0 and is not counted down. With --frames 0 the loop
  // body does not run at all.
  long long remaining = _options.frames.value_or(-1);
  bool manual = runtime.options().manualClock;
  auto next = std::chrono::steady_clock::now();
  while (remaining != 0 && !runtime.quitRequested() && !gStopRequested) {
    // The request must come before the frame it is meant for. If the game quits or a script fails
    // before the last counted frame, no request is made and Run ends with kNoScreenshot.
    if (remaining == 1 && !_options.screenshot.empty()) {
      if (Renderer* renderer = Renderer::Current()) renderer->RequestScreenshot(_options.screenshot);
    }
    runtime.Frame(kFixedFrameSeconds);
    ++_framesRun;
    if (remaining > 0) --remaining;
    // A failed script ends the run at once; one that succeeded lets the remaining frames run.
    if (script && script->finished() && script->exitCode() != 0) break;
    if (!manual) {
      // Pace real-clock runs at 60 frames per second.
      next += std::chrono::microseconds(16667);
      // `next` is a deadline that moves on by a fixed step, not a pause after each frame, so small
      // delays are made up: a frame that took 10 ms sleeps about 6.7 ms, and one that took 20 ms
      // shortens the next wait.
      std::this_thread::sleep_until(next);
      auto now = std::chrono::steady_clock::now();
      // More than 100 ms behind, the backlog is dropped. Otherwise a stall of half a second would
      // be followed by about 30 frames run without any pause.
      if (now - next > std::chrono::milliseconds(100)) next = now;
    }
  }
}

}  // namespace gb
