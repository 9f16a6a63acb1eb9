/*
 * Receiving end of the RPC tests: on waking it registers four of its methods by name on its
 * object's view, and a delivered call then leaves an entry in one of two public lists for the test
 * to compare.
 */
#pragma once

#include <string>
#include <vector>

#include "catalogue/CharacterStats.h"
#include "platform/engine/Component.h"
#include "platform/net/NetworkView.h"

namespace gb::test {

// RPC methods of the shapes the game uses, recording "method(args)@sender".
class RelayComponent : public Component {
 public:
  std::vector<std::string> calls;
  std::vector<CharacterStats> stats;

  // The view must already be on the object when this runs, which is why the template adds
  // NetworkView first.
  void Awake() override {
    NetworkView* v = GetComponent<NetworkView>();
    v->RegisterRpc("RpcHit", this, &RelayComponent::RpcHit);
    v->RegisterRpc("RpcStats", this, &RelayComponent::RpcStats);
    v->RegisterRpc("RpcTen", this, &RelayComponent::RpcTen);
    v->RegisterRpc("RpcPing", this, &RelayComponent::RpcPing);
  }

  // Senders pass only damage and team; the trailing RpcInfo is supplied on delivery. Team is
  // promoted to int by to_string, so 1 prints as a digit.
  void RpcHit(std::int32_t damage, std::uint8_t team, const RpcInfo& info) {
    calls.push_back("RpcHit(" + std::to_string(damage) + "," + std::to_string(team) + ")@" +
                    std::to_string(info.sender));
  }
  void RpcStats(CharacterStats s) { stats.push_back(s); }
  void RpcTen(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, std::int32_t f,
              std::int32_t g, std::int32_t h, std::int32_t i, std::int32_t j) {
    // Folds the arguments into their sum, so 1 to 10 is recorded as RpcTen(55).
    calls.push_back("RpcTen(" + std::to_string(a + b + c + d + e + f + g + h + i + j) + ")");
  }
  void RpcPing() { calls.push_back("RpcPing()"); }
  // Never registered.
  void NotAnRpc() { calls.push_back("NotAnRpc()"); }
};

}  // namespace gb::test
