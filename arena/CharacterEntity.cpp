/*
 * Runs one player's character across the peers: its owner reads input, moves it and sends
 * requests, the master client decides, and the other peers show the result. The Cmd methods carry
 * requests to the master client, whose handlers check that the sender is the owner before changing
 * state through the setters. Those setters send RpcUpdate messages, which are accepted only from
 * the master client. CmdInit brings the chosen items, CmdReady the first spawn and CmdRespawn
 * later ones. Each frame OnUpdate handles timers, drawing and input; each physics step FixedUpdate
 * measures the velocity and applies the input read before.
 */
#include "arena/CharacterEntity.h"

#include <algorithm>
#include <cmath>

#include "arena/BombEntity.h"
#include "arena/CharacterModel.h"
#include "arena/GameplayManager.h"
#include "arena/MatchScreen.h"
#include "camera/FollowCamera.h"
#include "catalogue/BombData.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/CharacterData.h"
#include "catalogue/CustomEquipmentData.h"
#include "catalogue/GameInstance.h"
#include "catalogue/HeadData.h"
#include "input/InputManager.h"
#include "monetization/BaseMonetizationSave.h"
#include "monetization/MonetizationManager.h"
#include "net/BaseNetworkGameManager.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/PhysicalInput.h"
#include "platform/model/Animator.h"
#include "platform/model/Shape.h"
#include "platform/net/NetworkClient.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/WorldLabel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

namespace gb {
namespace {

float RoundHalfEven(float v) {
  float r = std::round(v);
  if (std::fabs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v / 2.0f);
  return r;
}

// Without a game manager the match counts as still running.
bool MatchEnded() {
  BaseNetworkGameManager* manager = BaseNetworkGameManager::Singleton();
  return manager && manager->IsMatchEnded();
}

// Null when no gameplay manager is loaded; the callers then use the defaults or leave the rule
// out.
const GameplayManager* Settings() { return GameplayManager::Singleton(); }

// Whether a text field has the keyboard focus. A focused field is always the selected object,
// so the selection answers without looking at every field of the scene.
bool TextFieldHasFocus() {
  GameObject* selected = EventSystem::Current().currentSelectedGameObject();
  InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
  return field && field->isFocused();
}

}  // namespace

// Snaps to the centre of a grid cell and keeps the height: (2.5, 1, 3.6) becomes (2, 1, 4).
Vec3 CharacterEntity::RoundXZ(const Vec3& v) { return Vec3(RoundHalfEven(v.x), v.y, RoundHalfEven(v.z)); }

CharacterModel* CharacterEntity::characterModel() const { return _characterModel.get(); }
BombEntity* CharacterEntity::kickingBomb() const { return _kickingBomb.get(); }
Camera* CharacterEntity::targetCamera() const { return _targetCamera.get(); }
Rigidbody* CharacterEntity::CacheRigidbody() const { return _cacheRigidbody.get(); }
Collider* CharacterEntity::CacheCollider() const { return _cacheCollider.get(); }

// --- derived values

std::int32_t CharacterEntity::PowerUpBombRange() const {
  // The cap is applied on reading, while _addStats keeps the full sum. With a cap of 5, a stored
  // range of 7 reads as 5. The three getters below work the same way.
  const GameplayManager* s = Settings();
  return std::min(s ? s->maxBombRangePowerUp : GameplayManager::kDefaultMaxPowerUp, _addStats.bombRange);
}
std::int32_t CharacterEntity::PowerUpBombAmount() const {
  const GameplayManager* s = Settings();
  return std::min(s ? s->maxBombAmountPowerUp : GameplayManager::kDefaultMaxPowerUp, _addStats.bombAmount);
}
std::int32_t CharacterEntity::PowerUpHeart() const {
  const GameplayManager* s = Settings();
  return std::min(s ? s->maxHeartPowerUp : GameplayManager::kDefaultMaxPowerUp, _addStats.heart);
}
std::int32_t CharacterEntity::PowerUpMoveSpeed() const {
  const GameplayManager* s = Settings();
  return std::min(s ? s->maxMoveSpeedPowerUp : GameplayManager::kDefaultMaxPowerUp, _addStats.moveSpeed);
}
std::int32_t CharacterEntity::TotalMoveSpeed() const {
  const GameplayManager* s = Settings();
  std::int32_t base = s ? s->minMoveSpeed : GameplayManager::kDefaultMinMoveSpeed;
  std::int32_t step = s ? s->addMoveSpeedPerPowerUp : GameplayManager::kDefaultAddMoveSpeedPerPowerUp;
  // The sum is in the settings' speed units; GetMoveSpeed turns it into world units. With a
  // minimum of 30 and a step of 5, two power-ups give 40.
  return base + PowerUpMoveSpeed() * step;
}

// --- replicated setters

void CharacterEntity::setWatchAdsCount(std::int32_t value) {
  // Setters that forward with OthersRPC write the field here, because the message does not come
  // back to the master client. An unchanged value sends nothing.
  if (!isMasterClient() || value == _watchAdsCount) return;
  _watchAdsCount = value;
  PhotonViewExt::OthersRPC(photonView(), &CharacterEntity::RpcUpdateWatchAdsCount, value);
}
void CharacterEntity::setIsDead(bool value) {
  if (!isMasterClient() || value == _isDead) return;
  _isDead = value;
  PhotonViewExt::OthersRPC(photonView(), &CharacterEntity::RpcUpdateIsDead, value);
}
void CharacterEntity::setSelectCharacter(std::int32_t value) {
  if (!isMasterClient() || value == _selectCharacter) return;
  _selectCharacter = value;
  // Sent to all peers, this one included, because the handler does more than store the number: it
  // builds the body. The head, bomb and equipment setters do the same for their own lookups.
  PhotonViewExt::AllRPC(photonView(), &CharacterEntity::RpcUpdateSelectCharacter, value);
}
void CharacterEntity::setSelectHead(std::int32_t value) {
  if (!isMasterClient() || value == _selectHead) return;
  _selectHead = value;
  PhotonViewExt::AllRPC(photonView(), &CharacterEntity::RpcUpdateSelectHead, value);
}
void CharacterEntity::setSelectBomb(std::int32_t value) {
  if (!isMasterClient() || value == _selectBomb) return;
  _selectBomb = value;
  PhotonViewExt::AllRPC(photonView(), &CharacterEntity::RpcUpdateSelectBomb, value);
}
void CharacterEntity::setSelectCustomEquipments(const std::vector<std::int32_t>& value) {
  // There is no comparison with the old list, so each call sends it and has every peer rebuild the
  // pieces.
  if (!isMasterClient()) return;
  _selectCustomEquipments = value;
  PhotonViewExt::AllRPC(photonView(), &CharacterEntity::RpcUpdateSelectCustomEquipments, value);
}
void CharacterEntity::setIsInvincible(bool value) {
  if (!isMasterClient() || value == _isInvincible) return;
  _isInvincible = value;
  PhotonViewExt::OthersRPC(photonView(), &CharacterEntity::RpcUpdateIsInvincible, value);
}
void CharacterEntity::setAddStats(const CharacterStats& value) {
  if (!isMasterClient()) return;
  _addStats = value;
  PhotonViewExt::OthersRPC(photonView(), &CharacterEntity::RpcUpdateAddStats, value);
}
void CharacterEntity::setExtra(const std::string& value) {
  if (!isMasterClient() || value == _extra) return;
  _extra = value;
  PhotonViewExt::OthersRPC(photonView(), &CharacterEntity::RpcUpdateExtra, value);
}

// --- creation and start-up

void CharacterEntity::RegisterRpcs(NetworkView& view) {
  BaseNetworkGameCharacter::RegisterRpcs(view);
  view.RegisterRpc("RpcServerInit", this, &CharacterEntity::RpcServerInit);
  view.RegisterRpc("RpcServerReady", this, &CharacterEntity::RpcServerReady);
  view.RegisterRpc("RpcServerRespawn", this, &CharacterEntity::RpcServerRespawn);
  view.RegisterRpc("RpcServerPlantBomb", this, &CharacterEntity::RpcServerPlantBomb);
  view.RegisterRpc("RpcKick", this, &CharacterEntity::RpcKick);
  view.RegisterRpc("RpcTargetSpawn", this, &CharacterEntity::RpcTargetSpawn);
  view.RegisterRpc("RpcTargetRewardCurrency", this, &CharacterEntity::RpcTargetRewardCurrency);
  view.RegisterRpc("RpcUpdateWatchAdsCount", this, &CharacterEntity::RpcUpdateWatchAdsCount);
  view.RegisterRpc("RpcUpdateIsDead", this, &CharacterEntity::RpcUpdateIsDead);
  view.RegisterRpc("RpcUpdateSelectCharacter", this, &CharacterEntity::RpcUpdateSelectCharacter);
  view.RegisterRpc("RpcUpdateSelectHead", this, &CharacterEntity::RpcUpdateSelectHead);
  view.RegisterRpc("RpcUpdateSelectBomb", this, &CharacterEntity::RpcUpdateSelectBomb);
  view.RegisterRpc("RpcUpdateSelectCustomEquipments", this, &CharacterEntity::RpcUpdateSelectCustomEquipments);
  view.RegisterRpc("RpcUpdateIsInvincible", this, &CharacterEntity::RpcUpdateIsInvincible);
  view.RegisterRpc("RpcUpdateAddStats", this, &CharacterEntity::RpcUpdateAddStats);
  view.RegisterRpc("RpcUpdateExtra", this, &CharacterEntity::RpcUpdateExtra);
}

void CharacterEntity::Init() {
  // These setters act on the master client only, so on other peers this part changes nothing and
  // the values arrive by message.
  BaseNetworkGameCharacter::Init();
  setWatchAdsCount(0);
  setIsDead(false);
  setSelectCharacter(0);
  setSelectHead(0);
  setSelectBomb(0);
  setIsInvincible(false);
  setExtra("");
}

void CharacterEntity::OnCreate() {
  BaseNetworkGameCharacter::OnCreate();
  GameInstance* catalogue = GameInstance::Singleton();
  gameObject()->setLayer(catalogue ? catalogue->characterLayer : CatalogueContent::Current().characterLayer);
  _cacheRigidbody.Reset(GetComponent<Rigidbody>());
  _cacheCollider.Reset(GetComponent<Collider>());
  // Anchors left unset in the template fall back to the character's own transform, so later code
  // can rely on them.
  if (!damageLaunchTransform) damageLaunchTransform.Reset(transform());
  if (!effectTransform) effectTransform.Reset(transform());
  if (!characterModelTransform) characterModelTransform.Reset(transform());
  // Objects meant for the local player start hidden on every peer; OnStartLocalPlayer shows them
  // on the owner's.
  for (const Ref<GameObject>& o : localPlayerObjects)
    if (GameObject* go = o.get()) go->SetActive(false);
  // Gives the time spent dead a starting point, so a character that is dead from the outset is
  // counted from its creation and not from time zero.
  _deathTime = Time::unscaledTime();
}

void CharacterEntity::OnStartLocalPlayer() {
  if (!isMine()) return;
  std::vector<FollowCamera*> cameras = Runtime::Current().scenes().FindObjectsOfType<FollowCamera>();
  if (!cameras.empty()) {
    cameras.front()->setTarget(transform());
    _targetCamera.Reset(cameras.front()->targetCamera());
  }
  for (const Ref<GameObject>& o : localPlayerObjects)
    if (GameObject* go = o.get()) go->SetActive(true);
  StartCoroutine(ReadyRoutine());
}

Routine CharacterEntity::ReadyRoutine() {
  // The delay runs in real time, so a changed time scale does not stretch it. The request goes out
  // whether or not a match screen is found.
  co_await WaitForSecondsRealtime{kReadyDelay};
  if (MatchScreen* screen = MatchScreen::Find()) screen->FadeOut();
  CmdReady();
}

// --- owner's requests

void CharacterEntity::CmdInit(std::int32_t head, std::int32_t character, std::int32_t bomb,
                              const std::vector<std::int32_t>& customEquipments, const std::string& extraText) {
  PhotonViewExt::MasterRPC(photonView(), &CharacterEntity::RpcServerInit, head, character, bomb, customEquipments,
                           extraText);
}
void CharacterEntity::CmdReady() { PhotonViewExt::MasterRPC(photonView(), &CharacterEntity::RpcServerReady); }
void CharacterEntity::CmdRespawn(bool isWatchedAds) {
  PhotonViewExt::MasterRPC(photonView(), &CharacterEntity::RpcServerRespawn, isWatchedAds);
}
void CharacterEntity::CmdPlantBomb(const Vec3& position) {
  PhotonViewExt::MasterRPC(photonView(), &CharacterEntity::RpcServerPlantBomb, position);
}
void CharacterEntity::CmdKick(std::int32_t bombViewId, std::int8_t dirX, std::int8_t dirZ) {
  PhotonViewExt::MasterRPC(photonView(), &CharacterEntity::RpcKick, bombViewId, dirX, dirZ);
}

// --- requests on the master client

void CharacterEntity::RpcServerInit(std::int32_t head, std::int32_t character, std::int32_t bomb,
                                    Int32Array customEquipments, std::string extraText, const RpcInfo& info) {
  if (!isMasterClient() || !FromOwner(info)) return;
  setIsDead(false);
  // The order of head, body and equipment does not matter: each handler stores its data and
  // applies it to a body that exists, and BuildCharacterModel puts the stored pieces on one built
  // later.
  setSelectHead(head);
  setSelectCharacter(character);
  setSelectBomb(bomb);
  setSelectCustomEquipments(customEquipments);
  setExtra(extraText);
  // Registered last, once the choices have been handed to the setters.
  if (BaseNetworkGameManager* manager = BaseNetworkGameManager::Singleton()) manager->RegisterCharacter(this);
}

void CharacterEntity::RpcServerReady(const RpcInfo& info) {
  // _isReady allows one first spawn; repeated ready requests are dropped, and later spawns go
  // through RpcServerRespawn and its CanRespawn test.
  if (!isMasterClient() || !FromOwner(info) || _isReady) return;
  ServerSpawn(false);
  _isReady = true;
}

void CharacterEntity::RpcServerRespawn(bool isWatchedAds, const RpcInfo& info) {
  if (!isMasterClient() || !FromOwner(info)) return;
  ServerRespawn(isWatchedAds);
}

// Plants a bomb for the owner if the limit, the chosen bomb and the cell allow it; otherwise the
// request is dropped without an answer.
void CharacterEntity::RpcServerPlantBomb(Vec3 position, const RpcInfo& info) {
  if (!isMasterClient() || !FromOwner(info)) return;
  const Vec3 here = transform()->position();
  // The owner moves its character itself, so its position may run a little ahead of the one known
  // here. Up to kMaxPlantDistance the requested place is taken; beyond that the bomb goes where
  // the master client sees the character.
  if (glm::distance(position, here) > kMaxPlantDistance) position = here;
  // Bombs that are gone must not count against the limit.
  std::erase_if(_bombs, [](const Ref<BombEntity>& b) { return !b; });
  // One bomb is allowed without power-ups, and each power-up adds one: with an amount of 2, three
  // may lie at once and a fourth is refused. The sum is widened to 64 bits so that adding 1 cannot
  // overflow.
  if (static_cast<std::int64_t>(_bombs.size()) >= static_cast<std::int64_t>(PowerUpBombAmount()) + 1) return;
  if (!_bombData || !BombEntity::CanPlant(position)) return;
  if (BombEntity* bomb = BombEntity::Plant(*_bombData, this, position)) _bombs.emplace_back(bomb);
}

void CharacterEntity::RpcKick(std::int32_t bombViewId, std::int8_t dirX, std::int8_t dirZ, const RpcInfo& info) {
  if (!isMasterClient() || !FromOwner(info)) return;
  // Each axis must be -1, 0 or 1, since the bomb takes the pair as its direction: (2, 0) is
  // refused with a warning.
  if (dirX < -1 || dirX > 1 || dirZ < -1 || dirZ > 1) {
    Log::Warning("[CharacterEntity] Refused a kick of actor " + std::to_string(info.sender) + ": direction (" +
                 std::to_string(dirX) + ", " + std::to_string(dirZ) + ") is not a step along the grid");
    return;
  }
  // The id may name a bomb that has exploded since the request was sent, or an object that is no
  // bomb; both are ignored.
  NetworkView* view = NetworkClient::Instance().FindView(bombViewId);
  BombEntity* bomb = view ? view->GetComponent<BombEntity>() : nullptr;
  if (!bomb) return;
  bomb->Kick(viewId(), dirX, dirZ);
}

// --- master client

void CharacterEntity::ServerSpawn(bool isWatchedAds) {
  if (!isMasterClient()) return;
  // Respawn can refuse, and then nothing below may run: no protection, no move and the dead flag
  // stays as it is.
  if (!Respawn(ValueArray{Value(isWatchedAds)})) return;
  ServerInvincible();
  OnSpawn();
  const GameplayManager* s = Settings();
  Vec3 position = s ? s->GetCharacterSpawnPosition(*this) : Vec3(0, 0, 0);
  transform()->setPosition(position);
  // The controlling peer moves the character itself, so setting the position here is not enough;
  // it is told the spawn point too.
  PhotonViewExt::TargetRPC(photonView(), &CharacterEntity::RpcTargetSpawn, ControllerActor(), position.x,
                           position.y, position.z);
  setIsDead(false);
}

void CharacterEntity::ServerRespawn(bool isWatchedAds) {
  if (!isMasterClient()) return;
  // The rules are asked first; RpcServerReady skips this test because a first spawn has no earlier
  // death to wait out.
  if (CanRespawn(ValueArray{Value(isWatchedAds)})) ServerSpawn(isWatchedAds);
}

void CharacterEntity::ServerInvincible() {
  if (!isMasterClient()) return;
  // The time is renewed even when the character is already invincible, so a second call extends
  // the protection although the setter then sends nothing.
  _invincibleTime = Time::unscaledTime();
  setIsInvincible(true);
}

// Returns the character to the stats of its chosen items. The sum replaces _addStats, so power-ups
// collected before are lost: a head with 1 heart and a bomb with 1 heart give 2, whatever was
// held. Items that are not chosen or not found add nothing.
void CharacterEntity::Reset() {
  if (!isMasterClient()) return;
  setIsDead(false);
  CharacterStats sum;
  auto add = [&](const ItemData* item) {
    if (item) sum = sum + item->stats;
  };
  add(_headData);
  add(_characterData);
  add(_bombData);
  for (const auto& [position, piece] : _customEquipmentDict) add(piece);
  setAddStats(sum);
  // Bombs planted earlier stay in the arena but no longer count against the limit.
  _bombs.clear();
}

// Takes one hit. Each heart absorbs one and starts a new spell of invincibility, so that one blast
// does not take several: with 2 hearts the first two hits leave 1 and 0, and the third kills.
void CharacterEntity::ReceiveDamage(CharacterEntity* attacker) {
  if (!isMasterClient() || _isDead || _isInvincible) return;
  if (const GameplayManager* s = Settings(); s && !s->CanReceiveDamage(*this, attacker)) return;
  if (_addStats.heart == 0) {
    // The attacker may be the character itself, which KilledTarget scores as a suicide. Without an
    // attacker nobody is credited and no kill notice goes out.
    if (attacker) attacker->KilledTarget(this);
    _deathTime = Time::unscaledTime();
    setDieCount(dieCount() + 1);
    setIsDead(true);
    // Stops sliding on the ground but keeps the vertical speed, so a character in the air still
    // falls.
    if (Rigidbody* body = CacheRigidbody()) body->setVelocity(Vec3(0, body->velocity().y, 0));
  } else if (_addStats.heart > 0) {
    CharacterStats lower = _addStats;
    lower.heart -= 1;
    setAddStats(lower);
    ServerInvincible();
  }
}

// Credits this character with a kill. Killing itself changes only the score, by suicideScore, and
// gives no currency and no kill count; the notice is sent in both cases.
void CharacterEntity::KilledTarget(CharacterEntity* target) {
  if (!isMasterClient() || !target) return;
  const GameplayManager* s = Settings();
  if (target == this) {
    setScore(score() + (s ? s->suicideScore : 0));
  } else {
    setScore(score() + (s ? s->killScore : 0));
    NetworkView* view = photonView();
    if (s && view && view->owner()) {
      for (const GameplayManager::RewardCurrency& reward : s->rewardCurrencies) {
        // The amount is drawn once here and sent to the owner alone, whose own peer holds the
        // currency store.
        std::int32_t amount = Random::Range(reward.randomAmountMin, reward.randomAmountMax);
        PhotonViewExt::TargetRPC(view, &CharacterEntity::RpcTargetRewardCurrency, view->ownerActorNr(),
                                 reward.currencyId, amount);
      }
    }
    setKillCount(killCount() + 1);
  }
  if (BaseNetworkGameManager* manager = BaseNetworkGameManager::Singleton())
    manager->SendKillNotify(playerName(), target->playerName(), _bombData ? _bombData->GetId() : std::string());
}

void CharacterEntity::RemoveBomb(BombEntity* bomb) {
  // Empty references are dropped on the way, so the list holds only living bombs afterwards.
  std::erase_if(_bombs, [bomb](const Ref<BombEntity>& b) { return !b || b.get() == bomb; });
}

// --- messages from the master client

void CharacterEntity::RpcTargetSpawn(float x, float y, float z, const RpcInfo& info) {
  if (FromMaster(info)) transform()->setPosition(Vec3(x, y, z));
}

void CharacterEntity::RpcTargetRewardCurrency(std::string currencyId, std::int32_t amount, const RpcInfo& info) {
  if (!FromMaster(info)) return;
  BaseMonetizationSave* save = MonetizationManager::Save();
  if (!save) {
    Log::Warning("[CharacterEntity] No currency store: a reward of " + std::to_string(amount) + " " + currencyId +
                 " is lost");
    return;
  }
  save->AddCurrency(currencyId, amount);
}

void CharacterEntity::RpcUpdateWatchAdsCount(std::int32_t value, const RpcInfo& info) {
  if (FromMaster(info)) _watchAdsCount = value;
}

void CharacterEntity::RpcUpdateIsDead(bool value, const RpcInfo& info) {
  if (!FromMaster(info)) return;
  // Only the change from alive to dead stamps the time, so a repeated message does not restart the
  // count that OnUpdate uses for leaving the room. The master client stamps its own in
  // ReceiveDamage.
  if (!_isDead && value) _deathTime = Time::unscaledTime();
  _isDead = value;
}

void CharacterEntity::RpcUpdateSelectCharacter(std::int32_t value, const RpcInfo& info) {
  if (!FromMaster(info)) return;
  _selectCharacter = value;
  BuildCharacterModel();
}

void CharacterEntity::RpcUpdateSelectHead(std::int32_t value, const RpcInfo& info) {
  if (!FromMaster(info)) return;
  _selectHead = value;
  _headData = GameInstance::GetHead(value);
  // Without a body yet, the head is only remembered and BuildCharacterModel puts it on. An unknown
  // id leaves the present head model in place.
  if (CharacterModel* model = characterModel(); model && _headData) {
    model->SetHeadModel(_headData->modelObject);
    // The new shapes have not yet taken on the current hidden or blinking state, so it is applied
    // even if it did not change.
    UpdateVisibility(true);
  }
}

void CharacterEntity::RpcUpdateSelectBomb(std::int32_t value, const RpcInfo& info) {
  if (!FromMaster(info)) return;
  _selectBomb = value;
  _bombData = GameInstance::GetBomb(value);
}

void CharacterEntity::RpcUpdateSelectCustomEquipments(Int32Array value, const RpcInfo& info) {
  if (!FromMaster(info)) return;
  _selectCustomEquipments = std::move(value);
  CharacterModel* model = characterModel();
  if (model) model->ClearCustomModels();
  _customEquipmentDict.clear();
  for (std::int32_t id : _selectCustomEquipments) {
    CustomEquipmentData* piece = GameInstance::GetCustomEquipment(id);
    // Each container holds one piece and the first in the list wins: if two ids both use container
    // 1, the second is skipped. Unknown ids are skipped too.
    if (!piece || _customEquipmentDict.count(piece->containerIndex)) continue;
    // Recorded even without a body, since Reset adds its stats and BuildCharacterModel puts it on
    // later.
    _customEquipmentDict[piece->containerIndex] = piece;
    if (model) model->SetCustomModel(piece->containerIndex, piece->modelObject);
  }
  UpdateVisibility(true);
}

void CharacterEntity::RpcUpdateIsInvincible(bool value, const RpcInfo& info) {
  if (FromMaster(info)) _isInvincible = value;
}

void CharacterEntity::RpcUpdateAddStats(CharacterStats value, const RpcInfo& info) {
  if (FromMaster(info)) _addStats = value;
}

void CharacterEntity::RpcUpdateExtra(std::string value, const RpcInfo& info) {
  if (FromMaster(info)) _extra = std::move(value);
}

// Replaces the body with the one of the selected character and dresses it in the remembered head
// and equipment. An unknown character or one without a model leaves no body, so callers of
// characterModel must expect null.
void CharacterEntity::BuildCharacterModel() {
  if (CharacterModel* old = characterModel()) {
    Destroy(old->gameObject());
    _characterModel.Reset();
  }
  _characterData = GameInstance::GetCharacter(_selectCharacter);
  if (!_characterData || _characterData->modelObject.empty()) return;
  Transform* parent = characterModelTransform ? characterModelTransform.get() : transform();
  GameObject* body = CharacterModel::AddModel(_characterData->modelObject, parent, nullptr);
  if (!body) return;
  CharacterModel* model = body->GetComponent<CharacterModel>();
  if (!model) {
    Log::Error("[CharacterEntity] Model " + _characterData->modelObject + " of character " +
               _characterData->GetId() + " is no character body");
    // The object is already attached to the character, so it has to be removed again.
    Destroy(body);
    return;
  }
  _characterModel.Reset(model);
  if (_headData) model->SetHeadModel(_headData->modelObject);
  model->ClearCustomModels();
  for (const auto& [position, piece] : _customEquipmentDict) model->SetCustomModel(position, piece->modelObject);
  body->SetActive(true);
  UpdateVisibility(true);
}

// --- late joiners

void CharacterEntity::SendState(std::int32_t targetActor) {
  // Sends the complete state, to one actor or, with targetActor 0, to all other peers. The setters
  // cannot do this because they send only at a change. A field added to the replicated state needs
  // a line here too, or late joiners miss it.
  NetworkView* view = photonView();
  auto send = [&](auto method, const auto& value) {
    if (targetActor == 0)
      PhotonViewExt::OthersRPC(view, method, value);
    else
      PhotonViewExt::TargetRPC(view, method, targetActor, value);
  };
  send(&CharacterEntity::RpcUpdateWatchAdsCount, _watchAdsCount);
  send(&CharacterEntity::RpcUpdateIsDead, _isDead);
  send(&CharacterEntity::RpcUpdateSelectCharacter, _selectCharacter);
  send(&CharacterEntity::RpcUpdateSelectHead, _selectHead);
  send(&CharacterEntity::RpcUpdateSelectBomb, _selectBomb);
  send(&CharacterEntity::RpcUpdateSelectCustomEquipments, _selectCustomEquipments);
  send(&CharacterEntity::RpcUpdateIsInvincible, _isInvincible);
  send(&CharacterEntity::RpcUpdateAddStats, _addStats);
  send(&CharacterEntity::RpcUpdateExtra, _extra);
}

void CharacterEntity::OnPlayerEnteredRoom(const Player& newPlayer) {
  if (!isMasterClient()) return;
  // The base state goes out first, then this class's own.
  BaseNetworkGameCharacter::OnPlayerEnteredRoom(newPlayer);
  SendState(newPlayer.actorNr);
}

void CharacterEntity::SyncData() {
  if (!isMasterClient()) return;
  BaseNetworkGameCharacter::SyncData();
  SendState(0);
}

// --- every frame

void CharacterEntity::OnUpdate() {
  BaseNetworkGameCharacter::OnUpdate();
  // Once the match has ended nothing below runs: timers, blinking, animation and input stay as
  // they were.
  if (MatchEnded()) return;
  const float now = Time::unscaledTime();
  const bool master = isMasterClient();
  const bool mine = isMine();
  // An owner that is dead for too long leaves the room; the master client is exempt, as it runs
  // the game for the others. _leavingRoom keeps the request from being repeated each frame until
  // the room is left.
  if (mine && !master && _isDead && !_leavingRoom && now - _deathTime >= DISCONNECT_WHEN_NOT_RESPAWN_DURATION) {
    _leavingRoom = true;
    Log::Info("[CharacterEntity] " + playerName() + " stayed dead for " +
              std::to_string(static_cast<int>(DISCONNECT_WHEN_NOT_RESPAWN_DURATION)) + " seconds; leaving the room");
    if (BaseNetworkGameManager* manager = BaseNetworkGameManager::Singleton())
      manager->LeaveRoom();
    else
      NetworkClient::Instance().LeaveRoom();
  }
  if (master && _isInvincible) {
    const GameplayManager* s = Settings();
    float duration = s ? s->invincibleDuration : GameplayManager::kDefaultInvincibleDuration;
    // The end is decided here and reaches the other peers through the setter, so their own clocks
    // play no part.
    if (now - _invincibleTime >= duration) setIsInvincible(false);
  }
  if (GameObject* effect = invincibleEffect.get(); effect && effect->activeSelf() != _isInvincible)
    effect->SetActive(_isInvincible);
  if (WorldLabel* label = nameText.get()) label->text = playerName();
  UpdateVisibility(false);
  UpdateAnimation();
  UpdateInput();
  // Only the master client, which judges hits, and the owner, which moves and kicks, need the
  // collider; elsewhere the character is just shown.
  if (Collider* collider = CacheCollider(); collider && collider->enabled() != (master || mine))
    collider->setEnabled(master || mine);
}

// Feeds the animator from the velocity measured in FixedUpdate, not from input, so characters
// moved by other peers animate as well.
void CharacterEntity::UpdateAnimation() {
  CharacterModel* model = characterModel();
  Animator* animator = model ? model->TempAnimator() : nullptr;
  if (!animator) return;
  if (_isDead) {
    animator->SetBool("IsDead", true);
    animator->SetFloat("JumpSpeed", 0);
    animator->SetFloat("MoveSpeed", 0);
    animator->SetBool("IsGround", true);
    return;
  }
  animator->SetBool("IsDead", false);
  animator->SetFloat("JumpSpeed", _currentVelocity.y);
  animator->SetFloat("MoveSpeed", glm::length(Vec3(_currentVelocity.x, 0, _currentVelocity.z)));
  // There is no ground probe: a vertical speed below 0.5 units per second, up or down, counts as
  // standing.
  animator->SetBool("IsGround", std::fabs(_currentVelocity.y) < 0.5f);
}

void CharacterEntity::UpdateInput() {
  if (!isMine() || _isDead) return;
  const bool typing = TextFieldHasFocus();
  _isMobileInput = PhysicalInput::Current().isMobilePlatform();
  // A desktop in touch mode keeps the simulated input its on-screen controls switched on.
  if (_isMobileInput) InputManager::setUseMobileInputOnNonMobile(true);
  // Cleared before the typing test, so a character does not keep walking on its last input while
  // the player writes in a text field.
  _inputMove = Vec2(0, 0);
  if (typing) return;
  _inputMove = Vec2(InputManager::GetAxis("Horizontal", false), InputManager::GetAxis("Vertical", false));
  // The request names the centre of the cell the character stands in, not its exact position.
  if (InputManager::GetButtonDown("Fire1")) CmdPlantBomb(RoundXZ(transform()->position()));
}

// --- physics steps

void CharacterEntity::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  const Vec3 position = transform()->position();
  // The first step compares the position with itself, which gives a velocity of zero and not a
  // jump from the origin.
  if (!_previousPosition) _previousPosition = position;
  // Measured from the distance covered, on every peer: 0.1 units in a step of 0.02 s is 5 units
  // per second.
  _currentVelocity = (position - *_previousPosition) / dt;
  _previousPosition = position;
  if (!MatchEnded()) UpdateMovements();
}

void CharacterEntity::UpdateMovements() {
  if (!isMine() || _isDead) return;
  // Kept in a member because OnCollisionStay needs it to tell whether the player pushes towards a
  // bomb.
  _currentMoveDirection = Vec3(_inputMove.x, 0, _inputMove.y);
  Move(_currentMoveDirection);
}

float CharacterEntity::GetMoveSpeed() const { return GameplayManager::ToWorldSpeed(TotalMoveSpeed()); }

void CharacterEntity::Move(Vec3 direction) {
  float lengthSquared = glm::dot(direction, direction);
  if (lengthSquared == 0) return;
  // Keeps diagonals from being faster: (1, 0, 1) becomes about (0.71, 0, 0.71), while a
  // half-pressed stick of (0.5, 0, 0) stays at half speed.
  if (lengthSquared > 1) direction = glm::normalize(direction);
  direction.y = 0;
  if (glm::dot(direction, direction) == 0) return;
  const float dt = Time::fixedDeltaTime();
  const Vec3 stepVelocity = direction * GetMoveSpeed();
  Rigidbody* body = CacheRigidbody();
  Vec3 pushed = body ? body->velocity() : Vec3(0);
  pushed.y = 0;
  // While something pushes the body at 1 unit per second or more along the ground, the character
  // takes no steps of its own and only turns.
  if (glm::dot(pushed, pushed) < 1) transform()->Translate(stepVelocity * dt);
  Quat wanted = LookRotation(glm::normalize(direction));
  Quat current = transform()->rotation();
  if (glm::dot(current, wanted) < 0) wanted = -wanted;  // the short way round
  // A blend of the two rotations, normalised because mixing shortens it. The share is limited to
  // 1, so a long time step ends at the wanted direction and does not pass it.
  transform()->setRotation(glm::normalize(glm::lerp(current, wanted, std::clamp(dt * kTurnRate, 0.0f, 1.0f))));
}

// --- kicking

void CharacterEntity::OnCollisionEnter(const Collision& collision) {
  if (!isMine() || !_addStats.canKickBomb) return;
  // Remembers the bomb just touched. Touching anything else, such as a wall, clears it.
  _kickingBomb.Reset(collision.gameObject ? collision.gameObject->GetComponentInParent<BombEntity>() : nullptr);
}

// Asks for a kick while the player keeps walking against the remembered bomb. The request is
// repeated each step that the contact lasts, and the master client passes it on to the bomb.
void CharacterEntity::OnCollisionStay(const Collision& collision) {
  if (!isMine() || !_addStats.canKickBomb) return;
  BombEntity* bomb = _kickingBomb.get();
  if (!bomb || !collision.gameObject || collision.gameObject->GetComponentInParent<BombEntity>() != bomb) return;
  // A zero vector has no direction and cannot be normalised; the same goes for toBomb below.
  if (glm::dot(_currentMoveDirection, _currentMoveDirection) == 0) return;
  const Vec3 d = glm::normalize(_currentMoveDirection);
  Vec3 toBomb = bomb->transform()->position() - transform()->position();
  if (glm::dot(toBomb, toBomb) == 0) return;
  const Vec3 b = glm::normalize(toBomb);
  // Movement and bomb must lie on the same side of one axis. Walking (1, 0, 0) with the bomb at
  // (0.8, 0, 0.2) gives b.x of about 0.97 and kicks with (1, 0); with the bomb at (0.2, 0, 0.8),
  // b.x is about 0.24 and the character just brushes past.
  if ((d.x > 0.5f && b.x > 0.5f) || (d.z > 0.5f && b.z > 0.5f) || (d.x < -0.5f && b.x < -0.5f) ||
      (d.z < -0.5f && b.z < -0.5f)) {
    NetworkView* view = bomb->GetComponent<NetworkView>();
    if (view) CmdKick(view->viewId(), static_cast<std::int8_t>(d.x), static_cast<std::int8_t>(d.z));
  }
}

void CharacterEntity::OnCollisionExit(const Collision& collision) {
  if (!isMine()) return;
  BombEntity* left = collision.gameObject ? collision.gameObject->GetComponentInParent<BombEntity>() : nullptr;
  // Losing contact with the floor or another bomb must not forget the bomb being pushed.
  if (_addStats.canKickBomb && left != _kickingBomb.get()) return;
  _kickingBomb.Reset();
}

// --- drawing

void CharacterEntity::SetIsHidding(bool value) {
  _isHidding = value;
  // Forced because the name label follows _isHidding alone: hiding during a dark blink phase
  // leaves the shapes' state unchanged, yet the label must still go.
  UpdateVisibility(true);
}

// Works out whether the character is seen now: not when hidden, nor in the second half of each
// blink period while invincible. With a period of 0.2 s, it shows at 0.05 s and is dark at 0.15 s.
// Unless forced, the walk over the children is skipped when nothing changed.
void CharacterEntity::UpdateVisibility(bool force) {
  bool blinkDark = _isInvincible && std::fmod(Time::unscaledTime(), kBlinkPeriod) >= kBlinkPeriod * 0.5f;
  bool show = !_isHidding && !blinkDark;
  if (!force && _renderersEnabled == show) return;
  SetRenderersEnabled(show);
}

void CharacterEntity::SetRenderersEnabled(bool enabled) {
  _renderersEnabled = enabled;
  GameObject* root = gameObject();
  for (Shape* shape : root->GetComponentsInChildren<Shape>(true)) shape->setEnabled(enabled);
  for (ParticleBurst* burst : root->GetComponentsInChildren<ParticleBurst>(true)) burst->setEnabled(enabled);
  for (Canvas* canvas : root->GetComponentsInChildren<Canvas>(true)) canvas->setEnabled(enabled);
  // The name stays steady while the body blinks and goes only when the character is hidden.
  if (WorldLabel* label = nameText.get()) label->setEnabled(!_isHidding);
}

}  // namespace gb
