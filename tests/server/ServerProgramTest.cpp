/*
 * Tests the server at two levels: some tests start the real binary as a child process and watch
 * its printed lines and exit code, others call the settings code directly in the test process. A
 * networked test binds the server to port 0, learns the chosen port from the log, then drives
 * clients over loopback until a condition holds or a deadline passes. Clients make progress inside
 * the pump loops, so a request is followed by a pump that waits for its effect. Output is consumed
 * as it is matched, so expected lines must be waited for in the order they are printed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "realtime/client/RealtimeClient.h"
#include "realtime/transport/EnetTransport.h"
#include "server/ServerSettings.h"
#include "tests/realtime/RealtimeWorld.h"

namespace gb::test {
namespace {

// The real gridblast-server as a child process with its output on a pipe.
class ServerProcess {
 public:
  // The arguments are taken by value because execv wants writable char pointers, and the child
  // points straight into these strings. A failed pipe or exec does not throw: StartedPort then
  // finds no listening line and returns 0.
  explicit ServerProcess(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Both streams share one pipe, so log lines and error messages arrive in a single sequence
      // that WaitFor can search.
      dup2(fds[1], STDOUT_FILENO);
      dup2(fds[1], STDERR_FILENO);
      close(fds[0]);
      std::vector<char*> argv;
      std::string bin = GB_SERVER_BINARY;
      argv.push_back(bin.data());
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(bin.c_str(), argv.data());
      // Reached only when execv fails. _exit skips the test program's own exit handlers and
      // buffered output, which the forked child inherited, and Wait then reports 127.
      _exit(127);
    }
    // The parent must give up its copy of the write end, or read would never report end of file
    // after the child exits and WaitFor would sit out its whole timeout.
    close(fds[1]);
    out_ = fds[0];
  }
  ~ServerProcess() {
    // A test that stopped at a failed assertion leaves its server running, so it is killed and
    // reaped here. A child already reaped by Wait is skipped, since its process id may by then
    // belong to another process.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Reads output until a line matches pattern (or timeout); returns the match.
  std::smatch WaitFor(const std::string& pattern, int timeoutMs = 5000) {
    // The pattern is searched for anywhere in a line. Lines passed over on the way to a match are
    // not searched again by later calls, though Output still shows them.
    std::regex re(pattern);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      std::size_t nl;
      // Complete lines already buffered are used up before polling again, because one read can
      // bring several lines. A partial last line stays in buffer_ until its newline arrives.
      while ((nl = buffer_.find('\n')) != std::string::npos) {
        lines_.push_back(buffer_.substr(0, nl));
        buffer_.erase(0, nl + 1);
        std::smatch m;
        if (std::regex_search(lines_.back(), m, re)) {
          // A match holds iterators into the string it searched, and lines_ may move its strings
          // as it grows. The search is therefore repeated on matched_, which stays put until the
          // next successful WaitFor, so a result must be used before then.
          matched_ = lines_.back();
          std::regex_search(matched_, m, re);
          return m;
        }
      }
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0) return {};
      pollfd p{out_, POLLIN, 0};
      // The poll waits only for the time left, so a server that keeps printing other lines cannot
      // stretch the overall timeout. Timeout, error and end of file all end in an empty match.
      if (poll(&p, 1, left) <= 0) return {};
      char chunk[4096];
      ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  std::string Output() const {
    std::string all;
    for (const auto& l : lines_) all += l + "\n";
    return all + buffer_;
  }
  // Exit code, or -1 when it did not exit in time.
  int Wait(int timeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(2000);
    }
    return -1;
  }
  void Signal(int sig) { kill(pid_, sig); }

 private:
  // Stays -1 when no child was started, which keeps the destructor from signalling anything.
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  std::string buffer_;
  std::string matched_;
  std::vector<std::string> lines_;
};

// A client with its own ENet transport and a recorder that listens to its events. It does nothing
// by itself and must be passed to Pump to make progress.
struct EnetClient {
  explicit EnetClient(const ClientSettings& s = {}) {
    std::string error;
    transport = EnetTransport::Create({}, error);
    client = std::make_unique<RealtimeClient>(*transport, s);
    client->AddListener(&events);
  }
  // Declared before client so that it is destroyed after the client that was built on it.
  std::unique_ptr<EnetTransport> transport;
  std::unique_ptr<RealtimeClient> client;
  Recorder events;
};

// Services the clients in turn on one thread and tests the condition after each full round, so at
// least one round runs even if the condition already holds. Both clients of a test are passed each
// time, because one left out would stop answering the server.
bool Pump(std::vector<EnetClient*> clients, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // bounds a failing run only
  while (std::chrono::steady_clock::now() < deadline) {
    for (EnetClient* c : clients) {
      c->transport->Wait(1);
      c->client->Service();
      c->client->SendOutgoingCommands();
    }
    if (done()) return true;
  }
  return false;
}

// Reads the port from the listening line, so a line ending in ":40123" gives 40123. Zero means
// that no such line came in time, which the callers assert against.
int StartedPort(ServerProcess& server) {
  std::smatch m = server.WaitFor(R"(Listening on UDP 127\.0\.0\.1:(\d+))");
  return m.empty() ? 0 : std::stoi(m[1].str());
}

TEST(ServerProgram, TwoEnetClientsMeetInARoomAndHearTheShutdown) {
  ServerProcess server({"--bind", "127.0.0.1", "--port", "0"});
  int port = StartedPort(server);
  ASSERT_NE(port, 0) << server.Output();
  std::string address = "127.0.0.1:" + std::to_string(port);

  // The second client gets the same address as its name server, so one server process is tested in
  // both roles: direct master connection and region lookup.
  ClientSettings viaNameServer;
  viaNameServer.nameServerAddress = address;
  EnetClient a, b(viaNameServer);
  a.client->SetNickname("Ann");
  ASSERT_TRUE(a.client->ConnectToMaster(address, "ua"));
  ASSERT_TRUE(b.client->ConnectToBestRegion("ub"));
  ASSERT_TRUE(Pump({&a, &b}, [&] { return a.client->isConnectedAndReady() && b.client->isConnectedAndReady(); }))
      << server.Output();
  EXPECT_EQ(b.client->cloudRegion(), "local");
  ASSERT_TRUE(b.events.regions.at(0).pinged);

  RoomOptions options;
  options.maxPlayers = 2;
  a.client->CreateRoom("e2e", options);
  // The room has to exist before the second client asks to join it, so the creator is pumped until
  // it is inside.
  ASSERT_TRUE(Pump({&a, &b}, [&] { return a.client->inRoom(); }));
  b.client->JoinRoom("e2e");
  // Waits for both sides of the join: the newcomer being in the room and the creator having seen
  // player 2 enter. The creator is player 1, which the sender and nickname checks below depend on.
  ASSERT_TRUE(Pump({&a, &b}, [&] { return b.client->inRoom() && a.events.Saw("Entered:2"); }));
  b.client->SendRpc(999, "RpcPlayerSceneChanged", ValueArray{Value("ub")}, RpcTarget::MasterClient);
  ASSERT_TRUE(Pump({&a, &b}, [&] { return !a.events.rpcs.empty(); }));
  EXPECT_EQ(a.events.rpcs[0].sender, 2);
  EXPECT_EQ(b.client->FindPlayer(1)->nickname, "Ann");

  server.Signal(SIGTERM);
  // Pumping goes on after the signal because the clients learn of the shutdown from the network.
  // Each must record exactly one disconnect, with the server's own cause.
  ASSERT_TRUE(Pump({&a, &b}, [&] { return !a.client->isConnected() && !b.client->isConnected(); }));
  EXPECT_EQ(a.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByServerLogic});
  EXPECT_EQ(b.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByServerLogic});
  EXPECT_EQ(server.Wait(), 0);
  // The pipe keeps unread output after the process has gone. Waiting for this line also pulls the
  // earlier log lines into Output, which the checks below search.
  EXPECT_FALSE(server.WaitFor("Stopped", 1000).empty());
  std::string log = server.Output();
  EXPECT_NE(log.find("joined room \"e2e\""), std::string::npos) << log;
  EXPECT_NE(log.find("SIGTERM"), std::string::npos) << log;
}

TEST(ServerProgram, SettingsFileIsReadAndWrongAppIdRefused) {
  // The process id in the name keeps test programs running at the same time from sharing a file.
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("gb-server-" + std::to_string(getpid()) + ".toml");
  std::ofstream(file) << "bind = \"127.0.0.1\"\nport = 0\napp-id = [\"arena-test\"]\nlog-level = \"debug\"\n";
  ServerProcess server({"--config", file.string()});
  int port = StartedPort(server);
  // The listening line shows that the settings have been read, so the file can go before any
  // assertion has a chance to leave it behind.
  std::filesystem::remove(file);
  ASSERT_NE(port, 0) << server.Output();
  EXPECT_NE(server.Output().find("applications: arena-test"), std::string::npos) << server.Output();

  EnetClient c;  // default application id "gridblast"
  c.client->ConnectToMaster("127.0.0.1:" + std::to_string(port), "u");
  // The refusal arrives as a disconnect and not as a failed call, so the test waits for the
  // recorded event.
  ASSERT_TRUE(Pump({&c}, [&] { return !c.events.disconnects.empty(); }));
  EXPECT_EQ(c.events.disconnects[0], DisconnectCause::InvalidAuthentication);
  server.Signal(SIGINT);
  EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerProgram, HelpAndBadFlags) {
  ServerProcess help({"--help"});
  EXPECT_FALSE(help.WaitFor("--max-ops-per-second").empty());
  EXPECT_EQ(help.Wait(), 0);
  // 70000 is above 65535, the highest UDP port, so the server must name the flag and exit without
  // listening.
  ServerProcess bad({"--port", "70000"});
  EXPECT_FALSE(bad.WaitFor("port").empty()) << bad.Output();
  EXPECT_EQ(bad.Wait(), 2);
}

// With no entries, the given port yields a single loopback region. With entries, each is split at
// the equals sign into code and address.
TEST(ServerSettings, RegionsAreCodeEqualsAddress) {
  ServerSettings s;
  std::string error;
  ASSERT_TRUE(s.ResolveRegions(6000, error));
  ASSERT_EQ(s.core.regions.size(), 1u);
  EXPECT_EQ(s.core.regions[0].address, "127.0.0.1:6000");

  s.regionEntries = {"eu=10.0.0.1:5055", "us=host.example:5056"};
  ASSERT_TRUE(s.ResolveRegions(6000, error)) << error;
  // Index 1 being "us" also shows that resolving again replaces the earlier default region: had it
  // been kept, "eu" would stand here.
  EXPECT_EQ(s.core.regions[1].code, "us");
  EXPECT_EQ(s.core.regions[1].address, "host.example:5056");
  // In turn: no equals sign, empty code, empty host, no port, empty port, ports just outside 1 to
  // 65535, and a port that is not a number. The error has to quote the entry.
  for (const char* bad : {"eu", "=h:1", "eu=:1", "eu=host", "eu=host:", "eu=host:0", "eu=host:65536",
                          "eu=host:http"}) {
    s.regionEntries = {bad};
    EXPECT_FALSE(s.ResolveRegions(6000, error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos);
  }
}

// Over ENet, oversized requests reach the server, are answered and counted, and a second one
// closes the connection with its own cause instead of stalling the sender.
TEST(ServerProgram, OversizedRequestsAreAnsweredThenCloseTheConnection) {
  ServerProcess server({"--bind", "127.0.0.1", "--port", "0"});
  int port = StartedPort(server);
  ASSERT_NE(port, 0) << server.Output();
  EnetTransport::Options options;
  // 262144 bytes leaves room for the 70000-byte payload, so the size is judged by the server and
  // not stopped by this transport.
  options.maxPacketSize = 256 * 1024;
  std::string error;
  auto transport = EnetTransport::Create(options, error);
  ASSERT_TRUE(transport) << error;
  PeerId peer = transport->Connect("127.0.0.1:" + std::to_string(port));
  std::vector<Message> received;
  std::optional<std::uint32_t> closedWith;
  bool connected = false;
  // Works on the raw transport, with no RealtimeClient, to see each reply and the number sent with
  // the disconnect. Messages that do not decode are dropped, and the condition is tested once more
  // after the deadline.
  auto pump = [&](const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // bounds a failing run only
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      transport->Wait(5);
      std::vector<TransportEvent> events;
      transport->Poll(events);
      for (const TransportEvent& e : events) {
        if (e.type == TransportEvent::Type::Disconnected) closedWith = e.data;
        connected = connected || e.type == TransportEvent::Type::Connected;
        Message m;
        std::string why;
        if (e.type == TransportEvent::Type::Received && Message::Decode(e.bytes, m, why)) received.push_back(m);
      }
    }
    return done();
  };
  // ASSERT_TRUE needs a function returning void and leaves only this lambda, so a failed send
  // shows up again as a timeout in the next pump.
  auto send = [&](const Message& m) {
    std::vector<std::uint8_t> bytes = m.Encode();
    ASSERT_TRUE(transport->Send(peer, bytes, Channel::Reliable));
    transport->Flush();
  };
  ASSERT_TRUE(pump([&] { return connected; })) << server.Output();
  send(Message::Request(OpCode::Authenticate).With(ParamKey::AppId, "gridblast"));
  ASSERT_TRUE(pump([&] { return !received.empty(); })) << server.Output();
  Message big = Message::Request(OpCode::RaiseEvent).With(ParamKey::EventCode, std::uint8_t{1})
                    .With(ParamKey::Data, ByteArray(70000));
  send(big);
  // The first message answered the authentication, so the second is the reply to the oversized
  // request and sits at index 1.
  ASSERT_TRUE(pump([&] { return received.size() == 2; })) << server.Output();
  EXPECT_EQ(received[1].returnCode, ReturnCode::LimitReached);
  send(big);
  ASSERT_TRUE(pump([&] { return closedWith.has_value(); })) << server.Output();
  EXPECT_EQ(*closedWith, static_cast<std::uint32_t>(DisconnectCause::MessageTooLarge));
}

// Start-up settings that must stop the server with a message naming what was wrong.
struct BadStart {
  // Becomes part of both the test's name and the settings file's name, so it must be unique and
  // use only letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;
  std::string fileText;  // written to a settings file passed with --config when not empty
  std::string message;   // part of the error; "FILE" stands for the file's path
};

class BadStartUp : public ::testing::TestWithParam<BadStart> {};

TEST_P(BadStartUp, ExitsWithBadSettingsAndSaysWhy) {
  const BadStart& c = GetParam();
  // Parse gets a normal argument list, so the program name comes first and the case's own
  // arguments follow.
  std::vector<std::string> args = {"gridblast-server"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("gb-bad-" + std::to_string(getpid()) + "-" + c.name + ".toml");
  std::string message = c.message;
  if (!c.fileText.empty()) {
    std::ofstream(file, std::ios::binary) << c.fileText;
    args.push_back("--config");
    args.push_back(file.string());
    // The path is known only at run time, so "FILE:2: unknown setting" becomes the real path
    // followed by ":2: unknown setting" before it is compared.
    if (std::size_t at = message.find("FILE"); at != std::string::npos) message.replace(at, 4, file.string());
  }
  std::vector<const char*> argv;
  // The pointers refer into args, so they are collected only after the last push_back, which could
  // have moved the strings.
  for (const std::string& a : args) argv.push_back(a.c_str());
  ServerSettings settings;
  std::ostringstream out, err;
  int code = ServerSettings::Parse(static_cast<int>(argv.size()), argv.data(), settings, out, err);
  std::filesystem::remove(file);
  EXPECT_EQ(code, kServerExitBadSettings) << err.str();
  EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadStartUp,
    ::testing::Values(
        BadStart{"nan_operations", {"--max-ops-per-second", "nan"}, "", "max-ops-per-second"},
        BadStart{"infinite_interval", {"--stats-interval", "inf"}, "", "stats-interval"},
        BadStart{"negative_timeout", {"--auth-timeout", "-1"}, "", "auth-timeout"},
        BadStart{"empty_bind", {"--bind", ""}, "", "--bind"},
        BadStart{"region_port", {"--region", "eu=host:70000"}, "", "eu=host:70000"},
        BadStart{"byte_budget_below_message", {"--max-bytes-per-second", "1000"}, "", "max-bytes-per-second"},
        BadStart{"send_queue_below_cache", {"--max-send-queue-bytes", "1000000"}, "", "max-send-queue-bytes"},
        BadStart{"unknown_key", {}, "port = 5055\ncolour = \"red\"\n", "FILE:2: unknown setting \"colour\""},
        BadStart{"binary_file", {}, std::string("\x7f" "ELF\x02\x01\x01\0\0", 9), "FILE:1: binary data"},
        BadStart{"ini_section", {}, "[server]\nport = 5055\n", "FILE:1: sections are not supported"},
        BadStart{"unclosed_string", {}, "port = 5055\nlog-level = \"info\n", "FILE:2: syntax error in \"log-level\""},
        BadStart{"unclosed_array", {}, "app-id = [\"a\", \"b\"\n", "FILE:1: syntax error in \"app-id\""},
        BadStart{"no_equals", {}, "port 5055\n", "FILE:1: expected"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerProgram, BadSettingsExitWithTheirCodeAndHelpListsTheCodes) {
  ServerProcess bad({"--max-ops-per-second", "nan"});
  EXPECT_FALSE(bad.WaitFor("max-ops-per-second.*not a finite number").empty()) << bad.Output();
  EXPECT_EQ(bad.Wait(), kServerExitBadSettings);
  ServerProcess help({"--help"});
  EXPECT_FALSE(help.WaitFor("Exit codes: 0 ").empty()) << help.Output();
  EXPECT_EQ(help.Wait(), kServerExitOk);
}

// Every flag of --help is a row of the settings table in docs/protocol.md, and every row a flag.
TEST(ServerSettings, TheSettingsTableListsEveryFlag) {
  // Both lists are gathered as sets, flags from the help text and rows from the document, so a
  // name mentioned twice counts once and a difference in either direction fails.
  const char* argv[] = {"gridblast-server", "--help"};
  ServerSettings s;
  std::ostringstream help, err;
  ASSERT_EQ(ServerSettings::Parse(2, argv, s, help, err), kServerExitOk);
  std::set<std::string> flags;
  std::string text = help.str();
  std::regex flag(R"(--([a-z][a-z-]+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), flag); it != std::sregex_iterator(); ++it)
    flags.insert((*it)[1].str());
  // These two have no row in the table, being instructions to the parser and not settings.
  flags.erase("help");
  flags.erase("config");

  std::ifstream in(std::filesystem::path(GB_SOURCE_DIR) / "docs/protocol.md");
  std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t table = doc.find("| setting | default | meaning |");
  ASSERT_NE(table, std::string::npos);
  std::set<std::string> rows;
  std::istringstream lines(doc.substr(table));
  std::string line;
  std::regex row(R"(^\| `([a-z-]+)` \|)");
  // The table ends at the first line that does not start with a bar. Its heading and separator
  // lines are read too but add nothing, since they have no name in backquotes.
  while (std::getline(lines, line) && line.rfind("|", 0) == 0) {
    std::smatch m;
    if (std::regex_search(line, m, row)) rows.insert(m[1].str());
  }
  // Two empty sets would compare equal, so two known flags must be present first.
  EXPECT_TRUE(flags.count("max-room-bytes") && flags.count("port")) << text;
  EXPECT_EQ(rows, flags);
}

TEST(ServerSettings, TheDocumentedSettingsFileIsAccepted) {
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("gb-good-" + std::to_string(getpid()) + ".toml");
  std::ofstream(file) << "# comment\nport = 5055\napp-id = [\"gridblast\"]\nregion = [\"eu=203.0.113.5:5055\"]\n"
                         "max-peers = 2000\nlog-level = \"info\"  # trailing\nmax-room-bytes = 1048576\n";
  std::string args[] = {"gridblast-server", "--config", file.string()};
  const char* argv[] = {args[0].c_str(), args[1].c_str(), args[2].c_str()};
  ServerSettings s;
  std::ostringstream out, err;
  // -1 means that parsing set no exit code and the server may start. The file mixes whole-line and
  // trailing comments, arrays, strings and numbers.
  EXPECT_EQ(ServerSettings::Parse(3, argv, s, out, err), -1) << err.str();
  std::filesystem::remove(file);
  EXPECT_EQ(s.core.maxPeers, 2000u);
  EXPECT_EQ(s.core.maxRoomBytes, 1048576u);
  ASSERT_EQ(s.regionEntries.size(), 1u);
}

}  // namespace
}  // namespace gb::test
