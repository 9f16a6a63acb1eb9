#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/NetworkView.h"

namespace gb {

class Animator;
class Collider;

// A destructible block placed with the map. A blast breaks it (master client), it may drop a
// power-up, and once `brickRespawnDuration` has passed it grows back when no character or bomb
// is near. The master client decides and forwards every change; the brick is a scene view, so
// its view id is the same on every peer and a late joiner is sent its state.
//
// Needs a NetworkView and a collider on its object; `animator` plays the break through
// "IsDead".
class BrickEntity : public Component, public NetworkCallbacks {
 public:
  // Radius around the brick that must be free of characters and bombs for it to grow back.
  static constexpr float kRegrowClearRadius = 5.0f;
  // Power-ups whose collider lies this close to the brick go when it grows back.
  static constexpr float kPowerUpClearRadius = 0.4f;

  float disableRenderersDelay = 0.5f;
  Ref<Animator> animator;

  bool isDead() const { return _isDead; }
  // Master client only; forwarded to the other peers when changed.
  void setIsDead(bool value);
  bool isRendererDisabled() const { return _isRendererDisabled; }
  // Master client only; forwarded to every peer, this one included, when changed.
  void setIsRendererDisabled(bool value);
  // Unscaled time of the last break.
  float deathTime() const { return _deathTime; }

  // A blast hit (master client; nothing when already broken).
  void ReceiveDamage();

  void RpcUpdateIsDead(bool value, const RpcInfo& info);
  void RpcUpdateIsRendererDisabled(bool value, const RpcInfo& info);
  void RpcIsDeadChanged(bool value, const RpcInfo& info);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnPlayerEnteredRoom(const Player& newPlayer) override;

 private:
  static bool IsMasterClient();
  // Whether the collider belongs to a character or a bomb.
  static bool BlocksRegrowth(const Collider& collider);
  Routine BreakRoutine();
  bool SomeoneNear();
  void Regrow();
  void SetRenderersEnabled(bool enabled);

  bool _isDead = false;
  bool _isRendererDisabled = false;
  float _deathTime = 0;
  Ref<NetworkView> _view;
  Ref<Collider> _collider;
  // The character or bomb collider that last kept the brick from growing back; it is checked
  // first, as it usually stays near for a while.
  Ref<Collider> _blocker;
  bool _callbacksAdded = false;
};

}  // namespace gb
