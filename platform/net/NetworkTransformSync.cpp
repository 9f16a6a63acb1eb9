/*
 * States received from the network land in ApplyRemote, which stores them as a target and jumps
 * straight there for the first one or a distant one. Update then eases the transform towards that
 * target each frame, and drops it once the view is locally controlled or missing. OnDisable also
 * clears the target, so the next state after re-enabling jumps.
 */
#include "platform/net/NetworkTransformSync.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkView.h"

namespace gb {

NetworkView* NetworkTransformSync::view() const { return GetComponent<NetworkView>(); }

void NetworkTransformSync::ApplyRemote(const Vec3& position, const Quat& rotation) {
  _targetPosition = position;
  _targetRotation = rotation;
  if (!_hasTarget || glm::length(position - transform()->position()) > teleportDistance)
    transform()->SetPositionAndRotation(position, rotation);
  _hasTarget = true;
}

void NetworkTransformSync::OnEnable() {
  NetworkClient::Instance().RegisterSync(this);
  _sent = false;
}

void NetworkTransformSync::OnDisable() {
  if (NetworkClient* net = NetworkClient::InstanceOrNull()) net->UnregisterSync(this);
  _hasTarget = false;
}

void NetworkTransformSync::Update() {
  if (!_hasTarget) return;
  NetworkView* v = view();
  if (!v || v->isMine()) {
    _hasTarget = false;
    return;
  }
  // The exponential keeps easing independent of frame rate: with smoothing 12 and a 1/60 s frame,
  // t = 1 - e^-0.2, about 0.18.
  float t = 1.0f - std::exp(-smoothing * Time::deltaTime());
  Transform* tr = transform();
  tr->SetPositionAndRotation(tr->position() + (_targetPosition - tr->position()) * t,
                             glm::slerp(tr->rotation(), _targetRotation, t));
}

}  // namespace gb
