#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsListener.h"
#include "platform/ads/AdsShowResult.h"

namespace gb {

// A rewarded-video ads client. Results arrive later, through the listeners, when Pump() runs;
// the current runtime pumps its client once per frame, in the input stage.
class AdsClient {
 public:
  virtual ~AdsClient() = default;

  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Shows an ad of the placement. The outcome is reported through OnAdFinished; a placement
  // that is not ready reports Failed.
  virtual void Show(const std::string& placementId) = 0;
  // Delivers the notifications that are due.
  virtual void Pump() = 0;

  // Listeners are not owned; one must be removed before it is destroyed.
  void AddListener(AdsListener* listener);
  void RemoveListener(AdsListener* listener);

  // The current runtime's client: a SimulatedAdsProvider on the runtime's unscaled clock
  // until SetCurrent() replaces it.
  static AdsClient& Current();
  static void SetCurrent(std::unique_ptr<AdsClient> client);

 protected:
  void NotifyReady(const std::string& placementId);
  void NotifyStarted(const std::string& placementId);
  void NotifyFinished(const std::string& placementId, AdsShowResult result);
  void NotifyError(const std::string& message);

 private:
  // Calls `notify` on every listener registered when it starts that is still registered.
  template <class Notify>
  void ForEachListener(Notify&& notify);

  std::vector<AdsListener*> _listeners;
};

}  // namespace gb
