/*
 * Plays a short session over real UDP sockets on the loopback address: two runtimes connect to a
 * server in the same process, meet in a room, share a networked object and pass a remote call.
 * Both runtimes live on one thread, so each client access must first make the right runtime
 * current. Nothing arrives unless the runtimes and the server are pumped in turn. A second test
 * covers a transport name that does not exist.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/net/NetworkView.h"
#include "realtime/transport/EnetTransport.h"
#include "tests/platform/net/NetScenario.h"
#include "tests/platform/net/ProbeComponent.h"

namespace gb::test {
namespace {

// Two runtimes on the UDP transport they pick from their options, and a server core on a
// free loopback port.
TEST(NetEnet, RuntimesOnTheUdpTransportMeetInARoomOverLoopback) {
  std::string error;
  EnetTransport::Options serverOptions;
  serverOptions.bindAddress = "127.0.0.1";
  serverOptions.maxPeers = 8;
  std::unique_ptr<EnetTransport> serverTransport = EnetTransport::Create(serverOptions, error);
  ASSERT_TRUE(serverTransport) << error;
  ServerCore server(*serverTransport, ServerConfig{});

  // Declared before the runtimes and so destroyed after them; the clients hold pointers to these
  // logs.
  CallbackLog logA, logB;
  Runtime a{RuntimeOptions{.seed = 1, .transport = "enet"}};
  Runtime b{RuntimeOptions{.seed = 2, .transport = "enet"}};
  // Callbacks, templates and the permission to create "Probe" are set up once per runtime, with
  // that runtime current.
  for (Runtime* rt : {&a, &b}) {
    Runtime::Scope s(*rt);
    rt->log().setEcho(false);
    NetworkClient::Instance().AddCallbacks(rt == &a ? &logA : &logB);
    Templates::Register("Probe", [] {
      GameObject* go = GameObject::Create("Probe");
      go->AddComponent<NetworkView>();
      go->AddComponent<ProbeComponent>();
      return go;
    });
    NetworkClient::Instance().AllowNetworkCreation("Probe");
  }
  auto start = std::chrono::steady_clock::now();
  // Runs rounds until the condition holds, at most 500, so a lost connection fails the test and
  // does not hang it. Each round runs a frame of both runtimes, waits briefly on the server's
  // transport, then updates the server with the real seconds since the start. The condition is
  // tested once more after the last round.
  auto pump = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      if (done()) return true;
      for (Runtime* rt : {&a, &b}) {
        Runtime::Scope s(*rt);
        rt->Frame(0.02f);
      }
      serverTransport->Wait(2);
      server.Update(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return done();
  };
  // Calls f with the client of the given runtime and closes the scope again, so calls for a and b
  // can alternate freely.
  auto in = [](Runtime& rt, auto f) {
    Runtime::Scope s(rt);
    return f(NetworkClient::Instance());
  };

  in(a, [&](NetworkClient& n) { return n.ConnectToMaster("127.0.0.1", serverTransport->port(), "gridblast", "ua"); });
  ASSERT_TRUE(pump([&] { return logA.Saw("ConnectedToMaster"); }));
  in(a, [](NetworkClient& n) { return n.CreateRoom("udp", RoomOptions{}); });
  ASSERT_TRUE(pump([&] { return logA.Saw("JoinedRoom"); }));
  // The view id names the same object on both sides, so b can look up its copy with the id that a
  // was given.
  std::int32_t id = in(a, [](NetworkClient& n) {
    return n.Instantiate("Probe", Vec3(1, 0, 1), IdentityQuat())->GetComponent<NetworkView>()->viewId();
  });

  in(b, [&](NetworkClient& n) { return n.ConnectToMaster("127.0.0.1", serverTransport->port(), "gridblast", "ub"); });
  ASSERT_TRUE(pump([&] { return logB.Saw("ConnectedToMaster"); }));
  in(b, [](NetworkClient& n) { return n.JoinRoom("udp"); });
  // Waits for the object and not just for the join, because the later lookups on b use the view
  // without a null check.
  ASSERT_TRUE(pump([&] { return in(b, [&](NetworkClient& n) { return n.FindView(id) != nullptr; }); }));
  EXPECT_TRUE(logA.Saw("Entered:2"));

  in(a, [&](NetworkClient& n) { return n.FindView(id)->Rpc("RpcNote", RpcTarget::Others, std::string("over udp")); });
  ASSERT_TRUE(pump([&] {
    return in(b, [&](NetworkClient& n) { return !n.FindView(id)->GetComponent<ProbeComponent>()->calls.empty(); });
  }));
  EXPECT_EQ(in(b, [&](NetworkClient& n) { return n.FindView(id)->GetComponent<ProbeComponent>()->calls; }),
            std::vector<std::string>{"RpcNote(over udp)@1"});
  // Takes the logs off again, under the same scopes in which they were added.
  for (Runtime* rt : {&a, &b}) {
    Runtime::Scope s(*rt);
    NetworkClient::Instance().RemoveCallbacks(rt == &a ? &logA : &logB);
  }
}

TEST(NetEnet, UnknownTransportNameIsReportedAndOfflinePlayStillWorks) {
  // An unknown name does not stop the runtime from being built. The problem goes to the log, and
  // offline mode must still start.
  Runtime rt{RuntimeOptions{.seed = 1, .transport = "carrier-pigeon"}};
  Runtime::Scope s(rt);
  rt.log().setEcho(false);
  NetworkClient& net = NetworkClient::Instance();
  EXPECT_TRUE(rt.log().Contains(LogLevel::Error, "Unknown network transport \"carrier-pigeon\""));
  EXPECT_TRUE(net.setOfflineMode(true));
}

}  // namespace
}  // namespace gb::test
