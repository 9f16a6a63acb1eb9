#pragma once

namespace gb {

// How an ad request ended, as the game sees it.
enum class RemakeShowResult {
  Finished = 0,
  Skipped = 1,
  Failed = 2,
  NotReady = 3,
};

}  // namespace gb
