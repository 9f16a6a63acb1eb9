/*
 * Keeps one ads client per runtime and passes its notifications on to the registered listeners.
 * The client sits in a runtime slot beside a flag for the frame hook: whichever of Current() and
 * SetCurrent() runs first installs the hook, and Current() builds the simulated provider only
 * while the slot is empty. A concrete client calls the Notify methods, which all go through
 * ForEachListener.
 */
#include "platform/ads/AdsClient.h"

#include <algorithm>

#include "platform/ads/SimulatedAdsProvider.h"
#include "platform/engine/Runtime.h"

namespace gb {
namespace {

// The runtime's client and whether the runtime's frame hook that pumps it is installed.
struct CurrentAdsClient {
  std::unique_ptr<AdsClient> client;
  bool pumped = false;
};

CurrentAdsClient& CurrentSlot() {
  Runtime& runtime = Runtime::Current();
  CurrentAdsClient& slot = runtime.Slot<CurrentAdsClient>();
  if (!slot.pumped) {
    // The hook lives as long as the runtime and pumps whichever client is current.
    runtime.AddFrameHook(FrameStage::Input, [&runtime] {
      // The slot stays empty until Current() creates a client, and again after SetCurrent() is
      // given null.
      if (auto& client = runtime.Slot<CurrentAdsClient>().client) client->Pump();
    });
    slot.pumped = true;
  }
  return slot;
}

}  // namespace

AdsClient& AdsClient::Current() {
  CurrentAdsClient& slot = CurrentSlot();
  if (!slot.client) {
    Runtime& runtime = Runtime::Current();
    slot.client =
        std::make_unique<SimulatedAdsProvider>([&runtime] { return runtime.clock().unscaledTime; });
  }
  return *slot.client;
}

void AdsClient::SetCurrent(std::unique_ptr<AdsClient> client) {
  // The previous client is destroyed together with its listener list, so listeners must be added
  // again to the new one.
  CurrentSlot().client = std::move(client);
}

void AdsClient::AddListener(AdsListener* listener) {
  if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) {
    _listeners.push_back(listener);
  }
}

void AdsClient::RemoveListener(AdsListener* listener) {
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

template <class Notify>
void AdsClient::ForEachListener(Notify&& notify) {
  // Iterates over a copy, because a callback may add or remove listeners and so invalidate
  // iterators into _listeners.
  const std::vector<AdsListener*> listeners = _listeners;
  for (AdsListener* listener : listeners) {
    // A listener removed by an earlier callback of this round may already be destroyed, so its
    // address is looked up before it is called.
    if (std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end()) {
      notify(*listener);
    }
  }
}

void AdsClient::NotifyReady(const std::string& placementId) {
  ForEachListener([&](AdsListener& l) { l.OnAdReady(placementId); });
}

void AdsClient::NotifyStarted(const std::string& placementId) {
  ForEachListener([&](AdsListener& l) { l.OnAdStarted(placementId); });
}

void AdsClient::NotifyFinished(const std::string& placementId, AdsShowResult result) {
  ForEachListener([&](AdsListener& l) { l.OnAdFinished(placementId, result); });
}

void AdsClient::NotifyError(const std::string& message) {
  ForEachListener([&](AdsListener& l) { l.OnAdError(message); });
}

}  // namespace gb
