#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "realtime/client/RealtimeClient.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/EnetTransport.h"
#include "tests/realtime/RealtimeWorld.h"

namespace gb::test {
namespace {

std::unique_ptr<EnetTransport> Make(const EnetTransport::Options& o) {
  std::string error;
  auto t = EnetTransport::Create(o, error);
  EXPECT_TRUE(t) << error;
  return t;
}

// Pumps until done() or the deadline; real sockets need real (short) waits. The deadline only
// bounds a failing run, so it is generous for a loaded machine.
bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    step();
    if (done()) return true;
  }
  return false;
}

TEST(EnetTransport, ServerCoreAndClientsTalkOverLoopback) {
  EnetTransport::Options so;
  so.bindAddress = "127.0.0.1";
  so.maxPeers = 8;
  auto serverTransport = Make(so);
  ASSERT_TRUE(serverTransport);
  ASSERT_NE(serverTransport->port(), 0);
  ServerCore server(*serverTransport, ServerConfig{});
  std::string address = "127.0.0.1:" + std::to_string(serverTransport->port());

  auto ta = Make({});
  auto tb = Make({});
  RealtimeClient a(*ta), b(*tb);
  Recorder ea, eb;
  a.AddListener(&ea);
  b.AddListener(&eb);
  auto step = [&] {
    for (RealtimeClient* c : {&a, &b}) {
      c->Service();
      c->SendOutgoingCommands();
    }
    serverTransport->Wait(1);
    server.Update(0);
  };
  a.ConnectToMaster(address, "a");
  b.ConnectToMaster(address, "b");
  ASSERT_TRUE(PumpUntil(step, [&] { return a.isConnectedAndReady() && b.isConnectedAndReady(); }));
  a.CreateRoom("r", RoomOptions{});
  ASSERT_TRUE(PumpUntil(step, [&] { return a.inRoom(); }));
  b.JoinRoom("r");
  ASSERT_TRUE(PumpUntil(step, [&] { return b.inRoom(); }));

  for (int i = 0; i < 50; ++i) b.SendRpc(1, "N", ValueArray{Value(i)}, RpcTarget::MasterClient);
  b.SendTransforms({TransformUpdate{2001, WireVec3{1, 2, 3}, WireQuat{}}});
  ASSERT_TRUE(PumpUntil(step, [&] { return ea.rpcs.size() == 50; }));
  for (int i = 0; i < 50; ++i) ASSERT_EQ(ea.rpcs[i].args.at(0), Value(i)) << "reliable and in order";
  EXPECT_EQ(ea.rpcs[0].sender, 2);

  server.Shutdown();
  ASSERT_TRUE(PumpUntil(step, [&] { return !a.isConnected() && !b.isConnected(); }));
  EXPECT_EQ(ea.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByServerLogic});
  EXPECT_EQ(eb.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByServerLogic});
}

TEST(EnetTransport, BadAddressesAndTakenPortsAreErrors) {
  auto client = Make({});
  EXPECT_EQ(client->Connect("no-port"), 0u);
  EXPECT_EQ(client->Connect("127.0.0.1:99999"), 0u);
  EXPECT_EQ(client->Connect("127.0.0.1:abc"), 0u);

  EnetTransport::Options so;
  so.bindAddress = "127.0.0.1";
  auto first = Make(so);
  so.port = first->port();
  std::string error;
  EXPECT_EQ(EnetTransport::Create(so, error), nullptr);
  EXPECT_NE(error.find(std::to_string(so.port)), std::string::npos) << error;
}

}  // namespace
}  // namespace gb::test
