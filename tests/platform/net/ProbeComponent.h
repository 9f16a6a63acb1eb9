/*
 * Turns each RPC that reaches it into a line of text in one list, so tests can compare arrival,
 * order and arguments as plain strings.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/net/NetworkView.h"

namespace gb::test {

// Records the RPCs it receives: "method(args)@sender".
class ProbeComponent : public Component {
 public:
  std::vector<std::string> calls;

  void Awake() override {
    // The view must already be on the object, so templates add NetworkView before this component.
    NetworkView* v = GetComponent<NetworkView>();
    v->RegisterRpc("RpcNote", this, &ProbeComponent::RpcNote);
    v->RegisterRpc("RpcTyped", this, &ProbeComponent::RpcTyped);
    v->RegisterRpc("RpcPlace", this, &ProbeComponent::RpcPlace);
    v->RegisterRpc("RpcNothing", this, &ProbeComponent::RpcNothing);
    v->RegisterRpc("RpcObject", this, &ProbeComponent::RpcObject);
  }

  // RpcInfo comes from the delivery and is not a sent parameter: "hi" from actor 7 gives
  // "RpcNote(hi)@7".
  void RpcNote(const std::string& text, const RpcInfo& info) {
    calls.push_back("RpcNote(" + text + ")@" + std::to_string(info.sender));
  }
  void RpcTyped(std::int32_t a, float b, const std::string& c) {
    calls.push_back("RpcTyped(" + std::to_string(a) + "," + std::to_string(b) + "," + c + ")");
  }
  void RpcPlace(Vec3 p, Quat q, std::uint8_t team) {
    // std::to_string prints floats with six decimals, so x = 1 reads "1.000000"; y is left out.
    calls.push_back("RpcPlace(" + std::to_string(p.x) + "," + std::to_string(p.z) + "," +
                    std::to_string(q.w) + "," + std::to_string(team) + ")");
  }
  void RpcNothing() { calls.push_back("RpcNothing()"); }
  void RpcObject(Value v, std::int8_t small) {
    calls.push_back("RpcObject(" + v.ToString() + "," + std::to_string(small) + ")");
  }
};

}  // namespace gb::test
