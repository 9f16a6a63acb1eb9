// Feeds arbitrary messages to a server core from a peer that has joined a room with another
// player. The input is split into messages by a leading length byte each. The server must
// neither crash nor stop answering the other player.
#include <cstdlib>

#include "realtime/protocol/Message.h"
#include "realtime/server/ServerCore.h"
#include "realtime/transport/InMemoryTransport.h"

namespace {

void Send(gb::InMemoryTransport& t, gb::PeerId peer, const gb::Message& m) {
  std::vector<std::uint8_t> bytes = m.Encode();
  t.Send(peer, bytes, gb::Channel::Reliable);
}

void Join(gb::InMemoryTransport& t, gb::PeerId peer, bool create) {
  Send(t, peer, gb::Message::Request(gb::OpCode::Authenticate).With(gb::ParamKey::AppId, "gridblast"));
  Send(t, peer, gb::Message::Request(create ? gb::OpCode::CreateRoom : gb::OpCode::JoinRoom)
                    .With(gb::ParamKey::RoomName, "room"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gb::InMemoryNetwork network;
  gb::InMemoryTransport serverTransport(network);
  serverTransport.Listen("server");
  gb::ServerConfig config;
  config.maxOpsPerSecond = 1e9;
  gb::ServerCore server(serverTransport, config);
  gb::InMemoryTransport honest(network), fuzzer(network);
  gb::PeerId h = honest.Connect("server");
  gb::PeerId f = fuzzer.Connect("server");
  server.Update(0);
  Join(honest, h, true);
  server.Update(0);
  Join(fuzzer, f, false);
  server.Update(0);

  std::size_t pos = 0;
  double now = 0;
  while (pos < size) {
    std::size_t length = data[pos];
    ++pos;
    std::size_t n = std::min(length, size - pos);
    fuzzer.Send(f, std::span<const std::uint8_t>(data + pos, n), (n & 1) ? gb::Channel::Unreliable : gb::Channel::Reliable);
    pos += n;
    server.Update(now += 0.01);
  }
  std::vector<gb::TransportEvent> drained;
  honest.Poll(drained);
  // The honest player still gets answers.
  Send(honest, h, gb::Message::Request(gb::OpCode::Ping));
  server.Update(now + 1);
  std::vector<gb::TransportEvent> events;
  honest.Poll(events);
  bool answered = false;
  for (const auto& e : events) {
    gb::Message m;
    std::string error;
    if (e.type == gb::TransportEvent::Type::Received && gb::Message::Decode(e.bytes, m, error) &&
        m.kind == gb::MessageKind::Response && m.op() == gb::OpCode::Ping)
      answered = true;
  }
  if (!answered) std::abort();
  return 0;
}
