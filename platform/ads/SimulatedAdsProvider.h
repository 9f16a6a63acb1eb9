#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdsClient.h"

namespace gb {

// An ads client that shows no real ads, for offline play, development and tests.
//
// After Initialize every placement becomes ready readyDelay() seconds later, and the
// placements() are announced with OnAdReady then. Showing a ready placement starts the ad on
// the next Pump() and finishes it showDuration() seconds after Show(): in test mode always
// Finished, otherwise with outcome(). While an ad shows no placement is ready; once it ends,
// the shown placement loads a new ad for readyDelay() seconds and is announced again. Showing a
// placement that is not ready reports an error and Failed on the next Pump().
//
// Time is the given clock's, in unscaled seconds.
class SimulatedAdsProvider : public AdsClient {
 public:
  using Clock = std::function<double()>;

  explicit SimulatedAdsProvider(Clock clock);

  void Initialize(const std::string& gameId, bool testMode) override;
  bool isInitialized() const override { return _initialized; }
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;
  void Pump() override;

  const std::string& gameId() const { return _gameId; }
  bool testMode() const { return _testMode; }
  bool isShowing() const { return _showing.has_value(); }
  // Seconds until the ad being shown ends on its own; 0 when none is showing.
  double showRemaining() const;
  // Ends the ad being shown at once, Skipped, as a viewer closing it early (test mode too);
  // false when none is showing.
  bool Skip();

  double readyDelay() const { return _readyDelay; }
  void setReadyDelay(double seconds) { _readyDelay = seconds; }
  double showDuration() const { return _showDuration; }
  void setShowDuration(double seconds) { _showDuration = seconds; }
  // How ads end outside test mode.
  AdsShowResult outcome() const { return _outcome; }
  void setOutcome(AdsShowResult outcome) { _outcome = outcome; }
  // Placements announced with OnAdReady when they become ready after Initialize.
  const std::vector<std::string>& placements() const { return _placements; }
  void setPlacements(std::vector<std::string> placements) { _placements = std::move(placements); }

 private:
  enum class EventKind { Ready, Started, Finished, Error };
  struct Event {
    double due;
    std::uint64_t order;
    EventKind kind;
    std::string text;  // the placement, or the error message
    AdsShowResult result = AdsShowResult::Failed;
    bool endsShow = false;  // the end of the ad being shown, not a refusal
  };

  void Queue(double due, EventKind kind, std::string text,
             AdsShowResult result = AdsShowResult::Failed);
  void Refuse(const std::string& placementId, const std::string& why);

  Clock _clock;
  bool _initialized = false;
  bool _testMode = false;
  std::string _gameId;
  double _readyDelay = 0.5;
  double _showDuration = 0.0;
  AdsShowResult _outcome = AdsShowResult::Finished;
  std::vector<std::string> _placements;

  double _readyAt = 0;                         // when every placement is first ready
  std::map<std::string, double> _reloadedAt;   // when a shown placement is ready again
  std::optional<std::string> _showing;         // the placement being shown
  std::vector<Event> _events;
  std::uint64_t _nextOrder = 0;
};

}  // namespace gb
