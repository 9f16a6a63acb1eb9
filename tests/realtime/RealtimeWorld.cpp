/*
 * Runs a realtime server and its clients in one process on a hand-advanced clock, so tests need
 * neither sockets nor waiting. Step carries messages and time forward; the Connect helpers start
 * an operation, step three frames and throw if the client has not reached the expected state,
 * which stops a test at its setup.
 */
#include "tests/realtime/RealtimeWorld.h"

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

namespace gb::test {

bool Recorder::Saw(const std::string& line) const {
  return std::find(log.begin(), log.end(), line) != log.end();
}

// Assigning over the object empties every field but keeps its address, so the recorder stays
// registered as the client's listener.
void Recorder::Clear() { *this = Recorder{}; }

std::vector<Message> DecodeReceived(Transport& transport, std::uint32_t& closedWith, std::size_t maxBytes) {
  std::vector<TransportEvent> events;
  transport.Poll(events);
  std::vector<Message> out;
  for (const TransportEvent& e : events) {
    // Written only when a disconnect arrives, so the caller's initial value tells whether one did.
    if (e.type == TransportEvent::Type::Disconnected) closedWith = e.data;
    if (e.type != TransportEvent::Type::Received) continue;
    Message m;
    std::string error;
    EXPECT_TRUE(Message::Decode(e.bytes, m, error)) << error;
    EXPECT_LE(e.bytes.size(), maxBytes);
    out.push_back(std::move(m));
  }
  return out;
}

TestClient::TestClient(InMemoryNetwork& net, const ClientSettings& settings)
    : transport(net), client(transport, settings) {
  client.AddListener(&events);
}

RealtimeWorld::RealtimeWorld(ServerConfig config, std::shared_ptr<spdlog::logger> log)
    : serverTransport(network), server(serverTransport, std::move(config), std::move(log)) {
  serverTransport.Listen(kServer);
  // The lambda captures this, so the world must stay at one address while the clock is in use.
  settings.clock = [this] { return now; };
  settings.nameServerAddress = kServer;
}

TestClient& RealtimeWorld::AddClient(const std::string& nickname) {
  // Held by pointer, so references handed out earlier survive growth of the vector.
  clients.push_back(std::make_unique<TestClient>(network, settings));
  clients.back()->client.SetNickname(nickname);
  return *clients.back();
}

void RealtimeWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    for (auto& c : clients) {
      c->client.Service();
      c->client.SendOutgoingCommands();
    }
    // Clients send before the server updates, and time moves only afterwards, so a whole frame
    // sees one value of now.
    server.Update(now);
    now += 1.0 / 60;
  }
}

void RealtimeWorld::Connect(TestClient& c, const std::string& userId) {
  if (!c.client.ConnectToMaster(kServer, userId)) throw std::runtime_error("connect refused");
  Step(3);
  if (c.client.state() != ClientState::ConnectedToMaster)
    throw std::runtime_error(std::string("not connected: ") + ClientStateName(c.client.state()));
}

void RealtimeWorld::ConnectAndCreate(TestClient& c, const std::string& userId,
                                     const std::string& room, const RoomOptions& options) {
  Connect(c, userId);
  c.client.CreateRoom(room, options);
  Step(3);
  if (!c.client.inRoom()) throw std::runtime_error("room not created: " + room);
}

void RealtimeWorld::ConnectAndJoin(TestClient& c, const std::string& userId, const std::string& room) {
  Connect(c, userId);
  c.client.JoinRoom(room);
  Step(3);
  if (!c.client.inRoom()) throw std::runtime_error("room not joined: " + room);
}

}  // namespace gb::test
