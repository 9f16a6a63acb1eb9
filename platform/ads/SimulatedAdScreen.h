#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class GameObject;
class Text;

// The full-screen stand-in for an ad of the simulated provider in a windowed game: while the
// current ads client is a SimulatedAdsProvider showing an ad, a cover over every other screen
// shows a countdown to the ad's end and a Skip button that ends it Skipped. Headless runs need
// none: the provider's results follow its configured outcome either way.
class SimulatedAdScreen : public Component {
 public:
  static constexpr const char* kSkipButtonName = "SimulatedAdSkip";

  // Builds the cover on a canvas of its own, above the game's.
  void Awake() override;
  void Update() override;

  GameObject* cover() const { return _cover.get(); }
  Text* countdown() const { return _countdown.get(); }

 private:
  Ref<GameObject> _cover;
  Ref<Text> _countdown;
};

}  // namespace gb
