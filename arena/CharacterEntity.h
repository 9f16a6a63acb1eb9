#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CharacterStats.h"
#include "net/BaseNetworkGameCharacter.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkView.h"

namespace gb {

class BombData;
class BombEntity;
class Camera;
class CharacterData;
class CharacterModel;
class Collider;
class CustomEquipmentData;
class HeadData;
class Rigidbody;
class WorldLabel;
struct Collision;

// The networked character a player steers through a match.
//
// The master client decides everything that changes the match: spawning, damage and death,
// invincibility, stats, the bomb list, scores and rewards; every setter of replicated state
// acts only there and forwards the new value. The owner's peer reads input, moves the node
// each fixed step and asks the master client (Cmd…) to plant bombs, kick and respawn. Every
// peer builds the body from the replicated choices and drives its animation.
//
// Received calls are checked: RpcServer… and RpcKick only from the owner of the networked
// object, RpcUpdate… and RpcTarget… only from the current master client.
class CharacterEntity : public BaseNetworkGameCharacter {
 public:
  // A player (not the master client) whose character stays dead this long leaves the room.
  static constexpr float DISCONNECT_WHEN_NOT_RESPAWN_DURATION = 60.0f;
  // A plant request further than this from the character is served at its position.
  static constexpr float kMaxPlantDistance = 3.0f;
  // Turning rate: each step turns this many step lengths of the way to the wanted heading.
  static constexpr float kTurnRate = 6.0f;
  // Seconds after the owner's start-up before it uncovers the match screen and reports ready.
  static constexpr float kReadyDelay = 0.5f;
  // One blink of an invincible character: drawn in the first half, hidden in the second.
  static constexpr float kBlinkPeriod = 0.2f;

  // x and z rounded to whole units (halves to the even neighbour), y kept.
  static Vec3 RoundXZ(const Vec3& v);

  bool IsDead() const override { return isDead(); }
  bool IsBot() const override { return false; }

  // Replicated state: written on the master client only, forwarded when changed.
  std::int32_t watchAdsCount() const { return _watchAdsCount; }
  virtual void setWatchAdsCount(std::int32_t value);
  bool isDead() const { return _isDead; }
  virtual void setIsDead(bool value);
  std::int32_t selectCharacter() const { return _selectCharacter; }
  virtual void setSelectCharacter(std::int32_t value);
  std::int32_t selectHead() const { return _selectHead; }
  virtual void setSelectHead(std::int32_t value);
  std::int32_t selectBomb() const { return _selectBomb; }
  virtual void setSelectBomb(std::int32_t value);
  const std::vector<std::int32_t>& selectCustomEquipments() const { return _selectCustomEquipments; }
  // Every write is forwarded (a new array each time).
  virtual void setSelectCustomEquipments(const std::vector<std::int32_t>& value);
  bool isInvincible() const { return _isInvincible; }
  virtual void setIsInvincible(bool value);
  const CharacterStats& addStats() const { return _addStats; }
  // Forwarded even when unchanged.
  virtual void setAddStats(const CharacterStats& value);
  const std::string& extra() const { return _extra; }
  virtual void setExtra(const std::string& value);

  // Stat totals capped by the map's settings.
  std::int32_t PowerUpBombRange() const;
  std::int32_t PowerUpBombAmount() const;
  std::int32_t PowerUpHeart() const;  // display only
  std::int32_t PowerUpMoveSpeed() const;
  bool PowerUpCanKickBomb() const { return _addStats.canKickBomb; }
  std::int32_t TotalMoveSpeed() const;

  // --- owner's requests to the master client
  void CmdInit(std::int32_t selectHead, std::int32_t selectCharacter, std::int32_t selectBomb,
               const std::vector<std::int32_t>& selectCustomEquipments, const std::string& extra);
  void CmdReady();
  void CmdRespawn(bool isWatchedAds);
  void CmdPlantBomb(const Vec3& position);
  void CmdKick(std::int32_t bombViewId, std::int8_t dirX, std::int8_t dirZ);

  // --- master client
  void ServerSpawn(bool isWatchedAds);
  void ServerRespawn(bool isWatchedAds);
  void ServerInvincible();
  // Alive again, stats from the chosen items (power-ups lost), no bombs.
  void Reset();
  // A blast hit: costs a heart (then invincible), or kills at zero hearts.
  void ReceiveDamage(CharacterEntity* attacker);
  // Kill credit on the killer: score, currency rewards to this character's owner, kill notice.
  void KilledTarget(CharacterEntity* target);
  void RemoveBomb(BombEntity* bomb);

  // --- received calls
  void RpcServerInit(std::int32_t selectHead, std::int32_t selectCharacter, std::int32_t selectBomb,
                     Int32Array selectCustomEquipments, std::string extra, const RpcInfo& info);
  void RpcServerReady(const RpcInfo& info);
  void RpcServerRespawn(bool isWatchedAds, const RpcInfo& info);
  void RpcServerPlantBomb(Vec3 position, const RpcInfo& info);
  void RpcKick(std::int32_t bombViewId, std::int8_t dirX, std::int8_t dirZ, const RpcInfo& info);
  void RpcTargetSpawn(float x, float y, float z, const RpcInfo& info);
  void RpcTargetRewardCurrency(std::string currencyId, std::int32_t amount, const RpcInfo& info);
  void RpcUpdateWatchAdsCount(std::int32_t value, const RpcInfo& info);
  void RpcUpdateIsDead(bool value, const RpcInfo& info);
  void RpcUpdateSelectCharacter(std::int32_t value, const RpcInfo& info);
  void RpcUpdateSelectHead(std::int32_t value, const RpcInfo& info);
  void RpcUpdateSelectBomb(std::int32_t value, const RpcInfo& info);
  void RpcUpdateSelectCustomEquipments(Int32Array value, const RpcInfo& info);
  void RpcUpdateIsInvincible(bool value, const RpcInfo& info);
  void RpcUpdateAddStats(CharacterStats value, const RpcInfo& info);
  void RpcUpdateExtra(std::string value, const RpcInfo& info);

  // --- control and movement
  virtual void UpdateInput();
  virtual void UpdateAnimation();
  virtual float GetMoveSpeed() const;
  // One movement step along `direction` (x/z), turning toward it.
  virtual void Move(Vec3 direction);
  virtual void UpdateMovements();
  // Hook after a spawn, for derived classes.
  virtual void OnSpawn() {}
  bool IsHidding() const { return _isHidding; }
  // Hides or shows every renderer and UI canvas of the character; drawing only.
  void SetIsHidding(bool value);

  // The item choices resolved on this peer.
  CharacterModel* characterModel() const;
  CharacterData* characterData() const { return _characterData; }
  HeadData* headData() const { return _headData; }
  BombData* bombData() const { return _bombData; }
  const std::map<std::int32_t, CustomEquipmentData*>& customEquipmentDict() const { return _customEquipmentDict; }
  const std::vector<Ref<BombEntity>>& bombs() const { return _bombs; }

  bool isReady() const { return _isReady; }
  float deathTime() const { return _deathTime; }
  float invincibleTime() const { return _invincibleTime; }
  const Vec3& currentVelocity() const { return _currentVelocity; }
  const Vec3& currentMoveDirection() const { return _currentMoveDirection; }
  const Vec2& inputMove() const { return _inputMove; }
  bool isMobileInput() const { return _isMobileInput; }
  BombEntity* kickingBomb() const;
  Camera* targetCamera() const;

  Transform* CacheTransform() const { return transform(); }
  Rigidbody* CacheRigidbody() const;
  Collider* CacheCollider() const;

  void SyncData() override;
  void OnPlayerEnteredRoom(const Player& newPlayer) override;
  void Init() override;
  void OnStartLocalPlayer() override;

  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;
  void OnCollisionExit(const Collision& collision) override;

  // The local player's 1-based place in the last score table.
  std::int32_t rank = 0;

  // Configuration; unset nodes mean the character's own node.
  Ref<Transform> damageLaunchTransform;
  Ref<Transform> effectTransform;
  Ref<Transform> characterModelTransform;
  std::vector<Ref<GameObject>> localPlayerObjects;  // shown only on the owner's peer
  Ref<WorldLabel> nameText;  // the player name over the character
  Ref<GameObject> invincibleEffect;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void RegisterRpcs(NetworkView& view) override;

 private:
  // Sends the nine replicated fields, in declaration order, to one player or to all others.
  void SendState(std::int32_t targetActor);
  void BuildCharacterModel();
  Routine ReadyRoutine();
  // Shows the drawing unless hidden or in the dark half of an invincibility blink.
  void UpdateVisibility(bool force);
  void SetRenderersEnabled(bool enabled);

  std::int32_t _watchAdsCount = 0;
  bool _isDead = false;
  std::int32_t _selectCharacter = 0;
  std::int32_t _selectHead = 0;
  std::int32_t _selectBomb = 0;
  std::vector<std::int32_t> _selectCustomEquipments;
  bool _isInvincible = false;
  CharacterStats _addStats;
  std::string _extra;

  std::vector<Ref<BombEntity>> _bombs;
  Ref<Camera> _targetCamera;
  Ref<CharacterModel> _characterModel;
  CharacterData* _characterData = nullptr;
  HeadData* _headData = nullptr;
  BombData* _bombData = nullptr;
  std::map<std::int32_t, CustomEquipmentData*> _customEquipmentDict;
  bool _isReady = false;
  float _deathTime = 0;
  float _invincibleTime = 0;
  Ref<Rigidbody> _cacheRigidbody;
  Ref<Collider> _cacheCollider;

  bool _isMobileInput = false;
  Vec2 _inputMove{0, 0};
  std::optional<Vec3> _previousPosition;
  Vec3 _currentVelocity{0, 0, 0};
  Vec3 _currentMoveDirection{0, 0, 0};
  Ref<BombEntity> _kickingBomb;
  bool _isHidding = false;
  std::optional<bool> _renderersEnabled;  // as last applied
  bool _leavingRoom = false;
};

}  // namespace gb
