/*
 * Checks what happens at room level: random matching, passwords, the master role, property
 * updates, player data and teams. Each test builds its own world, and the table-driven ones build
 * one per case, so no room or event carries over. A request only starts an exchange; the tests
 * step the world until an event or a state shows the outcome, then read the details inside the
 * peer's scope. Actor numbers follow the order of joining, which is what names such as "Master:2"
 * rely on.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"

#include "tests/platform/net/NetScenario.h"

namespace gb::test {
namespace {

// One filter tried against the same room; joins tells whether the seeker should get in.
struct RandomJoinCase {
  const char* name;
  Table expected;
  bool joins;
};

TEST(NetRooms, RandomJoinMatchesOnlySameTypeAndValueOfLobbyKeys) {
  // The room holds "St" as a byte 0. An int32 0 is the same number but another type and must not
  // match.
  const std::vector<RandomJoinCase> cases = {
      {"no filter", Table{}, true},
      {"byte equals byte", Table{{"St", Value(std::uint8_t{0})}}, true},
      {"two keys", Table{{"St", Value(std::uint8_t{0})}, {"MM", Value(false)}}, true},
      {"int32 against a byte", Table{{"St", Value(std::int32_t{0})}}, false},
      {"other value", Table{{"St", Value(std::uint8_t{1})}}, false},
      {"key the lobby does not see", Table{{"secret", Value(std::int32_t{7})}}, false},
      {"key the room lacks", Table{{"G", Value("ffa")}}, false},
  };
  for (const RandomJoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    NetScenario world;
    Peer& host = world.AddPeer("Host");
    Peer& seeker = world.AddPeer("Seeker");
    world.Connect(host, "host");
    RoomOptions o;
    // Only these keys take part in matching. "secret" is set on the room but not listed here, so a
    // filter with its exact value 7 still finds nothing.
    o.lobbyKeys = {"St", "MM"};
    o.customProperties = Table{{"St", Value(std::uint8_t{0})}, {"MM", Value(false)}, {"secret", Value(std::int32_t{7})}};
    world.CreateRoom(host, "only", o);
    world.Connect(seeker, "seeker");
    {
      auto s = seeker.Scope();
      ASSERT_TRUE(seeker.net().JoinRandomRoom(c.expected));
    }
    // Waits for either outcome, so a wrong one shows up in the checks below and not as a timeout.
    ASSERT_TRUE(world.StepUntil([&] {
      return seeker.events.Saw("JoinedRoom") || !seeker.events.failureCodes.empty();
    }));
    auto s = seeker.Scope();
    EXPECT_EQ(seeker.net().inRoom(), c.joins);
    if (!c.joins) {
      EXPECT_TRUE(seeker.events.Saw("JoinRandomFailed:NoMatchFound"));
      EXPECT_EQ(seeker.events.failureCodes.front(), ReturnCode::NoMatchFound);
    }
  }
}

TEST(NetRooms, RandomJoinSkipsClosedInvisibleAndFullRooms) {
  for (const char* what : {"closed", "invisible", "full"}) {
    SCOPED_TRACE(what);
    NetScenario world;
    Peer& host = world.AddPeer("Host");
    Peer& seeker = world.AddPeer("Seeker");
    world.Connect(host, "host");
    RoomOptions o;
    // With a limit of 1 the host alone fills the room.
    o.maxPlayers = std::string(what) == "full" ? 1 : 4;
    world.CreateRoom(host, "only", o);
    {
      auto s = host.Scope();
      if (std::string(what) == "closed") host.net().SetIsOpen(false);
      if (std::string(what) == "invisible") host.net().SetIsVisible(false);
    }
    // Lets the changed flags reach the server before the seeker asks for a room.
    world.Step(3);
    world.Connect(seeker, "seeker");
    {
      auto s = seeker.Scope();
      seeker.net().JoinRandomRoom();
    }
    ASSERT_TRUE(world.StepUntil([&] { return !seeker.events.failureCodes.empty(); }));
    auto s = seeker.Scope();
    EXPECT_FALSE(seeker.net().inRoom());
  }
}

TEST(NetRooms, PasswordIsCheckedByTheServerAndNeverPublished) {
  NetScenario world;
  Peer& host = world.AddPeer("Host");
  Peer& guest = world.AddPeer("Guest");
  world.Connect(host, "host");
  RoomOptions o;
  o.password = "swordfish";
  o.lobbyKeys = {"RP"};
  world.CreateRoom(host, "locked", o);
  world.Connect(guest, "guest");
  {
    auto s = guest.Scope();
    guest.net().JoinRoom("locked", "guess");
  }
  ASSERT_TRUE(world.StepUntil([&] { return !guest.events.failureCodes.empty(); }));
  EXPECT_TRUE(guest.events.Saw("JoinRoomFailed:InvalidPassword"));
  {
    auto s = guest.Scope();
    guest.net().JoinRoom("locked", "swordfish");
  }
  // Waits for the state and not for a failure code, because the list still holds the code from the
  // first, refused attempt.
  ASSERT_TRUE(world.StepUntil([&] { auto s = guest.Scope(); return guest.net().inRoom(); }));
  auto s = guest.Scope();
  const Value* rp = guest.net().RoomProperty("RP");
  // The property must exist; otherwise the comparison below would say nothing about what is
  // published.
  ASSERT_NE(rp, nullptr);
  EXPECT_NE(rp->StringOr(), "swordfish");
}

TEST(NetRooms, NextMasterIsAppointedWhenTheMasterLeavesAndEveryoneIsTold) {
  NetScenario world;
  Peer& a = world.AddPeer("A");
  Peer& b = world.AddPeer("B");
  Peer& c = world.AddPeer("C");
  world.Room3(a, b, c);
  {
    auto s = b.Scope();
    // Records the state before the change: all three players present, with actor 1 as master.
    ASSERT_EQ(b.net().masterClient()->actorNr, 1);
    EXPECT_FALSE(b.net().isMasterClient());
    EXPECT_EQ(b.net().players().size(), 3u);
  }
  {
    auto s = a.Scope();
    ASSERT_TRUE(a.net().isMasterClient());
    a.net().LeaveRoom();
  }
  // Both remaining peers must hear of the new master, not just the one appointed.
  ASSERT_TRUE(world.StepUntil([&] { return b.events.Saw("Master:2") && c.events.Saw("Master:2"); }));
  EXPECT_TRUE(b.events.Saw("Left:1"));
  EXPECT_TRUE(c.events.Saw("Left:1"));
  {
    auto s = b.Scope();
    EXPECT_TRUE(b.net().isMasterClient());
    EXPECT_TRUE(b.net().IsMasterClient(*b.net().localPlayer()));
  }
  {
    auto s = c.Scope();
    EXPECT_FALSE(c.net().isMasterClient());
    EXPECT_EQ(c.net().masterClient()->userId, "user-b");
    // Only the master hands the role over.
    EXPECT_FALSE(c.net().SetMasterClient(3));
  }
  {
    auto s = b.Scope();
    // The same request from the current master is accepted and makes C, actor 3, the master.
    ASSERT_TRUE(b.net().SetMasterClient(3));
  }
  ASSERT_TRUE(world.StepUntil([&] { return b.events.Saw("Master:3") && c.events.Saw("Master:3"); }));
  auto s = c.Scope();
  EXPECT_TRUE(c.net().isMasterClient());
}

TEST(NetRooms, PropertyUpdatesCarryOnlyTheChangedKeys) {
  NetScenario world;
  Peer& a = world.AddPeer("A");
  Peer& b = world.AddPeer("B");
  world.Connect(a, "a");
  RoomOptions o;
  o.customProperties = Table{{"R", Value("Alpha")}, {"St", Value(std::uint8_t{0})}};
  world.CreateRoom(a, "room", o);
  world.Connect(b, "b");
  world.JoinRoom(b, "room");
  {
    auto s = a.Scope();
    a.net().SetRoomProperties(Table{{"St", Value(std::uint8_t{1})}});
  }
  ASSERT_TRUE(world.StepUntil([&] { return !b.events.roomChanges.empty(); }));
  // Compares the whole table, so an unchanged "R" in the update would fail the test. The reads
  // below show that B still has "R" next to the new "St".
  EXPECT_EQ(b.events.roomChanges.back(), (Table{{"St", Value(std::uint8_t{1})}}));
  auto s = b.Scope();
  EXPECT_EQ(*b.net().RoomProperty("R"), Value("Alpha"));
  EXPECT_EQ(*b.net().RoomProperty("St"), Value(std::uint8_t{1}));
}

TEST(NetRooms, NicknamesUserIdsAndPlayerProperties) {
  NetScenario world;
  Peer& a = world.AddPeer("Anna");
  Peer& b = world.AddPeer("Bo");
  Peer& c = world.AddPeer("Cy");
  world.Room3(a, b, c);
  {
    auto s = b.Scope();
    b.net().SetLocalPlayerProperties(Table{{"St", Value(std::uint8_t{1})}});
    b.net().setNickname("Bobby");
  }
  // Nickname and property are set by separate calls and may arrive in different frames, so the
  // wait needs both. The player pointer is tested first because the lookup can return null.
  ASSERT_TRUE(world.StepUntil([&] {
    auto s = c.Scope();
    const Player* p = c.net().FindPlayer(2);
    return p && p->nickname == "Bobby" && p->properties.Contains("St");
  }));
  // The wait's scope closed with each call of its predicate, so the reads below need their own.
  auto s = c.Scope();
  const Player* bo = c.net().FindPlayer(2);
  EXPECT_EQ(bo->userId, "user-b");
  EXPECT_EQ(*bo->properties.Find("St"), Value(std::uint8_t{1}));
  EXPECT_TRUE(c.events.Saw("PlayerProps:2"));
  EXPECT_EQ(c.net().FindPlayer(1)->nickname, "Anna");
  EXPECT_TRUE(c.net().localPlayer()->isLocal);
}

TEST(NetRooms, TeamExtensionJoinSwitchLeaveAndMasterAssignment) {
  NetScenario world;
  Peer& a = world.AddPeer("A");
  Peer& b = world.AddPeer("B");
  Peer& c = world.AddPeer("C");
  world.Room3(a, b, c);
  // Reads the team on A while B or C is the one that changes, so a match proves that the change
  // travelled. 0 stands for no team.
  auto teamOnA = [&](std::int32_t actor) {
    auto s = a.Scope();
    return a.net().TeamOf(actor);
  };
  {
    auto s = b.Scope();
    // Switching needs a current team and joining needs none; both refusals come back directly as
    // false.
    EXPECT_FALSE(b.net().SwitchTeam(2));  // in no team yet
    ASSERT_TRUE(b.net().JoinTeam(1));
  }
  ASSERT_TRUE(world.StepUntil([&] { return teamOnA(2) == 1; }));
  {
    auto s = b.Scope();
    EXPECT_FALSE(b.net().JoinTeam(2));  // already in a team
    ASSERT_TRUE(b.net().SwitchTeam(2));
  }
  ASSERT_TRUE(world.StepUntil([&] { return teamOnA(2) == 2; }));
  {
    auto s = a.Scope();
    // The master assigns another player: actor 3 is C, which takes no action and learns its team
    // from the update.
    ASSERT_TRUE(a.net().JoinOrSwitchTeam(3, 1));
  }
  ASSERT_TRUE(world.StepUntil([&] {
    auto s = c.Scope();
    return c.net().TeamOf(3) == 1;
  }));
  {
    auto s = b.Scope();
    ASSERT_TRUE(b.net().LeaveTeam());
  }
  ASSERT_TRUE(world.StepUntil([&] { return teamOnA(2) == 0; }));
}

}  // namespace
}  // namespace gb::test
