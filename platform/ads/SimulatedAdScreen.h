#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class GameObject;
class RectTransform;
class Text;

// The full-screen stand-in for an ad of the simulated provider: while the current ads client
// is a SimulatedAdsProvider showing an ad, a cover over every other screen shows a countdown to
// the ad's end and a Skip button that ends it Skipped.
//
// Process-wide: the first screen survives scene loads (so an ad shown in a match is covered
// too) and any later one destroys itself. In a windowed runtime it makes the simulated ads last
// at least windowedShowDuration seconds, so that a player sees them; a headless runtime keeps
// the provider's configured duration and outcome.
class SimulatedAdScreen : public Component {
 public:
  static constexpr const char* kSkipButtonName = "SimulatedAdSkip";

  // The live screen, or null.
  static SimulatedAdScreen* Singleton();

  // Claims the process-wide slot and builds the cover on a canvas of its own, above the game's.
  void Awake() override;
  void Update() override;

  // Configuration: the shortest ad of a windowed runtime, in seconds.
  double windowedShowDuration = 5.0;

  GameObject* cover() const { return _cover.get(); }
  Text* countdown() const { return _countdown.get(); }

 private:
  Ref<GameObject> _cover;
  Ref<Text> _countdown;
  Ref<RectTransform> _progress;  // the bar's fill, as wide as the part of the ad shown
};

}  // namespace gb
