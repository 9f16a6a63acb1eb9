#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gb {

class NetworkView;

// Synchronises the position and rotation of its object's view. The controlling client's
// NetworkClient sends them at the send rate on the unreliable channel whenever they changed
// (and once a second while still); the other clients move towards the last received state
// every frame, jumping there when it is farther than `teleportDistance`.
class NetworkTransformSync : public Component {
 public:
  // Fraction of the remaining distance closed per second, as an exponential rate.
  float smoothing = 12.0f;
  float teleportDistance = 4.0f;

  NetworkView* view() const;
  bool hasTarget() const { return _hasTarget; }
  const Vec3& targetPosition() const { return _targetPosition; }
  const Quat& targetRotation() const { return _targetRotation; }

  // A state received from the controlling client.
  void ApplyRemote(const Vec3& position, const Quat& rotation);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class NetworkClient;
  bool _hasTarget = false;
  Vec3 _targetPosition{0, 0, 0};
  Quat _targetRotation{1, 0, 0, 0};
  // What the controlling side sent last, and when.
  bool _sent = false;
  Vec3 _sentPosition{0, 0, 0};
  Quat _sentRotation{1, 0, 0, 0};
  double _sentAt = 0;
};

}  // namespace gb
