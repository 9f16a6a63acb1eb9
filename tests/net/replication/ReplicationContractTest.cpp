/*
 * Checks what peers may rely on in replicated room state: a late joiner sees the published values
 * with their declared types, the lobby shows just the lobby keys and not the password itself, and
 * scene objects follow the offline mode. The first two tests run a host and a second client
 * against a simulated server and must step the world between publishing and reading. The last one
 * needs a single runtime and no room, since the activator reacts to the client's mode as frames
 * pass.
 */
#include <gtest/gtest.h>

#include "net/replication/PhotonOnlineObjectActivator.h"
#include "net/replication/ReplicationKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tests/platform/net/NetScenario.h"

namespace gb::test {
namespace {

using K = ReplicationKeys;

TEST(ReplicationContract, JoinerOfAPlayingRoomReadsRuleValuesAtOnceWithTheirTypes) {
  NetScenario world;
  Peer& master = world.AddPeer("Master");
  Peer& joiner = world.AddPeer("Joiner");
  world.Connect(master, "m");
  world.CreateRoom(master, "room");
  // The values are built with explicit types because the type is part of the contract: the state
  // is a one-byte number, the scores are 32-bit and the countdown is a float.
  const Table published{{K::CUSTOM_ROOM_STATE, Value(std::uint8_t{1})},
                        {K::MatchTimeCountdownKey, Value(95.5f)},
                        {K::MatchKillKey, Value(std::int32_t{20})},
                        {K::TeamScoreAKey, Value(std::int32_t{4})},
                        {K::TeamKillBKey, Value(std::int32_t{6})},
                        {K::IsMatchEndedKey, Value(false)}};
  {
    auto s = master.Scope();
    master.net().SetRoomProperties(published);
  }
  // The properties must have reached the server before the joiner enters, or it could get them as
  // a later update.
  world.Step(3);
  Table seen;
  // The copy is taken inside the callback, so it holds what is known at the very moment of
  // joining; reading the room afterwards would also accept values that arrive late.
  joiner.events.onJoinedRoom = [&] { seen = joiner.net().room()->properties; };
  world.Connect(joiner, "j");
  world.JoinRoom(joiner, "room");
  for (const TableEntry& e : published) {
    SCOPED_TRACE(e.key);
    const Value* v = seen.Find(e.key);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, e.value);
    // Equality compares with what was published; this compares with the type declared for the key.
    EXPECT_TRUE(K::HasRoomKeyType(e.key, *v));
  }
}

TEST(ReplicationContract, LobbyShowsTheRoomFromLobbyKeysAloneAndHidesThePassword) {
  NetScenario world;
  Peer& host = world.AddPeer("Host");
  Peer& browser = world.AddPeer("Browser");
  world.Connect(host, "h");
  RoomOptions o;
  // The lobby list comes from the declared key table, so a key newly marked for the lobby changes
  // the count checked below.
  for (const K::KeyInfo& k : K::RoomKeys())
    if (k.lobby) o.lobbyKeys.push_back(k.key);
  ASSERT_EQ(o.lobbyKeys.size(), 12u);
  // The password goes in its own option and not among the custom properties, yet it appears under
  // its key in the lobby.
  o.password = "secret";
  o.customProperties = Table{{K::CUSTOM_ROOM_ROOM_NAME, Value("Arena of Bo")},
                             {K::CUSTOM_ROOM_PLAYER_ID, Value("h")},
                             {K::CUSTOM_ROOM_PLAYER_NAME, Value("Host")},
                             {K::CUSTOM_ROOM_SCENE_NAME, Value("Map01")},
                             {K::CUSTOM_ROOM_MATCH_MAKE, Value(false)},
                             {K::CUSTOM_ROOM_STATE, Value(std::uint8_t{0})},
                             {K::CUSTOM_ROOM_GAME_RULE, Value("DeathMatch")},
                             {K::CUSTOM_ROOM_GAME_RULE_BOT_COUNT, Value(std::int32_t{3})},
                             {K::CUSTOM_ROOM_GAME_RULE_MATCH_TIME, Value(std::int32_t{300})},
                             {K::CUSTOM_ROOM_GAME_RULE_MATCH_KILL, Value(std::int32_t{25})},
                             {K::CUSTOM_ROOM_GAME_RULE_MATCH_SCORE, Value(std::int32_t{0})},
                             {K::MatchTimeCountdownKey, Value(300.0f)}};
  world.CreateRoom(host, "r1", o);
  world.Connect(browser, "b");
  {
    auto s = browser.Scope();
    browser.net().JoinLobby();
  }
  // The room list arrives some steps after joining the lobby. The scope is opened anew for each
  // check so that it is closed while the world steps.
  ASSERT_TRUE(world.StepUntil([&] { auto s = browser.Scope(); return browser.net().roomList().size() == 1; }));
  auto s = browser.Scope();
  const Table props = browser.net().roomList().front().properties;
  // Twelve custom properties were set, but the countdown is no lobby key, which leaves 11; the
  // password entry makes it 12 again.
  EXPECT_EQ(props.size(), 12u);
  EXPECT_FALSE(props.Contains(K::MatchTimeCountdownKey));
  EXPECT_EQ(*props.Find(K::CUSTOM_ROOM_ROOM_NAME), Value("Arena of Bo"));
  EXPECT_EQ(*props.Find(K::CUSTOM_ROOM_GAME_RULE_MATCH_TIME), Value(std::int32_t{300}));
  // The server keeps the password; the lobby only learns that there is one.
  EXPECT_EQ(*props.Find(K::CUSTOM_ROOM_ROOM_PASSWORD), Value(true));
  // The key's declared type is the one the server publishes.
  EXPECT_TRUE(K::HasRoomKeyType(K::CUSTOM_ROOM_ROOM_PASSWORD, *props.Find(K::CUSTOM_ROOM_ROOM_PASSWORD)));
  // Reserved keys that are not declared as room keys are skipped. Those that are must be reserved
  // for rooms and have the same type in both tables.
  for (const ReservedPropertyKey& reserved : ReservedPropertyKeys())
    if (std::optional<K::KeyInfo> declared = K::FindRoomKey(reserved.key)) {
      EXPECT_TRUE(reserved.onRoom) << reserved.key;
      EXPECT_EQ(declared->type, reserved.type) << reserved.key;
    }
}

TEST(ReplicationContract, OnlineAndOfflineObjectsFollowTheOfflineMode) {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  rt.log().setEcho(false);
  GameObject* onlineOnly = GameObject::Create("OnlineOnly");
  GameObject* offlineOnly = GameObject::Create("OfflineOnly");
  GameObject* switcher = GameObject::Create("Switcher");
  // The lists are filled in through the callback, as part of adding the component, so they are in
  // place before the first frame.
  switcher->AddComponentWith<PhotonOnlineObjectActivator>([&](PhotonOnlineObjectActivator& a) {
    a.onlineObjects = {onlineOnly};
    a.offlineObjects = {offlineOnly};
  });
  // Creating the activator is not relied on to switch anything; the states are checked after a
  // frame.
  rt.Frame(0.02f);
  EXPECT_TRUE(onlineOnly->activeSelf());
  EXPECT_FALSE(offlineOnly->activeSelf());
  ASSERT_TRUE(NetworkClient::Instance().setOfflineMode(true));
  rt.Frame(0.02f);
  EXPECT_FALSE(onlineOnly->activeSelf());
  EXPECT_TRUE(offlineOnly->activeSelf());
  // A destroyed entry is skipped.
  DestroyImmediate(offlineOnly);
  NetworkClient::Instance().setOfflineMode(false);
  // The activator's list still holds the pointer to the destroyed object, so these frames have to
  // pass over it and still switch the online one back on.
  rt.Frames(3, 0.02f);
  EXPECT_TRUE(onlineOnly->activeSelf());
}

}  // namespace
}  // namespace gb::test
