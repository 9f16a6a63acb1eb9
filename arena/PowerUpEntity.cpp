/*
 * Handles a pick-up from touch to removal. The first valid touch sets a flag that blocks later
 * ones, plays the effect and sound, hands out the rewards and starts a coroutine that hides the
 * object and later destroys it. Peers share the work: the master client adds the stats and
 * destroys the object, and the picker's own peer banks the currencies.
 */
#include "arena/PowerUpEntity.h"

#include "arena/CharacterEntity.h"
#include "arena/EffectEntity.h"
#include "monetization/BaseMonetizationSave.h"
#include "monetization/MonetizationManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkClient.h"
#include "platform/physics/Collider.h"

namespace gb {

void PowerUpEntity::Awake() {
  gameObject()->setLayer(kLayer);
  if (Collider* collider = GetComponent<Collider>()) collider->setIsTrigger(true);
}

void PowerUpEntity::OnTriggerEnter(Collider* other) {
  if (_isDead || !other || other->gameObject()->layer() == kLayer) return;
  CharacterEntity* character = other->gameObject()->GetComponentInParent<CharacterEntity>();
  if (!character || character->IsDead()) return;
  // Set before any reward is given, because the object stays in the scene during the delay and
  // could be touched again.
  _isDead = true;
  Transform* effectNode = character->effectTransform ? character->effectTransform.get() : character->transform();
  EffectEntity::PlayEffect(powerUpEffect, effectNode);
  EffectEntity::PlaySound(pickUpSound, transform()->position());
  NetworkClient& net = NetworkClient::Instance();
  if (net.isMasterClient()) character->setAddStats(character->addStats() + stats);
  const NetworkView* view = character->photonView();
  const bool ownCharacter = view && view->ownerActorNr() == net.localActorNr();
  // Bots are excluded explicitly, since a bot's view can have the local actor as its owner.
  if (!currencies.empty() && ownCharacter && !character->IsBot()) {
    if (BaseMonetizationSave* save = MonetizationManager::Save()) {
      for (const InGameCurrency& currency : currencies) save->AddCurrency(currency.id, currency.amount);
    } else {
      Log::Warning("[PowerUpEntity] No currency store; the currencies of this power-up are not granted.");
    }
  }
  StartCoroutine(DestroyRoutine());
}

Routine PowerUpEntity::DestroyRoutine() {
  for (Shape* shape : gameObject()->GetComponentsInChildren<Shape>(true)) shape->setEnabled(false);
  co_await WaitForSecondsRealtime{DestroyDelay};
  // Mastership is asked after the wait, so a peer that became master in the meantime does the
  // removal.
  if (NetworkClient::Instance().isMasterClient()) NetworkClient::Instance().Destroy(gameObject());
}

}  // namespace gb
