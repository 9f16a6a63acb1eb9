#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arena/BlastWalk.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/NetworkView.h"

namespace gb {

class BombData;
class CharacterEntity;
class Collider;
class Rigidbody;
struct Collision;

// A planted bomb: a networked room object at a whole-unit cell with a fuse that runs on every
// peer. When it ends, the peer that is the master client at that moment walks the blast cell
// by cell along the four axes (BlastWalk): characters are damaged, bricks break, power-ups go
// and other bombs explode at once (depth first). Every peer is then told the burning cells and
// shows flames there. A kicked bomb slides until a character other than its kicker or another
// bomb stops it; only the master client moves it, transform sync shows it elsewhere.
//
// Needs a NetworkView, a collider and a rigid body on its object. Updates and explosions are
// applied only when the current master client sent them.
class BombEntity : public Component, public NetworkCallbacks {
 public:
  static constexpr float DurationBeforeDestroy = 2.0f;
  // Radius of the probes that find bombs on a cell and characters standing on a bomb.
  static constexpr float kProbeRadius = 0.4f;
  // Height the blast and plant probes are raised by above a cell.
  static constexpr float kProbeLift = 0.1f;

  // Configuration.
  std::string explosionSound;   // clip played once at the bomb when it explodes
  std::string explosionEffect;  // EffectEntity template played on every burning cell
  std::string plantSound;       // clip played once where the bomb appears
  float radius = 0.4f;          // radius of one blast cell's probe
  float explosionForceRadius = 0;
  float explosionForce = 0;
  float lifeTime = 2;           // fuse, seconds
  float kickMoveSpeed = 5;      // world units per second
  bool canExplodeThroughBricks = false;

  // Plants a bomb of `bomb` for `planter` at the cell of `position` (master client). Null when
  // the planter is none or the bomb's template cannot be created.
  static BombEntity* Plant(const BombData& bomb, CharacterEntity* planter, const Vec3& position);
  // Whether no bomb's collider reaches into the probe around the cell of `position`.
  static bool CanPlant(const Vec3& position);

  std::int32_t addBombRange() const { return _addBombRange; }
  // Master client only; forwarded to the other peers when changed.
  void setAddBombRange(std::int32_t value);
  std::int32_t planterViewId() const { return _planterViewId; }
  void setPlanterViewId(std::int32_t value);
  // The planter's character; null once it has left.
  CharacterEntity* Planter();
  bool Exploded() const { return _exploded; }
  std::int32_t kickerViewId() const { return _kickerViewId; }
  std::int8_t dirX() const { return _dirX; }
  std::int8_t dirZ() const { return _dirZ; }
  const std::vector<Ref<CharacterEntity>>& ignoredCharacters() const { return _ignoredCharacters; }

  // Master client only, at most once: burns the blast and tells every peer.
  void Explode();
  void Kick(std::int32_t kickerViewId, std::int8_t dirX, std::int8_t dirZ);

  void RpcExplode(ValueArray positions, const RpcInfo& info);
  void RpcUpdateAddBombRange(std::int32_t value, const RpcInfo& info);
  void RpcUpdatePlanterViewId(std::int32_t value, const RpcInfo& info);

  Transform* CacheTransform() const { return transform(); }
  Rigidbody* CacheRigidbody() const;
  Collider* CacheCollider() const;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;
  void OnDestroy() override;
  void OnPlayerEnteredRoom(const Player& newPlayer) override;

 private:
  // The catalogue's layers, read once per blast.
  struct BlastLayers {
    int character, bomb, brick, map;
    int mask() const;
  };

  static bool IsMasterClient();
  BlastCellResult CreateExplosion(const Vec3& cell, const BlastLayers& layers);
  // A kicked bomb stops at a character other than its kicker and at another bomb; walls stop
  // it physically and leave its direction.
  void StopAgainst(const Collision& collision);
  std::vector<CharacterEntity*> CharactersOnBomb() const;
  void UpdateIgnoredCharacters();
  void UpdateKickedMovement();
  void HideRenderers();
  Routine FuseRoutine();
  Routine DestroyingRoutine();

  std::int32_t _addBombRange = 0;
  std::int32_t _planterViewId = 0;
  bool _exploded = false;
  std::int32_t _kickerViewId = 0;
  std::int8_t _dirX = 0;
  std::int8_t _dirZ = 0;
  std::vector<Ref<CharacterEntity>> _ignoredCharacters;
  Ref<CharacterEntity> _planter;
  Ref<NetworkView> _view;
  Ref<Rigidbody> _cacheRigidbody;
  Ref<Collider> _cacheCollider;
  bool _callbacksAdded = false;
};

}  // namespace gb
