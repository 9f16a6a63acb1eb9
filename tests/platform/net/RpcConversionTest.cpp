/*
 * Checks how a received RPC is matched to a registered handler, using one view in one runtime with
 * no server or second peer. The tests hand calls straight to InvokeRpc, as if they had arrived
 * from a given sender. An accepted call shows up in the probe's list, and a refused one returns
 * false, leaves the list empty and logs a warning with the reason. Those warnings have a budget
 * per sender, which shapes how the sender numbers are chosen.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkView.h"
#include "tests/platform/net/NetScenario.h"
#include "tests/platform/net/ProbeComponent.h"

namespace gb::test {
namespace {

// Each case sets exactly one of the last two fields, and a null expectCall selects the refusal
// checks.
struct ConversionCase {
  const char* method;
  ValueArray args;
  const char* expectCall;   // recorded call when accepted, null when refused
  const char* expectError;  // fragment of the warning when refused
};

class RpcConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.log().setEcho(false);
    GameObject* go = GameObject::Create("Probe");
    // View id 5 is the one that the calls below name. The view is added first because the probe's
    // Awake registers its handlers on it.
    go->AddComponentWith<NetworkView>([](NetworkView& v) { v.setViewId(5); });
    probe = go->AddComponent<ProbeComponent>();
    view = go->GetComponent<NetworkView>();
  }
  Runtime rt{RuntimeOptions{.seed = 1}};
  // Declared after rt on purpose: members are built in order and destroyed in reverse, so the
  // runtime is current for SetUp and outlives the scope.
  Runtime::Scope scope{rt};
  NetworkView* view = nullptr;
  ProbeComponent* probe = nullptr;
};

TEST_F(RpcConversion, ArgumentsMustMatchTheDeclaredTypesExactly) {
  const WireVec3 at{1, 0, 3};
  const WireQuat turn{0, 0, 0, 1};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // No conversion takes place, even a lossless one: a byte 1 is refused for an int32, and a double
  // 2.5 for a float. Vectors and rotations must also hold finite numbers, and a rotation must not
  // be all zeros.
  const std::vector<ConversionCase> cases = {
      {"RpcTyped", {Value(std::int32_t{1}), Value(2.5f), Value("x")}, "RpcTyped(1,2.500000,x)", nullptr},
      {"RpcTyped", {Value(std::uint8_t{1}), Value(2.5f), Value("x")}, nullptr, "parameter 1 is byte, expected int32"},
      {"RpcTyped", {Value(std::int32_t{1}), Value(2.5), Value("x")}, nullptr, "parameter 2 is double, expected float"},
      {"RpcTyped", {Value(std::int32_t{1}), Value(2.5f), Value(std::int32_t{3})}, nullptr, "parameter 3 is int32, expected string"},
      {"RpcTyped", {Value(std::int32_t{1}), Value(2.5f)}, nullptr, "takes 3 parameters, got 2"},
      {"RpcTyped", {Value(std::int32_t{1}), Value(2.5f), Value("x"), Value(true)}, nullptr, "takes 3 parameters, got 4"},
      {"RpcPlace", {Value(at), Value(turn), Value(std::uint8_t{2})}, "RpcPlace(1.000000,3.000000,1.000000,2)", nullptr},
      {"RpcPlace", {Value(at), Value(at), Value(std::uint8_t{2})}, nullptr,
       "parameter 2 is vector3, expected a finite, non-zero rotation"},
      {"RpcPlace", {Value(WireVec3{nan, 0, 0}), Value(turn), Value(std::uint8_t{2})}, nullptr,
       "parameter 1 is vector3, expected a finite vector3"},
      {"RpcPlace", {Value(WireVec3{0, inf, 0}), Value(turn), Value(std::uint8_t{2})}, nullptr,
       "parameter 1 is vector3, expected a finite vector3"},
      {"RpcPlace", {Value(at), Value(WireQuat{0, 0, 0, 0}), Value(std::uint8_t{2})}, nullptr,
       "parameter 2 is rotation, expected a finite, non-zero rotation"},
      {"RpcPlace", {Value(at), Value(WireQuat{nan, 0, 0, 1}), Value(std::uint8_t{2})}, nullptr,
       "parameter 2 is rotation, expected a finite, non-zero rotation"},
      {"RpcNothing", {}, "RpcNothing()", nullptr},
      {"RpcNothing", {Value(std::int32_t{1})}, nullptr, "takes 0 parameters, got 1"},
      {"RpcObject", {Value(Int32Array{4, 5}), Value(std::int8_t{-3})}, "RpcObject(int32[4,5],-3)", nullptr},
      {"RpcObject", {Value(), Value(std::uint8_t{3})}, nullptr, "parameter 2 is byte, expected sbyte"},
      // The sender is not a parameter.
      {"RpcNote", {Value("hi")}, "RpcNote(hi)@7", nullptr},
      {"RpcNote", {}, nullptr, "takes 1 parameters, got 0"},
      {"RpcMissing", {}, nullptr, "no method of that name"},
  };
  // Refused cases use 100, 101 and so on, well apart from the 7 that accepted cases use and that
  // "RpcNote(hi)@7" expects.
  std::int32_t nextSender = 100;
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + Value(c.args).ToString());
    // Calls and log are cleared so that each case is judged on its own results.
    probe->calls.clear();
    rt.log().ClearRecent();
    // Refusals come from senders of their own: warnings are rate-limited per sender.
    bool ok = view->InvokeRpc(RpcCall{5, c.method, c.args, c.expectCall ? 7 : nextSender++});
    if (c.expectCall) {
      EXPECT_TRUE(ok);
      // Comparing the whole list also proves that the handler ran just once.
      EXPECT_EQ(probe->calls, std::vector<std::string>{c.expectCall});
    } else {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(probe->calls.empty());
      EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, c.expectError)) << rt.log().recent().back().text;
    }
  }
}

TEST_F(RpcConversion, WarningsAboutOneSenderAreRateLimited) {
  // Counts only warnings that name the missing method, so other log lines cannot distort the
  // total.
  auto warnings = [&] {
    int n = 0;
    for (const auto& line : rt.log().recent())
      if (line.level == LogLevel::Warning && line.text.find("RpcMissing") != std::string::npos) ++n;
    return n;
  };
  rt.log().ClearRecent();
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(view->InvokeRpc(RpcCall{5, "RpcMissing", {}, 9}));
  // Taken from the default settings, so the test follows a changed budget as long as it stays
  // below the 30 calls made above.
  const int perSender = ClientSettings{}.warningsPerPeer;
  EXPECT_EQ(warnings(), perSender);
  EXPECT_FALSE(view->InvokeRpc(RpcCall{5, "RpcMissing", {}, 10}));
  EXPECT_EQ(warnings(), perSender + 1) << "another sender has its own budget";
}

TEST_F(RpcConversion, HandlerOfADestroyedComponentIsNotCalled) {
  // Only the probe goes. The view keeps the registered name, which is why the warning speaks of a
  // missing component and not of an unknown method.
  DestroyImmediate(probe);
  EXPECT_FALSE(view->InvokeRpc(RpcCall{5, "RpcNothing", {}, 1}));
  EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, "its component is gone"));
}

TEST_F(RpcConversion, SendingOutsideARoomIsRefused) {
  EXPECT_FALSE(view->Rpc("RpcNote", RpcTarget::All, std::string("x")));
  // RpcTarget::All would normally run on the sender at once, so the empty list shows that the
  // refusal comes before the local call.
  EXPECT_TRUE(probe->calls.empty());
  EXPECT_TRUE(rt.log().Contains(LogLevel::Warning, "not in a room"));
}

}  // namespace
}  // namespace gb::test
