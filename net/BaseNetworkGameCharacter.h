#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/NetworkGameScore.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkCallbacks.h"
#include "platform/net/NetworkView.h"

namespace gb {

class BaseNetworkGameManager;
class BaseNetworkGameRule;

// Base of every character in a match, players' and bots' alike: the score, kill, assist and
// death counters kept equal on every client with the master client as their only writer, the
// name and team of the room player owning the networked object, the ranking order, and the
// link to the match manager, which hands respawn questions and score events to the rule.
//
// Needs a NetworkView on its object. Counter updates are applied only when the current master
// client sent them; others are dropped with a log line naming the sender.
class BaseNetworkGameCharacter : public Component, public NetworkCallbacks {
 public:
  // The local player's own character: the first one SetLocalPlayer was called for while that
  // object exists.
  static BaseNetworkGameCharacter* Local();

  ~BaseNetworkGameCharacter() override;

  virtual bool IsDead() const = 0;
  virtual bool IsBot() const = 0;

  // The owner player's nickname; written only on the owning client.
  virtual std::string playerName() const;
  virtual void setPlayerName(const std::string& value);
  // The owner player's team code (0 none, 1 team A, 2 team B); written only on the owning
  // client (0 leaves the team, others join or switch).
  virtual std::uint8_t playerTeam() const;
  virtual void setPlayerTeam(std::uint8_t value);

  // Raw counters. Writing is a synced write: master client only, reported to the manager when
  // score or kills rise, sent to every other client when changed.
  std::int32_t score() const { return _score; }
  void setScore(std::int32_t value);
  std::int32_t killCount() const { return _killCount; }
  void setKillCount(std::int32_t value);
  std::int32_t assistCount() const { return _assistCount; }
  void setAssistCount(std::int32_t value);
  std::int32_t dieCount() const { return _dieCount; }
  void setDieCount(std::int32_t value);
  void ResetScore() { setScore(0); }
  void ResetKillCount() { setKillCount(0); }
  void ResetAssistCount() { setAssistCount(0); }
  void ResetDieCount() { setDieCount(0); }

  // Displayed counters: 0 while dead when the rule's matching flag says so, else raw.
  std::int32_t Score() const;
  std::int32_t KillCount() const;
  std::int32_t AssistCount() const;
  std::int32_t DieCount() const;

  // This character's ranking row (displayed counters).
  NetworkGameScore ToScore() const;

  BaseNetworkGameManager* NetworkManager() const;
  void RegisterNetworkGameManager(BaseNetworkGameManager* networkManager);

  // Ranking order: sorting ascending puts the higher displayed score first, then the lower
  // view id.
  virtual int CompareTo(const BaseNetworkGameCharacter& other) const;

  // Respawn questions passed to the manager; true without one.
  virtual bool CanRespawn(const ValueArray& extraParams);
  virtual bool Respawn(const ValueArray& extraParams);

  // Master client: all four counters to 0.
  virtual void Init();
  // Master client: sends the four raw counters to every other client.
  virtual void SyncData();
  virtual void OnStartServer();
  virtual void OnStartClient() {}
  virtual void OnStartLocalPlayer() {}
  virtual void SetLocalPlayer();

  NetworkView* photonView() const { return _view.get(); }
  std::int32_t viewId() const;
  // This client controls the networked object.
  bool isMine() const;
  static bool isMasterClient();

  // Counter updates from the master client.
  void RpcUpdateScore(std::int32_t value, const RpcInfo& info);
  void RpcUpdateKillCount(std::int32_t value, const RpcInfo& info);
  void RpcUpdateAssistCount(std::int32_t value, const RpcInfo& info);
  void RpcUpdateDieCount(std::int32_t value, const RpcInfo& info);

  // Configuration: shown while playerTeam is 0, 1 and 2.
  std::vector<Ref<GameObject>> noTeamObjects;
  std::vector<Ref<GameObject>> teamAObjects;
  std::vector<Ref<GameObject>> teamBObjects;

  // Engine life cycle. Derived classes extend the hooks below instead.
  void Awake() final;
  void Start() final;
  void Update() final;
  void OnDestroy() override;

  // Master client: resends the raw counters to a newly entered player.
  void OnPlayerEnteredRoom(const Player& newPlayer) override;

 protected:
  // Creation, after the view is cached and the RPCs are registered: runs Init.
  virtual void OnCreate();
  // Before the first frame, after the start-up calls.
  virtual void OnFirstFrame() {}
  // Every frame: reports to the manager and shows the team objects.
  virtual void OnUpdate();
  // Registers the RPC methods of a derived class on the view; called at creation.
  virtual void RegisterRpcs(NetworkView& view);

  // Authority checks of received calls: false, with a log line naming the sender, when the
  // call did not come from the current master client or from the owner of this character.
  bool FromMaster(const RpcInfo& info) const;
  bool FromOwner(const RpcInfo& info) const;

  // The actor allowed to steer this character: the owner while in the room, else the master.
  std::int32_t ControllerActor() const;

  std::int32_t _score = 0;
  std::int32_t _killCount = 0;
  std::int32_t _assistCount = 0;
  std::int32_t _dieCount = 0;

 private:
  enum class Reported { None, ScoreIncrease, KillIncrease };
  void WriteCounter(std::int32_t& field, std::int32_t value,
                    void (BaseNetworkGameCharacter::*rpc)(std::int32_t, const RpcInfo&), Reported reported);
  void SendCounters(std::int32_t targetActor);
  std::int32_t Displayed(std::int32_t raw, bool (BaseNetworkGameRule::*flag)() const) const;

  Ref<NetworkView> _view;
  Ref<BaseNetworkGameManager> _networkManager;
  bool _callbacksAdded = false;
};

}  // namespace gb
