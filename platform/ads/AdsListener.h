#pragma once

#include <string>

#include "platform/ads/AdsShowResult.h"

namespace gb {

// Receives an ads client's notifications, always on the main thread from the client's Pump().
class AdsListener {
 public:
  virtual ~AdsListener() = default;

  // An ad of the placement is loaded and can be shown.
  virtual void OnAdReady(const std::string& placementId) {}
  virtual void OnAdStarted(const std::string& placementId) {}
  virtual void OnAdFinished(const std::string& placementId, AdsShowResult result) = 0;
  virtual void OnAdError(const std::string& message) {}
};

}  // namespace gb
