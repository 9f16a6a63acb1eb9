// Whole offline matches as `gridblast --headless --offline --autoplay --fast` plays them: a
// 3-minute match with 7 bots and the autoplaying player, and one with 9 bots (10 characters).
// Prints, per match, the simulated seconds against the wall-clock seconds (target: a ratio of
// 200 or more) and the wall-clock cost of one frame, which headless on the master client is
// all game code: the characters, bots, bombs, blasts, the rule and the match manager
// (target with 10 characters: under 0.5 ms).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "platform/engine/Log.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int code = 0;
  long long frames = 0;
  double wallSeconds = 0;
};

Result PlayMatch(int bots, int matchTime, const fs::path& profile) {
  gb::AppOptions o;
  o.headless = true;
  o.match = gb::MatchMode::kOffline;
  o.autoplay = true;
  o.fast = true;
  o.bots = bots;
  o.matchTime = matchTime;
  o.matchKill = 0;
  o.seed = 11;
  o.profileDir = profile;
  gb::GameApp app(o);
  auto start = std::chrono::steady_clock::now();
  Result r;
  r.code = app.Run();
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.frames = app.framesRun();
  return r;
}

}  // namespace

int main() {
  fs::path profile = fs::temp_directory_path() / ("gb-bench-match-" + std::to_string(::getpid()));
  int failures = 0;
  for (int bots : {7, 9}) {
    fs::remove_all(profile);
    Result r = PlayMatch(bots, 180, profile);
    double simulated = static_cast<double>(r.frames) / 60.0;
    std::printf("match of %d characters, 180 s: %lld frames, %.1f s simulated in %.3f s: ratio %.0f (target >= 200), "
                "%.3f ms per frame%s\n",
                bots + 1, r.frames, simulated, r.wallSeconds, simulated / r.wallSeconds,
                1000.0 * r.wallSeconds / static_cast<double>(r.frames), bots + 1 == 10 ? " (target < 0.5)" : "");
    if (r.code != 0) {
      std::printf("  the match ended with exit code %d\n", r.code);
      ++failures;
    }
  }
  fs::remove_all(profile);
  return failures == 0 ? 0 : 1;
}
