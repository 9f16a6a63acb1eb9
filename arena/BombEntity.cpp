/*
 * Carries a bomb from planting through fuse, kicks and blast to its removal. Every client runs the
 * fuse and tracks which characters may still walk through the bomb, but only the master client
 * moves it, explodes it and destroys it. Range and planter are sent to the others by RPC when they
 * change and again to each newcomer. A blast is worked out cell by cell on the master, may set off
 * other bombs on the way, and then reaches all clients as a list of burning cells for sound and
 * effects.
 */
#include "arena/BombEntity.h"

#include <algorithm>

#include "arena/BrickEntity.h"
#include "arena/CharacterEntity.h"
#include "arena/EffectEntity.h"
#include "arena/PowerUpEntity.h"
#include "arena/RpcSender.h"
#include "catalogue/BombData.h"
#include "catalogue/CatalogueContent.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkClient.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace gb {

namespace {

constexpr const char* kTag = "BombEntity";

Vec3 Lifted(const Vec3& cell) { return cell + Vec3(0, BombEntity::kProbeLift, 0); }

}  // namespace

Rigidbody* BombEntity::CacheRigidbody() const { return _cacheRigidbody.get(); }
Collider* BombEntity::CacheCollider() const { return _cacheCollider.get(); }

bool BombEntity::IsMasterClient() { return NetworkClient::Instance().isMasterClient(); }

// Answers null without a planter, when the object cannot be created, or when the template holds no
// bomb; in that last case the created object is destroyed again so none is left in the room. The
// two setters at the end do nothing off the master client, so range and planter take hold only
// there.
BombEntity* BombEntity::Plant(const BombData& bomb, CharacterEntity* planter, const Vec3& position) {
  if (!planter) return nullptr;
  const Vec3 cell = CharacterEntity::RoundXZ(position);
  GameObject* object = NetworkClient::Instance().InstantiateRoomObject(bomb.bombPrefab, cell, IdentityQuat());
  if (!object) return nullptr;
  auto* entity = object->GetComponent<BombEntity>();
  if (!entity) {
    Log::Error("[BombEntity] Template '" + bomb.bombPrefab + "' of bomb '" + bomb.name() + "' is not a bomb.");
    NetworkClient::Instance().Destroy(object);
    return nullptr;
  }
  object->transform()->setPosition(cell);
  entity->setAddBombRange(planter->PowerUpBombRange());
  entity->setPlanterViewId(planter->viewId());
  return entity;
}

bool BombEntity::CanPlant(const Vec3& position) {
  const Vec3 cell = CharacterEntity::RoundXZ(Vec3(position.x, 0, position.z));
  const int bombs = 1 << CatalogueContent::Current().bombLayer;
  // Triggers must count here: a bomb is still a trigger between its Awake and its Start, and
  // without them its cell would look free during that time.
  for (Collider* collider : Physics::OverlapSphere(Lifted(cell), kProbeRadius, bombs, QueryTriggerInteraction::Collide)) {
    if (collider->gameObject()->GetComponentInParent<BombEntity>()) return false;
  }
  return true;
}

// The bomb stays a trigger until Start has paired it with the characters standing on it; a solid
// collider at this point would push them out of the cell.
void BombEntity::Awake() {
  gameObject()->setLayer(CatalogueContent::Current().bombLayer);
  _cacheRigidbody.Reset(GetComponent<Rigidbody>());
  _cacheCollider.Reset(GetComponent<Collider>());
  _view.Reset(GetComponent<NetworkView>());
  if (NetworkView* view = _view.get()) {
    view->RegisterRpc("RpcExplode", this, &BombEntity::RpcExplode);
    view->RegisterRpc("RpcUpdateAddBombRange", this, &BombEntity::RpcUpdateAddBombRange);
    view->RegisterRpc("RpcUpdatePlanterViewId", this, &BombEntity::RpcUpdatePlanterViewId);
  }
  NetworkClient::Instance().AddCallbacks(this);
  _callbacksAdded = true;
  StartCoroutine(FuseRoutine());
  if (Collider* collider = _cacheCollider.get()) collider->setIsTrigger(true);
  EffectEntity::PlaySound(plantSound, transform()->position());
}

// The network client may already be gone when the object is destroyed, so it is looked up without
// assuming it exists.
void BombEntity::OnDestroy() {
  if (!_callbacksAdded) return;
  if (NetworkClient* net = NetworkClient::InstanceOrNull()) net->RemoveCallbacks(this);
  _callbacksAdded = false;
}

// The collisions to ignore are set before the collider turns solid; the other order would let it
// collide with the planter still standing in the cell.
void BombEntity::Start() {
  Collider* own = _cacheCollider.get();
  for (CharacterEntity* character : CharactersOnBomb()) {
    if (own && character->CacheCollider()) Physics::IgnoreCollision(character->CacheCollider(), own, true);
    _ignoredCharacters.emplace_back(character);
  }
  if (own) own->setIsTrigger(false);
}

std::vector<CharacterEntity*> BombEntity::CharactersOnBomb() const {
  std::vector<CharacterEntity*> found;
  const int mask = 1 << CatalogueContent::Current().characterLayer;
  for (Collider* collider : Physics::OverlapSphere(transform()->position(), kProbeRadius, mask,
                                                   QueryTriggerInteraction::Collide)) {
    auto* character = collider->gameObject()->GetComponentInParent<CharacterEntity>();
    // One character can own several colliders in the sphere, so duplicates are dropped.
    if (character && std::find(found.begin(), found.end(), character) == found.end()) found.push_back(character);
  }
  return found;
}

void BombEntity::FixedUpdate() {
  if (_exploded) return;
  UpdateIgnoredCharacters();
  if (IsMasterClient()) UpdateKickedMovement();
}

// Once a character has stepped off, its collision is restored and it leaves the list, so the bomb
// is solid to it even if it comes back. Destroyed characters simply drop out.
void BombEntity::UpdateIgnoredCharacters() {
  if (_ignoredCharacters.empty()) return;
  const std::vector<CharacterEntity*> onBomb = CharactersOnBomb();
  std::vector<Ref<CharacterEntity>> still;
  for (const Ref<CharacterEntity>& ref : _ignoredCharacters) {
    CharacterEntity* character = ref.get();
    if (!character) continue;
    if (std::find(onBomb.begin(), onBomb.end(), character) != onBomb.end()) {
      still.push_back(ref);
    } else if (Collider* own = _cacheCollider.get(); own && character->CacheCollider()) {
      Physics::IgnoreCollision(character->CacheCollider(), own, false);
    }
  }
  _ignoredCharacters = std::move(still);
}

void BombEntity::UpdateKickedMovement() {
  Rigidbody* body = _cacheRigidbody.get();
  if (!body) return;
  if (_dirX == 0 && _dirZ == 0) {
    // A resting bomb is kinematic so that characters walking into it cannot shove it along.
    body->setIsKinematic(true);
    return;
  }
  body->setIsKinematic(false);
  const Vec3 wanted = Vec3(_dirX, 0, _dirZ) * kickMoveSpeed;
  // Only the missing part of the velocity is added. With a kick speed of 5 along +x and a current
  // velocity of (2, 0, 1), the change is (3, 0, -1); from -3 the needed 8 is clamped to 5, and the
  // next step adds the rest. The vertical part is left to physics.
  Vec3 change = wanted - body->velocity();
  change.x = std::clamp(change.x, -kickMoveSpeed, kickMoveSpeed);
  change.z = std::clamp(change.z, -kickMoveSpeed, kickMoveSpeed);
  change.y = 0;
  body->AddForce(change, ForceMode::VelocityChange);
}

void BombEntity::OnCollisionEnter(const Collision& collision) { StopAgainst(collision); }

void BombEntity::OnCollisionStay(const Collision& collision) { StopAgainst(collision); }

// The kicker is exempt because it is usually still touching the bomb when the kick begins. Contact
// with anything but a character or another bomb leaves the direction unchanged.
void BombEntity::StopAgainst(const Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other) return;
  if (auto* character = other->GetComponentInParent<CharacterEntity>()) {
    if (character->viewId() != _kickerViewId) _dirX = _dirZ = 0;
  } else if (auto* bomb = other->GetComponentInParent<BombEntity>(); bomb && bomb != this) {
    _dirX = _dirZ = 0;
  }
}

// Only stores the direction; the master's next FixedUpdate turns it into movement. Directions of 0
// and 0 bring the bomb to rest.
void BombEntity::Kick(std::int32_t kickerViewId, std::int8_t dirX, std::int8_t dirZ) {
  _kickerViewId = kickerViewId;
  _dirX = dirX;
  _dirZ = dirZ;
}

// The lookup is repeated on each call until it succeeds, then cached until the planter id changes.
// Answers null while no view has that id. Inactive characters are found too.
CharacterEntity* BombEntity::Planter() {
  if (!_planter) {
    if (NetworkView* view = NetworkClient::Instance().FindView(_planterViewId)) {
      if (GameObject* root = view->networkRoot()) _planter.Reset(root->GetComponentInChildren<CharacterEntity>(true));
    }
  }
  return _planter.get();
}

void BombEntity::setAddBombRange(std::int32_t value) {
  if (!IsMasterClient() || value == _addBombRange) return;
  _addBombRange = value;
  PhotonViewExt::OthersRPC(_view.get(), &BombEntity::RpcUpdateAddBombRange, value);
}

void BombEntity::setPlanterViewId(std::int32_t value) {
  if (!IsMasterClient() || value == _planterViewId) return;
  _planterViewId = value;
  _planter.Reset();
  PhotonViewExt::OthersRPC(_view.get(), &BombEntity::RpcUpdatePlanterViewId, value);
}

void BombEntity::RpcUpdateAddBombRange(std::int32_t value, const RpcInfo& info) {
  if (RpcSender::IsMasterClient(info, kTag)) _addBombRange = value;
}

void BombEntity::RpcUpdatePlanterViewId(std::int32_t value, const RpcInfo& info) {
  if (!RpcSender::IsMasterClient(info, kTag)) return;
  _planterViewId = value;
  _planter.Reset();
}

Routine BombEntity::FuseRoutine() {
  // Real time, so a changed time scale does not stretch the fuse. If a chain has set the bomb off
  // earlier, the call below does nothing.
  co_await WaitForSecondsRealtime{lifeTime};
  Explode();
}

void BombEntity::Explode() {
  if (_exploded || !IsMasterClient()) return;
  // Must be set before the walk: a neighbouring bomb set off by it probes this cell in turn, and
  // the flag keeps the two from exploding each other endlessly.
  _exploded = true;
  const CatalogueContent& catalogue = CatalogueContent::Current();
  const BlastLayers layers{catalogue.characterLayer, catalogue.bombLayer, catalogue.brickLayer, catalogue.mapLayer};
  const std::vector<Vec3> burning = BlastWalk::Walk(
      transform()->position(), _addBombRange, [&](const Vec3& cell) { return CreateExplosion(cell, layers); });
  if (CharacterEntity* planter = Planter()) planter->RemoveBomb(this);
  ValueArray positions;
  positions.reserve(burning.size());
  for (const Vec3& cell : burning) positions.push_back(Value(ToWire(cell)));
  PhotonViewExt::AllRPC(_view.get(), &BombEntity::RpcExplode, positions);
  StartCoroutine(DestroyingRoutine());
}

int BombEntity::BlastLayers::mask() const {
  // Layer numbers become bits: layers 3 and 8 alone would give 8 + 256 = 264.
  return (1 << character) | (1 << bomb) | (1 << brick) | (1 << map) | (1 << PowerUpEntity::kLayer);
}

BlastCellResult BombEntity::CreateExplosion(const Vec3& cell, const BlastLayers& layers) {
  // The floor is on none of the probed layers, so it never counts as a cell's map geometry.
  const std::vector<Collider*> colliders =
      Physics::OverlapSphere(Lifted(cell), radius, layers.mask(), QueryTriggerInteraction::Collide);
  bool found = false;
  bool entityFound = false;
  bool standingBrick = false;
  for (Collider* collider : colliders) {
    // What a collider holds follows from its layer; anything else on a probed layer is map
    // geometry, except the hide areas beside the power-ups, which neither burn nor block.
    GameObject* object = collider->gameObject();
    const int layer = object->layer();
    CharacterEntity* character = nullptr;
    PowerUpEntity* powerUp = nullptr;
    BombEntity* bomb = nullptr;
    BrickEntity* brick = nullptr;
    if (layer == layers.character) {
      character = object->GetComponentInParent<CharacterEntity>();
    } else if (layer == layers.bomb) {
      bomb = object->GetComponentInParent<BombEntity>();
    } else if (layer == layers.brick) {
      brick = object->GetComponentInParent<BrickEntity>();
    } else if (layer == PowerUpEntity::kLayer) {
      powerUp = object->GetComponentInParent<PowerUpEntity>();
      if (!powerUp) continue;
    }
    found = true;
    if (!character && !powerUp && !bomb && !brick) continue;
    entityFound = true;
    // Read before the brick takes its damage below, so a brick broken by this very blast still
    // ends the arm.
    if (!canExplodeThroughBricks && brick && !brick->isDead()) standingBrick = true;
    if (character) {
      character->ReceiveDamage(Planter());
      if (Rigidbody* body = character->CacheRigidbody()) {
        // The push is centred on the bomb, not on the burning cell, so it drives characters away
        // from the bomb.
        body->AddExplosionForce(explosionForce, transform()->position(), explosionForceRadius);
      }
    }
    if (brick) brick->ReceiveDamage();
    // A power-up hit twice (two blasts of one chain) is destroyed once.
    if (powerUp && !powerUp->gameObject()->destroyPending()) NetworkClient::Instance().Destroy(powerUp->gameObject());
    // The other bomb's whole blast, its RPC included, finishes before this walk moves to its next
    // cell.
    if (bomb && bomb != this && !bomb->Exploded()) bomb->Explode();
  }
  // A cell holding nothing but map geometry neither burns nor lets the blast pass.
  const bool onlyMap = found && !entityFound;
  // An empty cell gives burn and go on; a wall alone gives no burn and stop; a standing brick
  // gives burn and stop, unless the bomb blasts through bricks; a character beside a wall gives
  // burn and go on.
  return {!onlyMap, standingBrick || onlyMap};
}

void BombEntity::RpcExplode(ValueArray positions, const RpcInfo& info) {
  if (!RpcSender::IsMasterClient(info, kTag)) return;
  EffectEntity::PlaySound(explosionSound, transform()->position());
  for (const Value& value : positions) {
    if (const WireVec3* cell = value.Get<WireVec3>()) {
      EffectEntity::PlayEffect(explosionEffect, FromWire(*cell), IdentityQuat(), nullptr);
    }
  }
  // The master hides the bomb and disables its collider in DestroyingRoutine. Elsewhere the bomb
  // becomes a trigger, so nobody bumps into it while it waits to be destroyed over the network.
  if (IsMasterClient()) return;
  if (Collider* collider = _cacheCollider.get()) collider->setIsTrigger(true);
  HideRenderers();
}

Routine BombEntity::DestroyingRoutine() {
  // Disabled at once, so the spent bomb neither blocks its cell nor turns up in later probes
  // during the delay.
  if (Collider* collider = _cacheCollider.get()) collider->setEnabled(false);
  HideRenderers();
  co_await WaitForSecondsRealtime{DurationBeforeDestroy};
  NetworkClient::Instance().Destroy(gameObject());
}

void BombEntity::HideRenderers() {
  for (Shape* shape : gameObject()->GetComponentsInChildren<Shape>(true)) shape->setEnabled(false);
}

// The setters send only changes, and only to players present at the time, so a newcomer needs the
// current values.
void BombEntity::OnPlayerEnteredRoom(const Player& newPlayer) {
  if (!IsMasterClient()) return;
  PhotonViewExt::TargetRPC(_view.get(), &BombEntity::RpcUpdateAddBombRange, newPlayer, _addBombRange);
  PhotonViewExt::TargetRPC(_view.get(), &BombEntity::RpcUpdatePlanterViewId, newPlayer, _planterViewId);
}

}  // namespace gb
