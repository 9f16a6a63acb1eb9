#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdsListener.h"

namespace gb::test {

// Writes every notification as one line: "ready p", "start p", "finish p Skipped", "error ...".
class RecordingListener : public AdsListener {
 public:
  void OnAdReady(const std::string& placementId) override { lines.push_back("ready " + placementId); }
  void OnAdStarted(const std::string& placementId) override {
    lines.push_back("start " + placementId);
  }
  void OnAdFinished(const std::string& placementId, AdsShowResult result) override {
    static constexpr const char* kNames[] = {"Finished", "Skipped", "Failed"};
    lines.push_back("finish " + placementId + " " + kNames[static_cast<int>(result)]);
  }
  void OnAdError(const std::string& message) override { lines.push_back("error " + message); }

  // The lines so far, forgetting them.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }

  std::vector<std::string> lines;
};

}  // namespace gb::test
