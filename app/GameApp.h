#pragma once

#include <memory>

#include "app/AppOptions.h"

namespace gb {

class Runtime;
class ScriptRunner;

// The game program: boots one runtime, loads the content, builds the scenes and runs frames
// until the player quits or the requested number of frames has run.
class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  // Returns the process exit code, one of ExitCode's.
  int Run();
  // Frames the last Run ran.
  long long framesRun() const { return _framesRun; }

 private:
  // A windowed runtime with its renderer, or a headless one when no window can be opened.
  std::unique_ptr<Runtime> Boot();
  // Runs frames until the end; the screenshot, if asked for, is taken of the last one.
  void Loop(Runtime& runtime, ScriptRunner* script);

  AppOptions _options;
  long long _framesRun = 0;
};

}  // namespace gb
