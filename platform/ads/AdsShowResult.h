#pragma once

namespace gb {

// How a shown ad ended.
enum class AdsShowResult {
  Finished,  // watched to the end
  Skipped,   // closed before the end
  Failed,    // could not be shown
};

}  // namespace gb
