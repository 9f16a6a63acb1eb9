/*
 * Plays whole client and server scenarios, from lobby lists and joining to RPCs, cached objects,
 * properties and raw requests. A test acts on one client, steps the world so that the request and
 * its answers can travel, then reads the state or the recorder of the clients concerned. Refusals
 * show in two ways: the client call returns false at once, or the server answers and a failure
 * line appears after the steps. Actor numbers follow joining order, and an actor's first object
 * has view id actor * 1000 + 1, so 2001 belongs to actor 2.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/realtime/RealtimeWorld.h"

namespace gb::test {
namespace {

// Many tests rely on two details here: "secret" is missing from lobbyKeys and so stays inside the
// room, and "Gbc" is a byte, so a filter with an int32 3 must not match it. A maxPlayers of 0 sets
// no limit.
RoomOptions LobbyRoom(std::int32_t maxPlayers = 0) {
  RoomOptions o;
  o.maxPlayers = maxPlayers;
  o.lobbyKeys = {"R", "S", "MM", "Gbc"};
  o.publishUserId = true;
  o.customProperties = Table{{"R", Value("Fun room")},
                             {"S", Value("arena")},
                             {"MM", Value(false)},
                             {"Gbc", Value(std::uint8_t{3})},
                             {"secret", Value(std::int32_t{42})}};
  return o;
}

// Returns null when the client does not list the room. The pointer leads into the client's own
// list, which later updates change, so look the room up again after each Step.
const RoomInfo* Listed(const RealtimeClient& c, const std::string& name) {
  auto it = c.roomList().find(name);
  return it == c.roomList().end() ? nullptr : &it->second;
}

TEST(LobbyScenario, RoomListCarriesLobbyKeysOnlyAndFollowsChanges) {
  RealtimeWorld w;
  TestClient& host = w.AddClient("host");
  TestClient& browser = w.AddClient("browser");
  w.ConnectAndCreate(host, "u-host", "r1", LobbyRoom(4));
  w.Connect(browser, "u-browser");
  browser.client.JoinLobby();
  // Two frames suffice: the first carries the request to the server, the second lets the browser
  // handle the answer.
  w.Step(2);
  ASSERT_TRUE(browser.client.inLobby());

  const RoomInfo* r = Listed(browser.client, "r1");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->properties, (Table{{"R", Value("Fun room")},
                                  {"S", Value("arena")},
                                  {"MM", Value(false)},
                                  {"Gbc", Value(std::uint8_t{3})}}));
  EXPECT_FALSE(r->properties.Contains("secret"));
  EXPECT_EQ(r->playerCount, 1);
  EXPECT_EQ(r->maxPlayers, 4);
  // The browser in the lobby counts as on the master and the host as in a room, so 1 + 1 gives the
  // 2 online.
  EXPECT_EQ(browser.events.stats.playersOnline, 2);
  EXPECT_EQ(browser.events.stats.playersInRooms, 1);
  EXPECT_EQ(browser.events.stats.playersOnMaster, 1);
  EXPECT_EQ(browser.events.stats.roomCount, 1);

  // A change of a room-only key does not reach the lobby; a lobby key does, alone.
  browser.events.Clear();
  host.client.SetRoomProperties(Table{{"secret", Value(std::int32_t{7})}});
  w.Step(3);
  // This works because of the Clear above; the list received on joining the lobby had already
  // logged a "RoomList" line.
  EXPECT_FALSE(browser.events.Saw("RoomList"));
  host.client.SetRoomProperties(Table{{"R", Value("Renamed")}});
  w.Step(3);
  // The host changed one room, so the update holds one entry rather than the full list.
  ASSERT_EQ(browser.events.lastRoomList.size(), 1u);
  EXPECT_EQ(Listed(browser.client, "r1")->properties.Find("R")->StringOr(), "Renamed");

  // Closing marks the room closed; hiding drops it; the last player leaving removes it.
  host.client.SetIsOpen(false);
  w.Step(3);
  ASSERT_EQ(browser.events.lastRoomList.size(), 1u);
  EXPECT_FALSE(browser.events.lastRoomList[0].isOpen);
  host.client.SetIsVisible(false);
  w.Step(3);
  // Hiding is sent as an entry with isVisible false. The client takes that as the order to drop
  // the room, so the update still names r1 while roomList() no longer has it.
  EXPECT_FALSE(browser.events.lastRoomList.at(0).isVisible);
  EXPECT_EQ(Listed(browser.client, "r1"), nullptr);
  // Shown again so that the browser lists r1 when the host leaves; the removal below then has
  // something to remove.
  host.client.SetIsVisible(true);
  w.Step(3);
  ASSERT_NE(Listed(browser.client, "r1"), nullptr);
  host.client.LeaveRoom();
  w.Step(3);
  ASSERT_EQ(browser.events.lastRoomList.size(), 1u);
  // As with hiding, the update still carries an entry for the room, this time with removed set,
  // and the client erases it from its own list.
  EXPECT_TRUE(browser.events.lastRoomList[0].removed);
  EXPECT_TRUE(browser.client.roomList().empty());
}

TEST(LobbyScenario, InvisibleRoomIsNeverListed) {
  RealtimeWorld w;
  TestClient& host = w.AddClient();
  TestClient& browser = w.AddClient();
  RoomOptions hidden = LobbyRoom();
  hidden.isVisible = false;
  w.ConnectAndCreate(host, "a", "hidden", hidden);
  w.Connect(browser, "b");
  browser.client.JoinLobby();
  w.Step(3);
  EXPECT_TRUE(browser.client.roomList().empty());
  // Checks the raw update too: a hidden room announced with isVisible false would be dropped from
  // roomList(), and the line above alone would not notice it.
  EXPECT_TRUE(browser.events.lastRoomList.empty());
}

TEST(RoomScenario, CreateAndJoinRefusals) {
  RealtimeWorld w;
  TestClient& a = w.AddClient();
  TestClient& b = w.AddClient();
  TestClient& c = w.AddClient();
  // A limit of 2 is filled by a and b, which is what makes c's join fail with RoomFull at the end.
  w.ConnectAndCreate(a, "a", "", LobbyRoom(2));
  std::string name = a.client.room()->name;
  EXPECT_EQ(name.size(), 8u) << "the server names a room given no name";

  w.Connect(b, "b");
  b.client.CreateRoom(name, {});
  w.Step(3);
  EXPECT_TRUE(b.events.Saw("CreateRoomFailed:RoomNameTaken"));
  // A refused creation must leave the client on the master server, or the joins below could not be
  // tried on the same connection.
  EXPECT_EQ(b.client.state(), ClientState::ConnectedToMaster);
  b.client.JoinRoom("nope");
  w.Step(3);
  EXPECT_TRUE(b.events.Saw("JoinRoomFailed:RoomNotFound"));
  b.client.JoinRoom(name);
  w.Step(3);
  ASSERT_TRUE(b.client.inRoom());
  w.Connect(c, "c");
  c.client.JoinRoom(name);
  w.Step(3);
  EXPECT_TRUE(c.events.Saw("JoinRoomFailed:RoomFull"));
  // This join is c's first failure, so it sits at index 0; second is the message, which the log
  // line leaves out.
  EXPECT_FALSE(c.events.failures.at(0).second.empty()) << "a message names what failed";
}

TEST(RoomScenario, PlayerLimitZeroMeansNoLimitAndActorsCountInJoiningOrder) {
  RealtimeWorld w;
  TestClient& a = w.AddClient("A");
  w.ConnectAndCreate(a, "ua", "open", RoomOptions{});
  std::vector<TestClient*> others;
  for (int i = 0; i < 4; ++i) {
    TestClient& c = w.AddClient("P" + std::to_string(i));
    w.ConnectAndJoin(c, "u" + std::to_string(i), "open");
    // The creator is actor 1, so the first to join (i = 0) gets 2 and the last (i = 3) gets 5.
    EXPECT_EQ(c.client.localActorNr(), i + 2);
    // Keeping the address is fine although more clients are added afterwards, because the world
    // holds each one through its own pointer.
    others.push_back(&c);
  }
  EXPECT_EQ(a.client.room()->players.size(), 5u);
  // Actor 3 is the client added with i = 1, hence "P1".
  EXPECT_EQ(a.client.FindPlayer(3)->nickname, "P1");
  EXPECT_TRUE(a.client.FindPlayer(3)->userId.empty()) << "user ids are not published by default";
  // Later arrivals do not move the master role: the fifth player still sees the creator as master.
  EXPECT_EQ(others.back()->client.masterClient()->actorNr, 1);
}

TEST(RoomScenario, PasswordIsCheckedByTheServerAndNeverPublished) {
  RealtimeWorld w;
  TestClient& host = w.AddClient();
  TestClient& guest = w.AddClient();
  RoomOptions o = LobbyRoom();
  // Makes "RP" a lobby key, so that the lobby entry can show that a password is set; without this
  // the check on the listed room below would find no such key.
  o.lobbyKeys.push_back("RP");
  o.password = "s3cret";
  w.ConnectAndCreate(host, "h", "locked", o);
  // Even the host, who chose the password, reads back just the value true under "RP".
  EXPECT_EQ(*host.client.room()->properties.Find("RP"), Value(true));

  w.Connect(guest, "g");
  guest.client.JoinLobby();
  w.Step(3);
  ASSERT_NE(Listed(guest.client, "locked"), nullptr);
  EXPECT_EQ(*Listed(guest.client, "locked")->properties.Find("RP"), Value(true));

  guest.client.JoinRoom("locked", "wrong");
  w.Step(3);
  EXPECT_TRUE(guest.events.Saw("JoinRoomFailed:InvalidPassword"));
  guest.client.JoinRandomRoom();
  w.Step(3);
  EXPECT_TRUE(guest.events.Saw("JoinRandomFailed:NoMatchFound")) << "random joins skip locked rooms";

  // The master client replaces the password through "RP"; members see only that one is set.
  host.client.SetRoomProperties(Table{{"RP", Value("other")}});
  // After these frames the server holds "other" as the password, while the property the members
  // see is again the plain true.
  w.Step(3);
  EXPECT_EQ(*host.client.room()->properties.Find("RP"), Value(true));
  guest.client.JoinRoom("locked", "s3cret");
  w.Step(3);
  // Looks at the last line instead of using Saw, because the attempt with "wrong" already logged
  // the same text and Saw would succeed even if the old password still worked.
  EXPECT_TRUE(guest.events.log.back() == "JoinRoomFailed:InvalidPassword");
  guest.client.JoinRoom("locked", "other");
  w.Step(3);
  ASSERT_TRUE(guest.client.inRoom());
  EXPECT_EQ(*guest.client.room()->properties.Find("RP"), Value(true));

  // Only the master client may change it.
  guest.client.SetRoomProperties(Table{{"RP", Value("")}});
  w.Step(3);
  // The guest is a member by now but not the master. The request is sent and the server refuses
  // it, so the failure arrives as an operation failure after the steps.
  EXPECT_TRUE(guest.events.Saw("OperationFailed:SetProperties:NotPermitted"));
}

// One random join: the filter on lobby properties, the wanted player limit (0 for no wish) and the
// result. The name becomes part of the test's name.
struct RandomCase {
  const char* name;
  Table expected;
  std::int32_t maxPlayers;
  const char* joins;  // room joined, or "" for none
};

class RandomJoinScenario : public ::testing::TestWithParam<RandomCase> {};

// Three rooms are created in a fixed order, then a fourth client asks for a random one. Each room
// differs from the others in limit or properties, so the room joined tells which rule decided.
TEST_P(RandomJoinScenario, MatchesSameTypeAndValueOnLobbyKeysOfOpenRooms) {
  RealtimeWorld w;
  TestClient& a = w.AddClient();
  TestClient& b = w.AddClient();
  TestClient& c = w.AddClient();
  TestClient& seeker = w.AddClient();
  w.ConnectAndCreate(a, "a", "first", LobbyRoom(4));
  RoomOptions full = LobbyRoom(1);
  // The creator alone fills this room of one. No other room has "Gbc" 5, so a filter on 5 that
  // finds nothing shows that full rooms are skipped.
  full.customProperties.Set("Gbc", Value(std::uint8_t{5}));
  w.ConnectAndCreate(b, "b", "full", full);
  RoomOptions other = LobbyRoom(8);
  // Only this room has "desert", so that filter must pass over the older "first". "Gbc" stays 3 as
  // in "first", which leaves age to decide the byte case.
  other.customProperties.Set("S", Value("desert"));
  w.ConnectAndCreate(c, "c", "second", other);
  w.Connect(seeker, "s");
  seeker.client.JoinRandomRoom(GetParam().expected, GetParam().maxPlayers);
  w.Step(3);
  std::string joins = GetParam().joins;
  if (joins.empty()) {
    EXPECT_TRUE(seeker.events.Saw("JoinRandomFailed:NoMatchFound"));
    EXPECT_FALSE(seeker.client.inRoom());
  } else {
    ASSERT_TRUE(seeker.client.inRoom());
    EXPECT_EQ(seeker.client.room()->name, joins);
  }
}

// Byte 3 fits both "first" and "second", and the older one wins; the same 3 as an int32 fits
// neither, since types must match. Each room has "secret" 42, yet filtering on it finds nothing
// because it is not a lobby key. The limit must be equal: 8 finds "second", while 3 finds nothing
// although rooms for 4 and 8 exist. The last argument builds the test names, which must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomJoinScenario,
    ::testing::Values(
        RandomCase{"no_filter_takes_oldest", {}, 0, "first"},
        RandomCase{"byte_filter", Table{{"Gbc", Value(std::uint8_t{3})}}, 0, "first"},
        RandomCase{"int32_does_not_match_byte", Table{{"Gbc", Value(std::int32_t{3})}}, 0, ""},
        RandomCase{"string_filter", Table{{"S", Value("desert")}}, 0, "second"},
        RandomCase{"two_keys", Table{{"S", Value("arena")}, {"MM", Value(false)}}, 0, "first"},
        RandomCase{"full_room_skipped", Table{{"Gbc", Value(std::uint8_t{5})}}, 0, ""},
        RandomCase{"key_not_in_lobby", Table{{"secret", Value(std::int32_t{42})}}, 0, ""},
        RandomCase{"player_limit", {}, 8, "second"},
        RandomCase{"no_room_with_limit", {}, 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoomScenario, ClosedRoomIsNotJoined) {
  RealtimeWorld w;
  TestClient& a = w.AddClient();
  TestClient& b = w.AddClient();
  w.ConnectAndCreate(a, "a", "r", LobbyRoom());
  a.client.SetIsOpen(false);
  w.Step(2);
  w.Connect(b, "b");
  b.client.JoinRandomRoom();
  w.Step(3);
  // A random join passes over the closed room and can report no more than that nothing matched;
  // the join by name below gets the real reason.
  EXPECT_TRUE(b.events.Saw("JoinRandomFailed:NoMatchFound"));
  b.client.JoinRoom("r");
  w.Step(3);
  EXPECT_TRUE(b.events.Saw("JoinRoomFailed:RoomClosed"));
}

// Three clients in one room: A (master, actor 1), B (2), C (3).
class ThreeInRoom : public ::testing::Test {
 protected:
  // The order of these three calls fixes the actor numbers 1, 2 and 3 that the tests use as
  // literals.
  void SetUp() override {
    w.ConnectAndCreate(a, "ua", "room", LobbyRoom());
    w.ConnectAndJoin(b, "ub", "room");
    w.ConnectAndJoin(c, "uc", "room");
    // Lets the news of the last join reach everyone before the recorders are cleared; otherwise a
    // late "Entered:3" could land in a test's own events.
    w.Step(2);
    for (TestClient* t : all) t->events.Clear();
  }
  // Must stay the first member: the references below are initialised by calling AddClient on it,
  // and all then takes their addresses.
  RealtimeWorld w;
  TestClient& a = w.AddClient("Ann");
  TestClient& b = w.AddClient("Bob");
  TestClient& c = w.AddClient("Cy");
  std::vector<TestClient*> all{&a, &b, &c};
};

TEST_F(ThreeInRoom, EveryoneSeesTheSamePlayersAndMaster) {
  for (TestClient* t : all) {
    ASSERT_EQ(t->client.room()->players.size(), 3u);
    EXPECT_EQ(t->client.room()->masterClient, 1);
    EXPECT_EQ(t->client.FindPlayer(2)->nickname, "Bob");
    // Visible to the others because LobbyRoom sets publishUserId; with default options it would be
    // empty.
    EXPECT_EQ(t->client.FindPlayer(3)->userId, "uc") << "published user ids";
  }
  EXPECT_TRUE(a.client.isMasterClient());
  EXPECT_FALSE(b.client.isMasterClient());
  EXPECT_TRUE(b.client.localPlayer()->isLocal);
}

TEST_F(ThreeInRoom, NextMasterIsAppointedWhenTheMasterLeavesAndEveryoneIsTold) {
  a.client.LeaveRoom();
  w.Step(3);
  EXPECT_TRUE(a.events.Saw("LeftRoom"));
  EXPECT_EQ(a.client.state(), ClientState::ConnectedToMaster);
  for (TestClient* t : {&b, &c}) {
    EXPECT_TRUE(t->events.Saw("Left:1"));
    // Comparing the whole list also proves that each remaining client is told once, not once per
    // message about the leaver.
    EXPECT_EQ(t->events.masterSwitches, std::vector<std::int32_t>{2});
    EXPECT_EQ(t->client.room()->masterClient, 2);
  }
  EXPECT_TRUE(b.client.isMasterClient());

  // The master hands the role over; a non-master cannot.
  EXPECT_FALSE(c.client.SetMasterClient(3));
  EXPECT_TRUE(b.client.SetMasterClient(3));
  w.Step(3);
  // The list now holds 2 and then 3, so the last entry is the one to check.
  for (TestClient* t : {&b, &c}) EXPECT_EQ(t->events.masterSwitches.back(), 3);
  EXPECT_TRUE(c.client.isMasterClient());
}

TEST_F(ThreeInRoom, DroppedConnectionCountsAsLeaving) {
  // Cuts the connection without a LeaveRoom. The server has to turn the loss into the same
  // "Left:1" and change of master that a regular leave produces.
  a.transport.Sever(1);
  w.Step(3);
  EXPECT_EQ(a.events.disconnects, std::vector<DisconnectCause>{DisconnectCause::ClientTimeout});
  EXPECT_FALSE(a.client.isConnected());
  EXPECT_TRUE(b.events.Saw("Left:1"));
  EXPECT_EQ(c.client.room()->masterClient, 2);
}

// Mixes two ways of counting: from and receivers are indices into all, starting at 0, while
// targetActor is an actor number, starting at 1. Actor 3 is therefore index 2. targetActor is 0
// where the target kind needs no player.
struct RouteCase {
  const char* name;
  int from;  // index into all
  RpcTarget target;
  std::int32_t targetActor;
  std::vector<int> receivers;  // indices into all
};

// Takes the three connected clients from the fixture and adds the parameter, so every case starts
// with a new room and empty recorders.
class RpcRouting : public ThreeInRoom, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RpcRouting, ReachesExactlyItsTargetsWithTheSender) {
  const RouteCase& rc = GetParam();
  TestClient& from = *all[rc.from];
  ASSERT_TRUE(from.client.SendRpc(1001, "RpcHit", ValueArray{Value(std::int32_t{5}), Value(true)},
                                  rc.target, rc.targetActor));
  w.Step(3);
  for (int i = 0; i < 3; ++i) {
    bool expected = std::find(rc.receivers.begin(), rc.receivers.end(), i) != rc.receivers.end();
    // Goes through all three clients, so a copy sent to someone outside the target or a second
    // copy to a receiver fails too. It has to be an ASSERT, since rpcs[0] is read below.
    ASSERT_EQ(all[i]->events.rpcs.size(), expected ? 1u : 0u) << "client " << i;
    if (!expected) continue;
    const RpcCall& call = all[i]->events.rpcs[0];
    EXPECT_EQ(call.viewId, 1001);
    EXPECT_EQ(call.method, "RpcHit");
    EXPECT_EQ(call.args, (ValueArray{Value(std::int32_t{5}), Value(true)}));
    EXPECT_EQ(call.sender, from.client.localActorNr());
  }
}

// The cases where sender and receiver are the same client, such as "master_from_master", check
// that such a call still runs, and exactly once.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpcRouting,
    ::testing::Values(RouteCase{"all", 1, RpcTarget::All, 0, {0, 1, 2}},
                      RouteCase{"others", 1, RpcTarget::Others, 0, {0, 2}},
                      RouteCase{"master_from_other", 1, RpcTarget::MasterClient, 0, {0}},
                      RouteCase{"master_from_master", 0, RpcTarget::MasterClient, 0, {0}},
                      RouteCase{"one_player", 0, RpcTarget::Player, 3, {2}},
                      RouteCase{"self_as_player", 2, RpcTarget::Player, 3, {2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThreeInRoom, RpcToAllRunsOnTheSenderAtOnceAndArrivesInSendingOrder) {
  b.client.SendRpc(2001, "First", {}, RpcTarget::All);
  // Checked before any Step, so the call cannot have come back from the server.
  EXPECT_EQ(b.events.rpcs.size(), 1u) << "the sender's own call runs inside SendRpc";
  b.client.SendRpc(2001, "Second", {}, RpcTarget::Others);
  b.client.SendRpc(2001, "Third", {}, RpcTarget::MasterClient);
  w.Step(3);
  // The three calls use different targets, but a belongs to each of them: it is in All, it is
  // another client than b, and it is the master. That makes it the place to check their common
  // order.
  ASSERT_EQ(a.events.rpcs.size(), 3u);
  EXPECT_EQ(a.events.rpcs[0].method, "First");
  EXPECT_EQ(a.events.rpcs[1].method, "Second");
  EXPECT_EQ(a.events.rpcs[2].method, "Third");
  // No actor 9 is in the room, so the client returns false instead of sending.
  EXPECT_FALSE(b.client.SendRpc(2001, "Nobody", {}, RpcTarget::Player, 9)) << "no such player";
}

TEST_F(ThreeInRoom, RpcsAreNotBufferedForLateJoiners) {
  a.client.SendRpc(999, "RpcUpdateScores", {}, RpcTarget::All);
  w.Step(2);
  ASSERT_EQ(b.events.rpcs.size(), 1u);  // it was sent, to those in the room
  TestClient& late = w.AddClient("late");
  w.ConnectAndJoin(late, "ul", "room");
  w.Step(2);
  EXPECT_TRUE(late.events.rpcs.empty());
}

TEST_F(ThreeInRoom, LateJoinerSeesCachedObjectsAndRoomPropertiesAtOnce) {
  std::optional<NetObject> character =
      b.client.Instantiate("Character", WireVec3{1, 0, 2}, WireQuat{}, 0, Value(ValueArray{Value("blue")}));
  ASSERT_TRUE(character);
  // b is actor 2 and this is its first object: 2 * 1000 + 1.
  EXPECT_EQ(character->viewIds, Int32Array{2001});
  // The last argument makes this an object of the room, which is why its owner is 0 and not actor
  // 1.
  std::optional<NetObject> bot = a.client.Instantiate("Bot", WireVec3{}, WireQuat{}, 0, {}, true);
  ASSERT_TRUE(bot);
  EXPECT_EQ(bot->owner, 0);
  a.client.SetRoomProperties(Table{{"rCD", Value(90.5f)}, {"tSA", Value(std::int32_t{3})}});
  w.Step(3);
  EXPECT_EQ(c.events.created.size(), 2u);

  TestClient& late = w.AddClient("late");
  w.Connect(late, "ul");
  late.client.JoinRoom("room");
  // One server step and one client service: the join and everything cached arrive together.
  late.client.SendOutgoingCommands();
  // The order differs from Step, which services before it sends. Here the answer is read right
  // after the server made it, so nothing from a later server update can help the checks below.
  w.server.Update(w.now);
  late.client.Service();
  ASSERT_TRUE(late.client.inRoom());
  EXPECT_EQ(*late.client.room()->properties.Find("rCD"), Value(90.5f));
  EXPECT_EQ(*late.client.room()->properties.Find("tSA"), Value(std::int32_t{3}));
  ASSERT_EQ(late.events.created.size(), 2u);
  const NetObject* cached = late.client.FindObject(2001);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->templateName, "Character");
  EXPECT_EQ(cached->owner, 2);
  EXPECT_EQ(cached->position, (WireVec3{1, 0, 2}));
  EXPECT_EQ(cached->data, Value(ValueArray{Value("blue")}));
  // The id is taken from the object Instantiate returned, as the test assumes no fixed number for
  // room objects.
  ASSERT_NE(late.client.FindObject(bot->viewIds[0]), nullptr);
  EXPECT_EQ(late.client.FindObject(bot->viewIds[0])->templateName, "Bot");
  EXPECT_NE(late.client.FindObject(2001), nullptr);
}

TEST_F(ThreeInRoom, LeavingPlayersObjectsGoRoomObjectsStay) {
  ASSERT_TRUE(a.client.Instantiate("Character", {}, {}));
  std::optional<NetObject> bot = a.client.Instantiate("Bot", {}, {}, 0, {}, true);
  std::optional<NetObject> bChar = b.client.Instantiate("Character", {}, {});
  w.Step(3);
  a.client.LeaveRoom();
  w.Step(3);
  for (TestClient* t : {&b, &c}) {
    // Exactly one entry: a's own character goes, and the bot that a also created must not be
    // reported.
    EXPECT_EQ(t->events.destroyed, std::vector<std::int32_t>{1001});
    EXPECT_EQ(t->client.FindObject(1001), nullptr);
    EXPECT_NE(t->client.FindObject(bot->viewIds[0]), nullptr) << "bots belong to the room";
  }
  TestClient& late = w.AddClient();
  w.ConnectAndJoin(late, "ul", "room");
  // The bot and b's character remain. The newcomer learns of objects from the server, so this
  // checks the server's cache and not just the clients that saw the leave.
  EXPECT_EQ(late.client.objects().size(), 2u) << "the cache lost the leaver's object";

  // Destruction: the owner or the master client only.
  EXPECT_FALSE(c.client.Destroy(bChar->viewIds[0]));
  EXPECT_TRUE(b.client.Destroy(bot->viewIds[0])) << "b is master now";
  w.Step(3);
  EXPECT_EQ(c.client.FindObject(bot->viewIds[0]), nullptr);
  EXPECT_EQ(c.events.destroyed.back(), bot->viewIds[0]);
}

TEST_F(ThreeInRoom, ServerRefusesCreationAndDestructionOutsideTheRules) {
  // A hand-made request that the client core would not send.
  auto raw = [&](Message m) {
    std::vector<std::uint8_t> bytes = m.Encode();
    c.transport.Send(1, bytes, Channel::Reliable);
  };
  std::optional<NetObject> bChar = b.client.Instantiate("Character", {}, {});
  w.Step(2);
  raw(Message::Request(OpCode::Destroy).With(ParamKey::ViewId, bChar->viewIds[0]));
  // 3001 lies in c's own range, so the ids are in order and the refusal is about the owner: 0
  // means a room object, which c as an ordinary member may not create.
  raw(Message::Request(OpCode::Instantiate)
          .With(ParamKey::Template, "Bot")
          .With(ParamKey::ViewIds, Int32Array{3001})
          .With(ParamKey::Owner, std::int32_t{0}));
  // Uses the id of b's existing object. This counts as a bad parameter, not as a missing
  // permission.
  raw(Message::Request(OpCode::Instantiate)
          .With(ParamKey::Template, "Copy")
          .With(ParamKey::ViewIds, Int32Array{bChar->viewIds[0]}));
  w.Step(3);
  EXPECT_EQ(std::count(c.events.log.begin(), c.events.log.end(), "OperationFailed:Destroy:NotPermitted"), 1);
  EXPECT_TRUE(c.events.Saw("OperationFailed:Instantiate:NotPermitted"));
  EXPECT_TRUE(c.events.Saw("OperationFailed:Instantiate:InvalidParameters"));
  EXPECT_NE(a.client.FindObject(bChar->viewIds[0]), nullptr);
  // Only b's real character was announced; a refused request must not reach the other clients.
  EXPECT_EQ(a.events.created.size(), 1u);
}

TEST_F(ThreeInRoom, ServerGuardsViewIdsSettingsAndNicknames) {
  // c (actor 3) speaks raw requests that the client core would never send.
  auto raw = [&](Message m) {
    std::vector<std::uint8_t> bytes = m.Encode();
    c.transport.Send(1, bytes, Channel::Reliable);
  };
  Int32Array tooMany;
  // Builds one id more than allowed, starting at 3001 in c's own range, so that the number of ids
  // is what gets it refused.
  for (std::int32_t k = 1; k <= static_cast<std::int32_t>(kMaxViewsPerObject) + 1; ++k) tooMany.push_back(3000 + k);
  struct Case {
    Int32Array ids;
    const char* why;
  };
  // Each entry breaks one rule, so that each check in the server is needed to pass the test. 3005
  // twice, for instance, is in the right range and fails because of the repetition.
  const std::vector<Case> refused = {
      {Int32Array{999}, "a scene view's id (the match manager's)"},
      {Int32Array{1001}, "an id of actor 1's range"},
      {Int32Array{3005, 3005}, "the same id twice"},
      {tooMany, "more views than one object may have"},
  };
  for (const Case& c2 : refused) {
    raw(Message::Request(OpCode::Instantiate).With(ParamKey::Template, "Bomb").With(ParamKey::ViewIds, c2.ids));
  }
  // The master's scene, limit and the others' nicknames are not c's to change.
  raw(Message::Request(OpCode::SetProperties).With(ParamKey::Properties, Table{{"_sc", Value("Elsewhere")}}));
  // A nickname is its own player's to write, even for the master client.
  std::vector<std::uint8_t> rename = Message::Request(OpCode::SetProperties)
                                         .With(ParamKey::ActorNr, std::int32_t{3})
                                         .With(ParamKey::Nickname, std::string("Mallory"))
                                         .Encode();
  // Sent over a's transport and therefore as the master. The master may set another player's team,
  // but a nickname stays with its player.
  a.transport.Send(1, rename, Channel::Reliable);
  w.Step(3);
  EXPECT_NE(b.client.room()->players.at(3).nickname, "Mallory");
  // Counts instead of using Saw: four cases must give four refusals, so one wrongly accepted
  // request is noticed.
  EXPECT_EQ(std::count(c.events.log.begin(), c.events.log.end(), "OperationFailed:Instantiate:InvalidParameters"),
            static_cast<std::ptrdiff_t>(refused.size()));
  EXPECT_TRUE(c.events.Saw("OperationFailed:SetProperties:NotPermitted"));
  EXPECT_EQ(a.events.created.size(), 0u);
  EXPECT_TRUE(a.client.roomScene().empty());

  // A refused update of the master changes nothing, its player limit included.
  Table keys;
  // 300 keys are more than the server takes in. The limit of 7 travels in the same message, and
  // would be applied if the server stored one part before checking the other.
  for (int i = 0; i < 300; ++i) keys.Set("key" + std::to_string(i), Value(i));
  std::int32_t limitBefore = a.client.room()->maxPlayers;
  std::vector<std::uint8_t> bytes = Message::Request(OpCode::SetProperties)
                                        .With(ParamKey::MaxPlayers, std::int32_t{7})
                                        .With(ParamKey::Properties, keys)
                                        .Encode();
  a.transport.Send(1, bytes, Channel::Reliable);
  w.Step(3);
  EXPECT_TRUE(a.events.Saw("OperationFailed:SetProperties:LimitReached"));
  // A newcomer gets its room state from the server, so its maxPlayers shows what the server really
  // holds, not what a's client believes.
  TestClient& late = w.AddClient();
  w.ConnectAndJoin(late, "ul", "room");
  EXPECT_EQ(late.client.room()->maxPlayers, limitBefore);
}

TEST_F(ThreeInRoom, PropertyChangesCarryOnlyTheChangedKeys) {
  a.client.SetRoomProperties(Table{{"x", Value(std::int32_t{1})}, {"y", Value(std::int32_t{2})}});
  w.Step(3);
  // x is sent with the value it already has, so the event for this call carries y alone.
  a.client.SetRoomProperties(Table{{"x", Value(std::int32_t{1})}, {"y", Value(std::int32_t{3})}});
  // An empty Value deletes the key. The event passes it on as x with an empty Value, so receivers
  // can tell a deletion from a key that was not touched.
  a.client.SetRoomProperties(Table{{"x", Value()}});
  a.client.SetRoomProperties(Table{{"y", Value(std::int32_t{3})}});  // no change, no event
  w.Step(3);
  // Four calls follow the first one's pattern of one event per real change: x and y set, y to 3, x
  // removed, and nothing for the repeated y.
  ASSERT_EQ(c.events.roomChanges.size(), 3u);
  EXPECT_EQ(c.events.roomChanges[1], (Table{{"y", Value(std::int32_t{3})}}));
  EXPECT_EQ(c.events.roomChanges[2], (Table{{"x", Value()}}));
  EXPECT_FALSE(c.client.room()->properties.Contains("x"));
  EXPECT_EQ(a.events.roomChanges.size(), 3u) << "the writer hears its own change too";
}

TEST_F(ThreeInRoom, PlayerPropertiesNicknamesAndTeams) {
  b.client.SetPlayerProperties(2, Table{{"St", Value(std::uint8_t{1})}});
  b.client.SetNickname("Bobby");
  w.Step(3);
  EXPECT_EQ(*c.client.FindPlayer(2)->properties.Find("St"), Value(std::uint8_t{1}));
  EXPECT_EQ(c.client.FindPlayer(2)->nickname, "Bobby");
  ASSERT_FALSE(c.events.playerChanges.empty());
  EXPECT_EQ(c.events.playerChanges[0].first, 2);

  // Another player's properties: the master client only.
  c.client.SetPlayerProperties(2, Table{{"St", Value(std::uint8_t{0})}});
  w.Step(3);
  EXPECT_TRUE(c.events.Saw("OperationFailed:SetProperties:NotPermitted"));
  EXPECT_EQ(*a.client.FindPlayer(2)->properties.Find("St"), Value(std::uint8_t{1}));

  // Team extension.
  EXPECT_EQ(b.client.TeamOf(2), 0);
  EXPECT_FALSE(b.client.SwitchTeam(2)) << "switching needs a team";
  EXPECT_TRUE(b.client.JoinTeam(1));
  w.Step(3);
  EXPECT_EQ(c.client.TeamOf(2), 1);
  EXPECT_FALSE(b.client.JoinTeam(2)) << "joining needs no team";
  EXPECT_TRUE(b.client.SwitchTeam(2));
  w.Step(3);
  EXPECT_EQ(a.client.TeamOf(2), 2);
  EXPECT_TRUE(a.client.JoinOrSwitchTeam(3, 1)) << "the master assigns teams";
  w.Step(3);
  EXPECT_EQ(b.client.TeamOf(3), 1);
  EXPECT_TRUE(b.client.LeaveTeam());
  w.Step(3);
  EXPECT_EQ(c.client.TeamOf(2), 0);
  // Leaving removes the key instead of storing 0, and TeamOf gives 0 for the missing key.
  EXPECT_FALSE(c.client.FindPlayer(2)->properties.Contains(PropertyKeys::Team));
}

TEST_F(ThreeInRoom, TransformsGoUnreliablyToTheOthers) {
  b.client.SendTransforms({TransformUpdate{2001, WireVec3{1, 2, 3}, WireQuat{0, 1, 0, 0}},
                           TransformUpdate{2002, WireVec3{4, 5, 6}, WireQuat{}}});
  w.Step(3);
  EXPECT_TRUE(b.events.transforms.empty());
  // Both updates were sent in one call and arrive in one callback: one entry in transforms, with
  // two updates inside and the sender's actor number in first.
  ASSERT_EQ(a.events.transforms.size(), 1u);
  EXPECT_EQ(a.events.transforms[0].first, 2);
  ASSERT_EQ(a.events.transforms[0].second.size(), 2u);
  EXPECT_EQ(a.events.transforms[0].second[1].position, (WireVec3{4, 5, 6}));
  EXPECT_EQ(c.events.transforms.size(), 1u);
}

TEST_F(ThreeInRoom, SceneLoadIsARoomPropertyOfTheMaster) {
  // Refused by b's own client, since only the master may choose the scene.
  EXPECT_FALSE(b.client.LoadSceneForAll("Arena"));
  EXPECT_TRUE(a.client.LoadSceneForAll("Arena"));
  w.Step(3);
  EXPECT_EQ(c.client.roomScene(), "Arena");
  TestClient& late = w.AddClient();
  w.ConnectAndJoin(late, "ul", "room");
  // The scene is kept with the room's properties, so a player who joins after the call still
  // learns it.
  EXPECT_EQ(late.client.roomScene(), "Arena");
}

TEST_F(ThreeInRoom, PausedQueueHoldsMessagesInOrder) {
  c.client.setIsMessageQueueRunning(false);
  a.client.SendRpc(999, "One", {}, RpcTarget::Others);
  a.client.SendRpc(999, "Two", {}, RpcTarget::Others);
  w.Step(3);
  EXPECT_TRUE(c.events.rpcs.empty());
  // b shows that the server passed both calls on; c's empty list is therefore due to the pause and
  // not to slow delivery.
  EXPECT_EQ(b.events.rpcs.size(), 2u);
  c.client.setIsMessageQueueRunning(true);
  // One frame is enough: the calls already wait on c's side, and Service is the first thing to run
  // in the frame.
  w.Step(1);
  ASSERT_EQ(c.events.rpcs.size(), 2u);
  EXPECT_EQ(c.events.rpcs[0].method, "One");
}

TEST_F(ThreeInRoom, QueuePausedByACallbackKeepsTheRestOfTheBatch) {
  // A handler that pauses the queue (as a scene load does) must not lose what came after.
  struct Pauser : ClientListener {
    RealtimeClient* client = nullptr;
    std::vector<std::string> seen;
    void OnRpc(const RpcCall& call) override {
      seen.push_back(call.method);
      if (call.method == "LoadNow") client->setIsMessageQueueRunning(false);
    }
  } pauser;
  pauser.client = &c.client;
  c.client.AddListener(&pauser);
  // All three are sent in the same frame, so c handles them in one Service. The pause comes from
  // inside the first callback and must stop the other two in the middle of that batch.
  a.client.SendRpc(999, "LoadNow", {}, RpcTarget::Others);
  a.client.SendRpc(999, "After1", {}, RpcTarget::Others);
  a.client.SendRpc(999, "After2", {}, RpcTarget::Others);
  w.Step(3);
  EXPECT_EQ(pauser.seen, (std::vector<std::string>{"LoadNow"}));
  c.client.setIsMessageQueueRunning(true);
  w.Step(1);
  // pauser is a local object that dies before the fixture's client does, so it has to be taken off
  // the listener list first.
  c.client.RemoveListener(&pauser);
  EXPECT_EQ(pauser.seen, (std::vector<std::string>{"LoadNow", "After1", "After2"}));
}

TEST_F(ThreeInRoom, CustomEventsNameTheirSender) {
  c.client.RaiseEvent(7, Value("hi"), ReceiverGroup::MasterClient);
  w.Step(3);
  struct EventLog : ClientListener {
    std::vector<std::pair<std::uint8_t, std::int32_t>> got;
    void OnEvent(std::uint8_t code, const Value&, std::int32_t sender) override { got.emplace_back(code, sender); }
  } log;
  // Added after event 7 has been delivered, so the log expects event 8 alone, raised by actor 3.
  a.client.AddListener(&log);
  c.client.RaiseEvent(8, Value(), ReceiverGroup::All);
  w.Step(3);
  // The listener lives on this function's stack while the client outlives it, so it must be
  // removed before the end.
  a.client.RemoveListener(&log);
  EXPECT_EQ(log.got, (std::vector<std::pair<std::uint8_t, std::int32_t>>{{8, 3}}));
}

}  // namespace
}  // namespace gb::test

namespace gb::test {
namespace {

TEST(LobbyScenario, LongRoomListsArriveInChunks) {
  ServerConfig config;
  // With 5 rooms and 2 per chunk the list comes as 2 + 2 + 1, the three "RoomList" lines expected
  // below.
  config.roomListChunk = 2;
  RealtimeWorld w(config);
  // Each room gets its own client, which stays inside, because a room disappears when its last
  // player leaves.
  for (int i = 0; i < 5; ++i) w.ConnectAndCreate(w.AddClient(), "u" + std::to_string(i), "room" + std::to_string(i));
  TestClient& browser = w.AddClient();
  w.Connect(browser, "b");
  browser.client.JoinLobby();
  w.Step(2);
  // The client merges the chunks. The recorder's lastRoomList would hold just the final one, so
  // the total has to be read here.
  EXPECT_EQ(browser.client.roomList().size(), 5u);
  EXPECT_EQ(std::count(browser.events.log.begin(), browser.events.log.end(), "RoomList"), 3);
  EXPECT_FALSE(browser.client.JoinLobby()) << "already in the lobby";
}

}  // namespace
}  // namespace gb::test
