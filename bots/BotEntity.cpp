/*
 * Replicates a bot's name and team from the master client and drives its brain there. Setters
 * return early on other peers; on the master they store the value and send an RPC, whose handler
 * checks the sender before storing. SyncData and OnPlayerEnteredRoom resend the stored values, so
 * a peer that missed the original call still catches up.
 */
#include "bots/BotEntity.h"

#include "arena/BombEntity.h"
#include "catalogue/BombData.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/net/NetworkClient.h"

namespace gb {

void BotEntity::RegisterRpcs(NetworkView& view) {
  CharacterEntity::RegisterRpcs(view);
  view.RegisterRpc("RpcUpdateBotName", this, &BotEntity::RpcUpdateBotName);
  view.RegisterRpc("RpcUpdateBotTeam", this, &BotEntity::RpcUpdateBotTeam);
}

void BotEntity::OnCreate() {
  // The bot plants directly: no bomb-count limit, no occupied-cell check, not in the bomb list.
  _brain.emplace(*this, [this](const Vec3& position) -> BombEntity* {
    // Without bomb data nothing is planted and the brain receives null.
    return bombData() ? BombEntity::Plant(*bombData(), this, position) : nullptr;
  });
  // The brain is built before the master check, so every peer has one: UpdateMovements
  // dereferences it on whichever peer is master by then.
  CharacterEntity::OnCreate();
  if (!isMasterClient()) return;
  ServerSpawn(false);
  // Read after ServerSpawn, so the first target is the bot's position once spawning has run.
  _brain->targetPosition = transform()->position();
  _runsDecisions = true;
  StartCoroutine(_brain->DecisionRoutine());
}

void BotEntity::setPlayerName(const std::string& value) {
  if (!isMasterClient()) return;
  botPlayerName = value;
  PhotonViewExt::AllRPC(photonView(), &BotEntity::RpcUpdateBotName, value);
}

void BotEntity::setPlayerTeam(std::uint8_t value) {
  if (!isMasterClient()) return;
  botPlayerTeam = value;
  PhotonViewExt::OthersRPC(photonView(), &BotEntity::RpcUpdateBotTeam, value);
}

void BotEntity::RpcUpdateBotName(std::string value, const RpcInfo& info) {
  // A call from any other sender is dropped and the old name stays.
  if (!FromMaster(info)) return;
  botPlayerName = std::move(value);
}

void BotEntity::RpcUpdateBotTeam(std::uint8_t value, const RpcInfo& info) {
  if (!FromMaster(info)) return;
  botPlayerTeam = value;
}

void BotEntity::SyncData() {
  if (!isMasterClient()) return;
  CharacterEntity::SyncData();
  PhotonViewExt::OthersRPC(photonView(), &BotEntity::RpcUpdateBotName, botPlayerName);
  PhotonViewExt::OthersRPC(photonView(), &BotEntity::RpcUpdateBotTeam, botPlayerTeam);
}

void BotEntity::OnPlayerEnteredRoom(const Player& newPlayer) {
  if (!isMasterClient()) return;
  CharacterEntity::OnPlayerEnteredRoom(newPlayer);
  PhotonViewExt::TargetRPC(photonView(), &BotEntity::RpcUpdateBotName, newPlayer, botPlayerName);
  PhotonViewExt::TargetRPC(photonView(), &BotEntity::RpcUpdateBotTeam, newPlayer, botPlayerTeam);
}

void BotEntity::UpdateMovements() {
  if (!isMasterClient()) return;
  if (isDead()) {
    // A dead bot spends this call on respawning; MoveStep runs on a later call at the earliest.
    ServerRespawn(false);
    _brain->StandStill();
    return;
  }
  _brain->MoveStep();
}

}  // namespace gb
