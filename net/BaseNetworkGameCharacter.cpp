/*
 * Keeps a character's match counters in step across clients and ties the character to its owner's
 * name and team. The master client writes a counter through its setter, which tells the manager of
 * score and kill increases, stores the value and sends it to the others; receivers store it only
 * if the sender is the current master. Awake finds the view and registers the handlers, then Start
 * sends the counters and attaches the manager. Players who enter later get the counters sent to
 * them alone.
 */
#include "net/BaseNetworkGameCharacter.h"

#include "net/BaseNetworkGameManager.h"
#include "net/BaseNetworkGameRule.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/net/NetworkClient.h"

namespace gb {
namespace {

struct LocalCharacterSlot {
  Ref<BaseNetworkGameCharacter> local;
};

// The result is exactly -1, 0 or 1, which CompareTo relies on when it scales by 10.
int ThreeWay(std::int32_t a, std::int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

BaseNetworkGameCharacter* BaseNetworkGameCharacter::Local() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->Slot<LocalCharacterSlot>().local.get() : nullptr;
}

BaseNetworkGameCharacter::~BaseNetworkGameCharacter() = default;

// Being in a room is required as well, so outside a room the counter setters do nothing.
bool BaseNetworkGameCharacter::isMasterClient() {
  NetworkClient* net = NetworkClient::InstanceOrNull();
  return net && net->inRoom() && net->isMasterClient();
}

std::int32_t BaseNetworkGameCharacter::viewId() const {
  NetworkView* view = _view.get();
  return view ? view->viewId() : 0;
}

bool BaseNetworkGameCharacter::isMine() const {
  NetworkView* view = _view.get();
  return view && view->isMine();
}

// --- name and team

std::string BaseNetworkGameCharacter::playerName() const {
  NetworkView* view = _view.get();
  const Player* owner = view ? view->owner() : nullptr;
  return owner ? owner->nickname : std::string();
}

void BaseNetworkGameCharacter::setPlayerName(const std::string& value) {
  NetworkView* view = _view.get();
  // The name is the nickname of the whole client, so only the owner's own client may change it;
  // calls elsewhere are ignored.
  if (!view || !view->owner() || view->ownerActorNr() != NetworkClient::Instance().localActorNr()) return;
  NetworkClient::Instance().setNickname(value);
}

std::uint8_t BaseNetworkGameCharacter::playerTeam() const {
  NetworkView* view = _view.get();
  const Player* owner = view ? view->owner() : nullptr;
  // 0 means no team, and is also the answer for a character without an owner.
  return owner ? NetworkClient::Instance().TeamOf(owner->actorNr) : 0;
}

void BaseNetworkGameCharacter::setPlayerTeam(std::uint8_t value) {
  NetworkView* view = _view.get();
  // Team membership belongs to the player, so a client can change it only through a character it
  // owns.
  if (!view || !view->owner() || view->ownerActorNr() != NetworkClient::Instance().localActorNr()) return;
  NetworkClient& net = NetworkClient::Instance();
  if (value == 0)
    net.LeaveTeam();
  else
    net.JoinOrSwitchTeam(view->ownerActorNr(), value);
}

// --- counters

void BaseNetworkGameCharacter::WriteCounter(std::int32_t& field, std::int32_t value,
                                            void (BaseNetworkGameCharacter::*rpc)(std::int32_t, const RpcInfo&),
                                            Reported reported) {
  // An unchanged value stops here too, so it costs no message.
  if (!isMasterClient() || value == field) return;
  // The manager hears of the gain while the field still holds the old value: going from 3 to 5
  // reports 2. A decrease is stored and sent but not reported.
  if (BaseNetworkGameManager* manager = NetworkManager(); manager && value > field) {
    if (reported == Reported::ScoreIncrease) manager->OnScoreIncrease(this, value - field);
    if (reported == Reported::KillIncrease) manager->OnKillIncrease(this, value - field);
  }
  field = value;
  PhotonViewExt::OthersRPC(photonView(), rpc, value);
}

void BaseNetworkGameCharacter::setScore(std::int32_t value) {
  WriteCounter(_score, value, &BaseNetworkGameCharacter::RpcUpdateScore, Reported::ScoreIncrease);
}
void BaseNetworkGameCharacter::setKillCount(std::int32_t value) {
  WriteCounter(_killCount, value, &BaseNetworkGameCharacter::RpcUpdateKillCount, Reported::KillIncrease);
}
void BaseNetworkGameCharacter::setAssistCount(std::int32_t value) {
  WriteCounter(_assistCount, value, &BaseNetworkGameCharacter::RpcUpdateAssistCount, Reported::None);
}
void BaseNetworkGameCharacter::setDieCount(std::int32_t value) {
  WriteCounter(_dieCount, value, &BaseNetworkGameCharacter::RpcUpdateDieCount, Reported::None);
}

// Hides a counter only while the character is dead and the rule's flag asks for it; without a
// manager or a rule the raw value shows. The stored counter is untouched, so it reappears on
// respawn.
std::int32_t BaseNetworkGameCharacter::Displayed(std::int32_t raw, bool (BaseNetworkGameRule::*flag)() const) const {
  if (!IsDead()) return raw;
  BaseNetworkGameManager* manager = NetworkManager();
  BaseNetworkGameRule* rule = manager ? manager->gameRule() : nullptr;
  return rule && (rule->*flag)() ? 0 : raw;
}

std::int32_t BaseNetworkGameCharacter::Score() const {
  return Displayed(_score, &BaseNetworkGameRule::ShowZeroScoreWhenDead);
}
std::int32_t BaseNetworkGameCharacter::KillCount() const {
  return Displayed(_killCount, &BaseNetworkGameRule::ShowZeroKillCountWhenDead);
}
std::int32_t BaseNetworkGameCharacter::AssistCount() const {
  return Displayed(_assistCount, &BaseNetworkGameRule::ShowZeroAssistCountWhenDead);
}
std::int32_t BaseNetworkGameCharacter::DieCount() const {
  return Displayed(_dieCount, &BaseNetworkGameRule::ShowZeroDieCountWhenDead);
}

NetworkGameScore BaseNetworkGameCharacter::ToScore() const {
  // Uses the displayed counters, so a dead character's entry can hold zeros where the rule hides
  // them.
  return NetworkGameScore{viewId(), playerName(), playerTeam(), Score(), KillCount(), AssistCount(), DieCount()};
}

int BaseNetworkGameCharacter::CompareTo(const BaseNetworkGameCharacter& other) const {
  // Sorts higher scores first, then lower view ids. Score 5 with view 7 against score 3 with view
  // 2 gives 1 - 10 = -9, so the score outweighs the view id.
  return ThreeWay(viewId(), other.viewId()) - 10 * ThreeWay(Score(), other.Score());
}

// --- manager

BaseNetworkGameManager* BaseNetworkGameCharacter::NetworkManager() const { return _networkManager.get(); }

void BaseNetworkGameCharacter::RegisterNetworkGameManager(BaseNetworkGameManager* networkManager) {
  _networkManager.Reset(networkManager);
}

bool BaseNetworkGameCharacter::CanRespawn(const ValueArray& extraParams) {
  BaseNetworkGameManager* manager = NetworkManager();
  // Without a manager nothing forbids the respawn, so the answer is true.
  return manager ? manager->CanCharacterRespawn(this, extraParams) : true;
}

bool BaseNetworkGameCharacter::Respawn(const ValueArray& extraParams) {
  BaseNetworkGameManager* manager = NetworkManager();
  return manager ? manager->RespawnCharacter(this, extraParams) : true;
}

// --- start-up and sync

void BaseNetworkGameCharacter::Init() {
  // These go through the setters, so they act only on the master client, and a counter already at
  // zero sends nothing.
  setScore(0);
  setKillCount(0);
  setAssistCount(0);
  setDieCount(0);
}

void BaseNetworkGameCharacter::SendCounters(std::int32_t targetActor) {
  NetworkView* view = photonView();
  auto send = [&](void (BaseNetworkGameCharacter::*rpc)(std::int32_t, const RpcInfo&), std::int32_t value) {
    // Target 0 stands for everyone else in the room; another value addresses that one actor.
    if (targetActor == 0)
      PhotonViewExt::OthersRPC(view, rpc, value);
    else
      PhotonViewExt::TargetRPC(view, rpc, targetActor, value);
  };
  // The raw fields are sent, not the displayed values, so zeros shown for a dead character do not
  // overwrite the real counters elsewhere.
  send(&BaseNetworkGameCharacter::RpcUpdateScore, _score);
  send(&BaseNetworkGameCharacter::RpcUpdateKillCount, _killCount);
  send(&BaseNetworkGameCharacter::RpcUpdateAssistCount, _assistCount);
  send(&BaseNetworkGameCharacter::RpcUpdateDieCount, _dieCount);
}

void BaseNetworkGameCharacter::SyncData() {
  if (isMasterClient()) SendCounters(0);
}

void BaseNetworkGameCharacter::OnStartServer() { SyncData(); }

void BaseNetworkGameCharacter::SetLocalPlayer() {
  LocalCharacterSlot& slot = Runtime::Current().Slot<LocalCharacterSlot>();
  // The first local character keeps the slot for as long as its Ref is valid; a later one does not
  // replace it.
  if (!slot.local) slot.local.Reset(this);
}

void BaseNetworkGameCharacter::OnPlayerEnteredRoom(const Player& newPlayer) {
  // Counter updates go out only on change, so a newcomer needs the current values at once.
  if (isMasterClient()) SendCounters(newPlayer.actorNr);
}

void BaseNetworkGameCharacter::RegisterRpcs(NetworkView& view) {
  view.RegisterRpc("RpcUpdateScore", this, &BaseNetworkGameCharacter::RpcUpdateScore);
  view.RegisterRpc("RpcUpdateKillCount", this, &BaseNetworkGameCharacter::RpcUpdateKillCount);
  view.RegisterRpc("RpcUpdateAssistCount", this, &BaseNetworkGameCharacter::RpcUpdateAssistCount);
  view.RegisterRpc("RpcUpdateDieCount", this, &BaseNetworkGameCharacter::RpcUpdateDieCount);
}

void BaseNetworkGameCharacter::Awake() {
  _view.Reset(GetComponent<NetworkView>());
  if (NetworkView* view = _view.get())
    RegisterRpcs(*view);
  else
    Log::Error("[BaseNetworkGameCharacter] " + name() + " has no NetworkView: it cannot take part in a match");
  NetworkClient::Instance().AddCallbacks(this);
  // Remembered so that OnDestroy removes the callbacks only if Awake added them.
  _callbacksAdded = true;
  // Runs last, so an override of OnCreate finds the view set and the handlers registered.
  OnCreate();
}

void BaseNetworkGameCharacter::OnCreate() { Init(); }

void BaseNetworkGameCharacter::Start() {
  // The start hooks run before the manager is attached below, so code in them cannot count on
  // NetworkManager() being set.
  if (isMasterClient()) OnStartServer();
  if (isMine()) {
    OnStartLocalPlayer();
    SetLocalPlayer();
  }
  OnStartClient();
  RegisterNetworkGameManager(BaseNetworkGameManager::Singleton());
  OnFirstFrame();
}

void BaseNetworkGameCharacter::Update() { OnUpdate(); }

void BaseNetworkGameCharacter::OnUpdate() {
  if (BaseNetworkGameManager* manager = NetworkManager()) manager->OnUpdateCharacter(this);
  std::uint8_t team = playerTeam();
  auto show = [](const std::vector<Ref<GameObject>>& objects, bool active) {
    // SetActive is called only on a difference, since this runs every frame.
    for (const Ref<GameObject>& o : objects)
      if (GameObject* go = o.get(); go && go->activeSelf() != active) go->SetActive(active);
  };
  show(noTeamObjects, team == 0);
  show(teamAObjects, team == 1);
  show(teamBObjects, team == 2);
}

void BaseNetworkGameCharacter::OnDestroy() {
  if (_callbacksAdded) {
    // The client may already be gone at shutdown, so it is looked up without requiring one.
    if (NetworkClient* net = NetworkClient::InstanceOrNull()) net->RemoveCallbacks(this);
    _callbacksAdded = false;
  }
}

// --- authority

std::int32_t BaseNetworkGameCharacter::ControllerActor() const {
  NetworkClient& net = NetworkClient::Instance();
  NetworkView* view = _view.get();
  // A view without an owner counts as controlled by the master client; 0 means there is nobody.
  if (view && view->owner()) return view->ownerActorNr();
  const Player* master = net.masterClient();
  return master ? master->actorNr : 0;
}

bool BaseNetworkGameCharacter::FromMaster(const RpcInfo& info) const {
  // Compared with the master at the time of arrival, so an update from a former master is dropped
  // after a handover.
  const Player* master = NetworkClient::Instance().masterClient();
  if (master && info.sender == master->actorNr) return true;
  Log::Warning("[" + name() + "] Dropped " + info.method + " on view " + std::to_string(info.viewId) +
               " from actor " + std::to_string(info.sender) + ": only the master client sends it");
  return false;
}

bool BaseNetworkGameCharacter::FromOwner(const RpcInfo& info) const {
  // Sender 0 is refused first, because ControllerActor also gives 0 when nobody controls the
  // character and the two would match.
  if (info.sender != 0 && info.sender == ControllerActor()) return true;
  Log::Warning("[" + name() + "] Dropped " + info.method + " on view " + std::to_string(info.viewId) +
               " from actor " + std::to_string(info.sender) + ": only the character's owner sends it");
  return false;
}

void BaseNetworkGameCharacter::RpcUpdateScore(std::int32_t value, const RpcInfo& info) {
  // Writes the field directly: the setter would return early on a client that is not the master,
  // and the update would be lost.
  if (FromMaster(info)) _score = value;
}
void BaseNetworkGameCharacter::RpcUpdateKillCount(std::int32_t value, const RpcInfo& info) {
  if (FromMaster(info)) _killCount = value;
}
void BaseNetworkGameCharacter::RpcUpdateAssistCount(std::int32_t value, const RpcInfo& info) {
  if (FromMaster(info)) _assistCount = value;
}
void BaseNetworkGameCharacter::RpcUpdateDieCount(std::int32_t value, const RpcInfo& info) {
  if (FromMaster(info)) _dieCount = value;
}

}  // namespace gb
