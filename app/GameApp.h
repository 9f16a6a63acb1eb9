#pragma once

#include "app/AppOptions.h"

namespace gb {

class Runtime;

// The game program: boots one runtime, loads the content, builds the scenes and runs frames
// until the player quits or the requested number of frames has run.
class GameApp {
 public:
  explicit GameApp(AppOptions options);
  // Returns the process exit code: 0 on a normal end, 1 for bad content, 2 for a save that
  // cannot be used.
  int Run();

 private:
  bool DisplayAvailable() const;
  void Loop(Runtime& runtime);

  AppOptions _options;
};

}  // namespace gb
