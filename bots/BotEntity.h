#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "arena/CharacterEntity.h"
#include "bots/BotBrain.h"

namespace gb {

// A computer-controlled character: a networked room object whose name and team are stored on
// the character itself, steered by a BotBrain on the master client that created it.
//
// After a change of master client no peer runs the decision routine any more; the new master
// client still respawns the bot when it is dead and moves it toward its own targetPosition.
// Name and team updates are applied only when the current master client sent them.
class BotEntity : public CharacterEntity {
 public:
  std::string botPlayerName;
  std::uint8_t botPlayerTeam = 0;

  bool IsBot() const override { return true; }
  std::string playerName() const override { return botPlayerName; }
  // Master client only: stores, then tells every peer.
  void setPlayerName(const std::string& value) override;
  std::uint8_t playerTeam() const override { return botPlayerTeam; }
  // Master client only: stores, then tells the other peers.
  void setPlayerTeam(std::uint8_t value) override;

  BotBrain& brain() { return *_brain; }
  const BotBrain& brain() const { return *_brain; }
  // Whether this peer runs the decision routine (it was the master client at creation).
  bool runsDecisions() const { return _runsDecisions; }

  void RpcUpdateBotName(std::string value, const RpcInfo& info);
  void RpcUpdateBotTeam(std::uint8_t value, const RpcInfo& info);

  void SyncData() override;
  void OnPlayerEnteredRoom(const Player& newPlayer) override;
  void SetLocalPlayer() override {}
  void OnStartLocalPlayer() override {}
  void UpdateInput() override {}
  void UpdateMovements() override;

 protected:
  void OnCreate() override;
  void RegisterRpcs(NetworkView& view) override;

 private:
  std::optional<BotBrain> _brain;
  bool _runsDecisions = false;
};

}  // namespace gb
