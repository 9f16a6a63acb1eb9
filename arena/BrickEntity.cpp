/*
 * Breaks a destructible block, hides it after a delay and lets it grow back, with the master
 * client deciding each step. ReceiveDamage sets the dead flag, starts the break and tells the
 * other peers; Update then waits out the respawn time and calls Regrow once no character or bomb
 * is near. State travels in two forms: the RpcUpdate messages carry plain values and also bring a
 * late joiner up to date, while RpcIsDeadChanged carries the event that plays the animation. Every
 * handler drops a message that did not come from the master client.
 */
#include "arena/BrickEntity.h"

#include "arena/BombEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/GameplayManager.h"
#include "arena/PowerUpEntity.h"
#include "arena/RpcSender.h"
#include "catalogue/CatalogueContent.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/model/Animator.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkClient.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace gb {

namespace {
constexpr const char* kTag = "BrickEntity";
// Regrowth waits this long when no gameplay settings are loaded.
constexpr float kDefaultRespawnDuration = 30;
}  // namespace

bool BrickEntity::IsMasterClient() { return NetworkClient::Instance().isMasterClient(); }

// The collider may sit on a child object, so the entity is looked for up the parents as well.
bool BrickEntity::BlocksRegrowth(const Collider& collider) {
  const GameObject* object = collider.gameObject();
  return object->GetComponentInParent<CharacterEntity>() || object->GetComponentInParent<BombEntity>();
}

void BrickEntity::Awake() {
  gameObject()->setLayer(CatalogueContent::Current().brickLayer);
  _collider.Reset(GetComponent<Collider>());
  _view.Reset(GetComponent<NetworkView>());
  if (!animator) animator.Reset(GetComponentInChildren<Animator>(true));
  if (NetworkView* view = _view.get()) {
    view->RegisterRpc("RpcUpdateIsDead", this, &BrickEntity::RpcUpdateIsDead);
    view->RegisterRpc("RpcUpdateIsRendererDisabled", this, &BrickEntity::RpcUpdateIsRendererDisabled);
    view->RegisterRpc("RpcIsDeadChanged", this, &BrickEntity::RpcIsDeadChanged);
  }
  NetworkClient::Instance().AddCallbacks(this);
  _callbacksAdded = true;
}

void BrickEntity::OnDestroy() {
  if (!_callbacksAdded) return;
  // The network client may already be gone at shutdown, so it is not created again just to
  // unregister.
  if (NetworkClient* net = NetworkClient::InstanceOrNull()) net->RemoveCallbacks(this);
  _callbacksAdded = false;
}

void BrickEntity::setIsDead(bool value) {
  if (!IsMasterClient() || value == _isDead) return;
  _isDead = value;
  PhotonViewExt::OthersRPC(_view.get(), &BrickEntity::RpcUpdateIsDead, value);
}

void BrickEntity::setIsRendererDisabled(bool value) {
  if (!IsMasterClient() || value == _isRendererDisabled) return;
  // The field is not written here: RpcUpdateIsRendererDisabled stores it and switches the shapes
  // on every peer, this one included.
  PhotonViewExt::AllRPC(_view.get(), &BrickEntity::RpcUpdateIsRendererDisabled, value);
}

// Only the flag travels, so each peer stamps the break with its own clock. A repeated true keeps
// the first stamp.
void BrickEntity::RpcUpdateIsDead(bool value, const RpcInfo& info) {
  if (!RpcSender::IsMasterClient(info, kTag)) return;
  // Kept on every peer, so a peer that becomes the master client times the regrowth right.
  if (value && !_isDead) _deathTime = Time::unscaledTime();
  _isDead = value;
}

void BrickEntity::RpcUpdateIsRendererDisabled(bool value, const RpcInfo& info) {
  if (!RpcSender::IsMasterClient(info, kTag)) return;
  _isRendererDisabled = value;
  SetRenderersEnabled(!value);
}

void BrickEntity::RpcIsDeadChanged(bool value, const RpcInfo& info) {
  // The master client has already played the change itself in ReceiveDamage or Regrow.
  if (!RpcSender::IsMasterClient(info, kTag) || IsMasterClient()) return;
  if (Animator* a = animator.get()) a->SetBool("IsDead", value);
  if (value) {
    StartCoroutine(BreakRoutine());
  } else {
    SetRenderersEnabled(true);
  }
}

void BrickEntity::ReceiveDamage() {
  if (!IsMasterClient() || _isDead) return;
  // Stamped here because setIsDead sends its message to the other peers only, so RpcUpdateIsDead
  // does not set the time on the master client.
  _deathTime = Time::unscaledTime();
  setIsDead(true);
  if (Animator* a = animator.get()) a->SetBool("IsDead", true);
  StartCoroutine(BreakRoutine());
  PhotonViewExt::OthersRPC(_view.get(), &BrickEntity::RpcIsDeadChanged, true);
  if (GameplayManager* gameplay = GameplayManager::Singleton()) gameplay->SpawnPowerUp(transform()->position());
}

// Runs on every peer that saw the break, but the role is tested after the wait: a peer that became
// master client meanwhile does the hiding, and one that lost the role leaves it.
Routine BrickEntity::BreakRoutine() {
  co_await WaitForSecondsRealtime{disableRenderersDelay};
  if (!IsMasterClient()) co_return;
  setIsRendererDisabled(true);
  SetRenderersEnabled(false);
}

void BrickEntity::Update() {
  // Set on every peer, so a broken brick stops blocking the way at once, before its shapes are
  // hidden.
  if (Collider* collider = _collider.get()) collider->setEnabled(!_isDead);
  if (!_isDead || !IsMasterClient()) return;
  const GameplayManager* gameplay = GameplayManager::Singleton();
  const float duration = gameplay ? gameplay->brickRespawnDuration : kDefaultRespawnDuration;
  // The time is tested first, so the physics probe runs only once regrowth is due. With a duration
  // of 30, a brick broken at 100 s is first probed at 130 s, then each frame until the area is
  // free.
  if (Time::unscaledTime() - _deathTime < duration || SomeoneNear()) return;
  Regrow();
}

bool BrickEntity::SomeoneNear() {
  const CatalogueContent& layers = CatalogueContent::Current();
  const int mask = (1 << layers.characterLayer) | (1 << layers.bombLayer);
  const Vec3 here = transform()->position();
  constexpr auto kTriggers = QueryTriggerInteraction::Collide;
  // Testing the one remembered collider is cheaper than a full sweep. Its owner is checked again
  // too, and the sweep below runs only when it no longer blocks.
  if (Collider* last = _blocker.get();
      last && BlocksRegrowth(*last) && Physics::OverlapsSphere(*last, here, kRegrowClearRadius, mask, kTriggers))
    return true;
  _blocker.Reset();
  for (Collider* collider : Physics::OverlapSphere(here, kRegrowClearRadius, mask, kTriggers)) {
    if (BlocksRegrowth(*collider)) {
      _blocker.Reset(collider);
      return true;
    }
  }
  return false;
}

void BrickEntity::Regrow() {
  NetworkClient& net = NetworkClient::Instance();
  // Power-ups lying on the cell are removed for the whole room before the brick turns solid again,
  // or they would end up inside it.
  for (Collider* collider : Physics::OverlapSphere(transform()->position(), kPowerUpClearRadius,
                                                   1 << PowerUpEntity::kLayer, QueryTriggerInteraction::Collide)) {
    if (auto* powerUp = collider->gameObject()->GetComponentInParent<PowerUpEntity>()) net.Destroy(powerUp->gameObject());
  }
  setIsDead(false);
  if (Animator* a = animator.get()) a->SetBool("IsDead", false);
  PhotonViewExt::OthersRPC(_view.get(), &BrickEntity::RpcIsDeadChanged, false);
  // The shapes come back through the message this sends to every peer, the master client included.
  setIsRendererDisabled(false);
}

void BrickEntity::SetRenderersEnabled(bool enabled) {
  for (Shape* shape : gameObject()->GetComponentsInChildren<Shape>(true)) shape->setEnabled(enabled);
}

void BrickEntity::OnPlayerEnteredRoom(const Player& newPlayer) {
  if (!IsMasterClient()) return;
  // The setters send only changes, so the newcomer is sent the current values directly.
  PhotonViewExt::TargetRPC(_view.get(), &BrickEntity::RpcUpdateIsDead, newPlayer, _isDead);
  PhotonViewExt::TargetRPC(_view.get(), &BrickEntity::RpcUpdateIsRendererDisabled, newPlayer, _isRendererDisabled);
}

}  // namespace gb
