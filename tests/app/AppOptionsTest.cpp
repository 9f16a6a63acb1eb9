/*
 * Checks how command-line arguments turn into AppOptions and which combinations are refused. The
 * local Parse puts a program name in front of the arguments and hands them to ParseAppOptions,
 * whose empty result means the program may go on and whose value is the exit code to stop with.
 * Accepted lines are judged by the match mode and the fields they fill, refused ones by the exit
 * code and the text on stderr. The last test calls ParseServerAddress directly for the host and
 * port forms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/ExitCode.h"

namespace gb {
namespace {

// Parses `args` (after the program name); the exit code when the parser stops the program.
std::optional<int> Parse(std::vector<std::string> args, AppOptions& out) {
  // The arguments are taken by value because this inserts into them and the parser gets pointers
  // to writable characters.
  args.insert(args.begin(), "gridblast");
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not grow or change from here until
  // the parser returns.
  for (std::string& a : args) argv.push_back(a.data());
  return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), out);
}

TEST(AppOptionsTest, OfflineMatchTakesEveryValue) {
  AppOptions o;
  ASSERT_EQ(Parse({"--headless", "--offline", "--map", "MapMeadow", "--rule", "TeamDeathMatch", "--bots", "7",
                   "--match-time", "180", "--match-kill", "0", "--autoplay", "--fast", "--name", "Ann", "--report",
                   "-"},
                  o),
            std::nullopt);
  EXPECT_EQ(o.match, MatchMode::kOffline);
  EXPECT_EQ(o.map, "MapMeadow");
  EXPECT_EQ(o.rule, "TeamDeathMatch");
  EXPECT_EQ(o.bots, 7);
  EXPECT_EQ(o.matchTime, 180);
  // Zero is a legal limit when given explicitly; the refusal test below shows that -2 is not.
  EXPECT_EQ(o.matchKill, 0);
  EXPECT_TRUE(o.autoplay);
  EXPECT_TRUE(o.fast);
  EXPECT_EQ(o.playerName, "Ann");
  EXPECT_EQ(o.report, "-");
}

TEST(AppOptionsTest, WithoutMatchOptionsTheLimitsStayTheRules) {
  AppOptions o;
  ASSERT_EQ(Parse({"--offline"}, o), std::nullopt);
  EXPECT_EQ(o.match, MatchMode::kOffline);
  // Without --bots, --match-time and --match-kill all three fields must test false, which leaves
  // the choice to the rule.
  EXPECT_FALSE(o.bots || o.matchTime || o.matchKill);
  AppOptions menu;
  ASSERT_EQ(Parse({"--headless"}, menu), std::nullopt);
  EXPECT_EQ(menu.match, MatchMode::kNone);
}

TEST(AppOptionsTest, EachOnlineWayPicksItsMode) {
  struct Case {
    std::vector<std::string> args;
    MatchMode mode;
  };
  for (const Case& c : {Case{{"--create-room", "Friday"}, MatchMode::kCreateRoom},
                        Case{{"--join-random"}, MatchMode::kJoinRandom},
                        Case{{"--matchmaking"}, MatchMode::kMatchmaking}}) {
    // Fresh options for each case, so a mode set by the previous one cannot make this one pass.
    AppOptions o;
    std::vector<std::string> args{"--connect", "127.0.0.1:5055"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(Parse(args, o), std::nullopt) << c.args[0];
    EXPECT_EQ(o.match, c.mode) << c.args[0];
    EXPECT_EQ(o.serverHost, "127.0.0.1");
    EXPECT_EQ(o.serverPort, 5055);
  }
  // The loop compares modes and addresses; the room title has a meaning for --create-room alone
  // and is checked here.
  AppOptions o;
  ASSERT_EQ(Parse({"--connect", "127.0.0.1:5055", "--create-room", "Friday"}, o), std::nullopt);
  EXPECT_EQ(o.roomTitle, "Friday");
}

TEST(AppOptionsTest, ConnectAloneOpensTheRoomBrowserOnThatServer) {
  AppOptions o;
  ASSERT_EQ(Parse({"--connect", "10.0.0.2:6000", "--name", "Ann"}, o), std::nullopt);
  EXPECT_EQ(o.match, MatchMode::kNone);
  EXPECT_TRUE(o.opensLobby());
  EXPECT_EQ(o.serverHost, "10.0.0.2");
  EXPECT_EQ(o.serverPort, 6000);
  EXPECT_EQ(o.playerName, "Ann");
  // A whole match or no server at all does not open the browser.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--connect", "10.0.0.2:6000", "--join-random"}, {"--offline"}, {"--headless"}}) {
    AppOptions other;
    ASSERT_EQ(Parse(args, other), std::nullopt) << args[0];
    // The last argument labels the failure, since two of the lists could otherwise look like the
    // plain --connect case above.
    EXPECT_FALSE(other.opensLobby()) << args.back();
  }
}

TEST(AppOptionsTest, RefusesCombinationsThatMakeNoSense) {
  // Each row is a full command line that has to fail as a whole. The port rows sit just outside
  // the legal range of 1 to 65535: 0 and 65536.
  const std::vector<std::vector<std::string>> refused = {
      {"--offline", "--connect", "127.0.0.1:5055", "--join-random"},
      {"--connect", "127.0.0.1:5055", "--map", "MapMeadow"},             // the room browser's rooms choose
      {"--connect", "127.0.0.1:5055", "--autoplay"},                      // no match to steer in
      {"--connect", "127.0.0.1:5055", "--join-random", "--matchmaking"},  // two ways
      {"--join-random"},                                                  // no server
      {"--create-room", "Friday"},
      {"--connect", "127.0.0.1:5055", "--join-random", "--fast"},  // the server keeps real time
      {"--fast"},
      {"--report", "-"},  // no match to report
      {"--rule", "DeathMatch"},
      {"--offline", "--bots", "-1"},
      {"--offline", "--match-time", "-5"},
      {"--offline", "--match-kill", "-2"},
      {"--offline", "--bots", "many"},
      {"--connect", "127.0.0.1", "--join-random"},
      {"--connect", ":5055", "--join-random"},
      {"--connect", "127.0.0.1:0", "--join-random"},
      {"--connect", "127.0.0.1:65536", "--join-random"},
      {"--connect", "127.0.0.1:http", "--join-random"},
      {"--connect", "127.0.0.1:5055", "--create-room", ""},
  };
  for (const auto& args : refused) {
    AppOptions o;
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    // GoogleTest allows one stderr capture at a time, so it is opened and collected again within
    // each pass.
    testing::internal::CaptureStderr();
    auto code = Parse(args, o);
    std::string message = testing::internal::GetCapturedStderr();
    // This has to be an ASSERT: the next lines dereference the code, which is not allowed when the
    // parser accepted the arguments.
    ASSERT_TRUE(code.has_value()) << shown;
    // Refusals share the exit codes 100 to 127, and the user must also be told something on
    // stderr.
    EXPECT_GE(*code, 100) << shown;
    EXPECT_LE(*code, 127) << shown;
    EXPECT_FALSE(message.empty()) << shown;
  }
}

TEST(AppOptionsTest, ServerAddressForms) {
  struct Case {
    std::string text;
    bool ok;
    std::string host;
    std::uint16_t port;
  };
  // Both ends of the port range pass, 1 and 65535. Brackets around an IPv6 host are stripped, so
  // [::1]:5055 gives ::1, while empty brackets count as no host.
  for (const Case& c : {Case{"localhost:1", true, "localhost", 1}, Case{"10.0.0.2:65535", true, "10.0.0.2", 65535},
                        Case{"[::1]:5055", true, "::1", 5055}, Case{"[]:5055", false, "", 0},
                        Case{"host:", false, "", 0}, Case{"host:123456", false, "", 0},
                        Case{"host:-1", false, "", 0}}) {
    // The preset host shows whether a failed parse wrote to it: a refused address must leave it as
    // it was and quote the given text in the error.
    std::string host = "unchanged", error;
    std::uint16_t port = 7;
    EXPECT_EQ(ParseServerAddress(c.text, host, port, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    } else {
      EXPECT_EQ(host, "unchanged") << c.text;
      EXPECT_NE(error.find(c.text), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace gb
