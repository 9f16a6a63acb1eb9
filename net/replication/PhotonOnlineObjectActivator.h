#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class GameObject;

// Switches scene objects between online and offline play: every frame each object of
// `onlineObjects` is active exactly when the realtime service is not in offline mode, each of
// `offlineObjects` exactly when it is.
class PhotonOnlineObjectActivator : public Component {
 public:
  std::vector<Ref<GameObject>> onlineObjects;
  std::vector<Ref<GameObject>> offlineObjects;

  void Update() override;
};

}  // namespace gb
