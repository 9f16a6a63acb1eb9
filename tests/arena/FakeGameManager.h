/*
 * Lets characters be tested without a real match behind them. Most calls append a short text with
 * the view id to one list, so a test can compare what was reported and in which order, while the
 * public fields decide the answers.
 */
#pragma once

#include <string>
#include <vector>

#include "net/BaseNetworkGameCharacter.h"
#include "net/BaseNetworkGameManager.h"
#include "net/BaseNetworkGameRule.h"

namespace gb::test {

// A match manager that records what the characters tell it and answers from its fields.
class FakeGameManager : public BaseNetworkGameManager {
 public:
  // Not owned: nothing here deletes the rule, so the test has to keep it alive while it is set.
  // Left null, gameRule answers null.
  BaseNetworkGameRule* rule = nullptr;
  bool matchEnded = false;
  bool canRespawn = true;
  bool respawn = true;
  // View 7 gaining 3 points is recorded as "Score:7+3"; a kill notice reads
  // "KillNotify:killer>victim:weapon". Respawn questions are recorded even when the answer is
  // false.
  std::vector<std::string> calls;

  BaseNetworkGameRule* gameRule() const override { return rule; }
  bool IsMatchEnded() const override { return matchEnded; }
  void RegisterCharacter(BaseNetworkGameCharacter* c) override {
    calls.push_back("Register:" + std::to_string(c->viewId()));
    // Registration works both ways: the character is handed this manager in return.
    c->RegisterNetworkGameManager(this);
  }
  bool CanCharacterRespawn(BaseNetworkGameCharacter* c, const ValueArray&) override {
    calls.push_back("CanRespawn:" + std::to_string(c->viewId()));
    return canRespawn;
  }
  bool RespawnCharacter(BaseNetworkGameCharacter* c, const ValueArray&) override {
    calls.push_back("Respawn:" + std::to_string(c->viewId()));
    return respawn;
  }
  void OnScoreIncrease(BaseNetworkGameCharacter* c, int amount) override {
    calls.push_back("Score:" + std::to_string(c->viewId()) + "+" + std::to_string(amount));
  }
  void OnKillIncrease(BaseNetworkGameCharacter* c, int amount) override {
    calls.push_back("Kill:" + std::to_string(c->viewId()) + "+" + std::to_string(amount));
  }
  // Updates are only counted, so they put no entries between the others in calls.
  void OnUpdateCharacter(BaseNetworkGameCharacter*) override { ++updates; }
  void SendKillNotify(const std::string& killer, const std::string& victim, const std::string& weapon) override {
    calls.push_back("KillNotify:" + killer + ">" + victim + ":" + weapon);
  }
  void LeaveRoom() override { calls.push_back("LeaveRoom"); }

  int updates = 0;

 protected:
  // Scores and kill notices arriving here are dropped and leave no trace in calls.
  void UpdateScores(const std::vector<NetworkGameScore>&) override {}
  void KillNotify(const std::string&, const std::string&, const std::string&) override {}
};

}  // namespace gb::test
