/*
 * Simulates ads with a list of timed events. Initialize, Show, Skip and Refuse only queue or
 * change events, and Pump() turns the due ones into listener notifications, so no listener is
 * called from inside Show() or Skip(). _showing is set by Show() and cleared when Pump() handles
 * the event marked endsShow; at most one such event is queued at a time. A placement's ready time
 * is _readyAt until it has been shown, then its entry in _reloadedAt.
 */
#include "platform/ads/SimulatedAdsProvider.h"

#include <algorithm>
#include <utility>

namespace gb {

SimulatedAdsProvider::SimulatedAdsProvider(Clock clock) : _clock(std::move(clock)) {}

void SimulatedAdsProvider::Initialize(const std::string& gameId, bool testMode) {
  if (_initialized) return;
  const double now = _clock();
  // _initialized stays false here, so a later call with a game id can still succeed.
  if (gameId.empty()) {
    Queue(now, EventKind::Error, "ads: cannot initialise without a game id");
    return;
  }
  _initialized = true;
  _gameId = gameId;
  _testMode = testMode;
  _readyAt = now + _readyDelay;
  for (const std::string& placement : _placements) Queue(_readyAt, EventKind::Ready, placement);
}

bool SimulatedAdsProvider::IsReady(const std::string& placementId) const {
  if (!_initialized || _showing) return false;
  // A name that is not in _placements is accepted too and becomes ready at the common _readyAt.
  const auto reloaded = _reloadedAt.find(placementId);
  const double readyAt = reloaded == _reloadedAt.end() ? _readyAt : reloaded->second;
  return _clock() >= readyAt;
}

void SimulatedAdsProvider::Show(const std::string& placementId) {
  if (!_initialized) return Refuse(placementId, "the ads client is not initialised");
  if (_showing) return Refuse(placementId, "another ad is showing");
  if (!IsReady(placementId)) return Refuse(placementId, "the placement is not ready");
  const double now = _clock();
  _showing = placementId;
  Queue(now, EventKind::Started, placementId);
  Queue(now + _showDuration, EventKind::Finished, placementId,
        _testMode ? AdsShowResult::Finished : _outcome);
  // Queue() has just appended the Finished event, so back() is that event. The mark sets it apart
  // from the Finished of a refusal, which must not clear _showing.
  _events.back().endsShow = true;
}

double SimulatedAdsProvider::showRemaining() const {
  for (const Event& e : _events) {
    if (e.endsShow) return std::max(0.0, e.due - _clock());
  }
  return 0;
}

bool SimulatedAdsProvider::Skip() {
  for (Event& e : _events) {
    if (!e.endsShow) continue;
    // The end is only ever moved earlier; one that is already overdue keeps its own time.
    e.due = std::min(e.due, _clock());
    e.result = AdsShowResult::Skipped;
    return true;
  }
  return false;
}

void SimulatedAdsProvider::Refuse(const std::string& placementId, const std::string& why) {
  const double now = _clock();
  Queue(now, EventKind::Error, "ads: cannot show placement '" + placementId + "': " + why);
  Queue(now, EventKind::Finished, placementId, AdsShowResult::Failed);
}

void SimulatedAdsProvider::Queue(double due, EventKind kind, std::string text,
                                 AdsShowResult result) {
  _events.push_back({due, _nextOrder++, kind, std::move(text), result});
}

void SimulatedAdsProvider::Pump() {
  const double now = _clock();
  // Take what is due first: notifications queued by listeners wait for the next pump.
  std::vector<Event> due;
  auto split = std::stable_partition(_events.begin(), _events.end(),
                                     [now](const Event& e) { return e.due > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(_events.end()));
  _events.erase(split, _events.end());
  // Equal times fall back to queueing order: with a show duration of 0, Started and Finished are
  // due together and Started still goes first.
  std::sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });

  for (const Event& e : due) {
    switch (e.kind) {
      case EventKind::Ready:
        NotifyReady(e.text);
        break;
      case EventKind::Started:
        NotifyStarted(e.text);
        break;
      case EventKind::Error:
        NotifyError(e.text);
        break;
      case EventKind::Finished:
        if (e.endsShow) {
          // The placement loads its next ad.
          _showing.reset();
          // Counted from the due time, not from this pump: an end due at 10.0 with a delay of 0.5
          // is ready again at 10.5, even if pumped at 10.2.
          _reloadedAt[e.text] = e.due + _readyDelay;
          Queue(e.due + _readyDelay, EventKind::Ready, e.text);
        }
        // Comes after the state change, so a listener already sees no ad showing and may show
        // another ready placement from its callback.
        NotifyFinished(e.text, e.result);
        break;
    }
  }
}

}  // namespace gb
