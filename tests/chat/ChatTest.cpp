/*
 * Runs two networked players in one arena and checks how chat lines and emoticons travel from one
 * player's chatter to the copies on both peers. Sending goes through the local chatter, the arena
 * is stepped so that the calls arrive, and the helpers then read what a given peer displays. The
 * later fixture puts the chat entry UI on top and drives it with injected keys, text and clicks.
 * Code that touches a peer's objects first enters that peer's scope, since both peers live in the
 * same process.
 */
#include <gtest/gtest.h>

#include <string>

#include "arena/CharacterEntity.h"
#include "net/ChatterEntity.h"
#include "net/replication/PhotonViewExt.h"
#include "platform/engine/GameObject.h"
#include "platform/input/PhysicalInput.h"
#include "platform/render/WorldLabel.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAutomation.h"
#include "tests/arena/ArenaScenario.h"
#include "ui/game/UIChat.h"
#include "ui/game/UiFactory.h"

namespace gb::test {
namespace {

// Two players with their characters; each character carries its owner's chatter.
class ChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = &arena.AddPlayer("a");
    b = &arena.AddPlayer("b");
    aId = arena.SpawnCharacter(*a, "Scout", "Helmet", "Pellet");
    bId = arena.SpawnCharacter(*b, "Scout", "Helmet", "Pellet");
    arena.WaitUntilReady(aId);
    arena.WaitUntilReady(bId);
  }

  // The view id is the same on both peers, but the result is the given peer's own copy of the
  // character's chatter. Callers hold that peer's scope, and the character must already exist
  // there.
  ChatterEntity* Chatter(ArenaPeer& peer, std::int32_t viewId) {
    return peer.Character(viewId)->GetComponent<ChatterEntity>();
  }
  // The bubble text of a's chatter as `peer` shows it; empty when the bubble is hidden.
  std::string Bubble(ArenaPeer& peer) {
    auto s = peer.Scope();
    ChatterEntity* c = Chatter(peer, aId);
    return c->chatBubbleRoot->activeSelf() ? c->chatBubbleText->text : "";
  }
  // The emoticon number of a's chatter that `peer` shows; -1 when none.
  int Emoticon(ArenaPeer& peer) {
    auto s = peer.Scope();
    ChatterEntity* c = Chatter(peer, aId);
    int shown = -1;
    // The scan goes on after a hit so that a second visible emoticon is reported instead of being
    // overlooked.
    for (std::size_t i = 0; i < c->emoticons.size(); ++i)
      if (c->emoticons[i]->activeSelf()) {
        EXPECT_EQ(shown, -1) << "one emoticon at a time";
        shown = static_cast<int>(i);
      }
    return shown;
  }
  void Send(const std::string& message) {
    auto s = a->Scope();
    // A failed assertion in a helper leaves only the helper: the message is not sent, but the
    // calling test carries on.
    ASSERT_EQ(ChatterEntity::Local(), Chatter(*a, aId));
    ChatterEntity::Local()->CmdSendChat(message);
  }
  void SendEmoticon(int id) {
    auto s = a->Scope();
    ChatterEntity::Local()->CmdSendEmoticon(id);
  }

  ArenaScenario arena;
  ArenaPeer* a = nullptr;
  ArenaPeer* b = nullptr;
  std::int32_t aId = 0;
  std::int32_t bId = 0;
};

TEST_F(ChatTest, EachPlayersChatterIsLocalOnlyOnItsOwnersPeer) {
  auto sa = a->Scope();
  EXPECT_EQ(ChatterEntity::Local(), Chatter(*a, aId));
  // The inner scope takes over from a's, so the same static call now answers for b.
  auto sb = b->Scope();
  EXPECT_EQ(ChatterEntity::Local(), Chatter(*b, bId));
}

TEST_F(ChatTest, MessageShowsOnEveryClientForItsDurationAndASecondOneRestartsIt) {
  Send("hello");
  arena.Step(3);
  EXPECT_EQ(Bubble(*a), "hello");
  EXPECT_EQ(Bubble(*b), "hello");
  arena.StepSeconds(1.5f);
  EXPECT_EQ(Bubble(*b), "hello");
  Send("again");
  arena.StepSeconds(1.2f);  // 2.7 s after the first message
  EXPECT_EQ(Bubble(*a), "again");
  EXPECT_EQ(Bubble(*b), "again");
  // This is 2.2 s after the second message, and the bubble is gone. At 2.7 s after the first it
  // was still up, which is only possible if the second message restarted the time.
  arena.StepSeconds(1.0f);
  EXPECT_EQ(Bubble(*a), "");
  EXPECT_EQ(Bubble(*b), "");
}

TEST_F(ChatTest, EmoticonsReplaceEachOtherIgnoreBadNumbersAndExpireOnTheirOwn) {
  SendEmoticon(0);
  arena.Step(3);
  EXPECT_EQ(Emoticon(*a), 0);
  EXPECT_EQ(Emoticon(*b), 0);
  SendEmoticon(1);
  arena.Step(3);
  EXPECT_EQ(Emoticon(*b), 1);
  const int count = static_cast<int>(ChatterEntity::DefaultEmoticons().size());
  SendEmoticon(-1);
  // The count is the first number past the end of the list, as -1 is the first below it. Neither
  // may replace or hide emoticon 1.
  SendEmoticon(count);
  arena.Step(3);
  EXPECT_EQ(Emoticon(*a), 1);
  EXPECT_EQ(Emoticon(*b), 1);
  EXPECT_EQ(Bubble(*b), "") << "an emoticon shows no bubble";
  arena.StepSeconds(2.1f);
  EXPECT_EQ(Emoticon(*a), -1);
  EXPECT_EQ(Emoticon(*b), -1);
}

TEST_F(ChatTest, ChatOnSomeoneElsesObjectIsDroppedEverywhere) {
  {
    auto s = b->Scope();
    ChatterEntity* forged = Chatter(*b, aId);  // b's copy of a's chatter
    // Calls the RPCs directly on the view, bypassing the Cmd methods, because b does not own this
    // object.
    PhotonViewExt::AllRPC(forged->GetComponent<NetworkView>(), &ChatterEntity::RpcShowChat, std::string("I am a"));
    PhotonViewExt::AllRPC(forged->GetComponent<NetworkView>(), &ChatterEntity::RpcShowEmoticon, std::int32_t{0});
  }
  arena.Step(5);
  for (ArenaPeer* p : {a, b}) {
    SCOPED_TRACE(p->nickname);
    EXPECT_EQ(Bubble(*p), "");
    EXPECT_EQ(Emoticon(*p), -1);
  }
  // Two calls were sent, one chat line and one emoticon, and a must log a refusal for each.
  EXPECT_GE(a->LogLines("only the owner of the object chats on it"), 2);
}

TEST_F(ChatTest, LongLinesAreCutWhenSentAndWhenReceived) {
  const std::string longLine(250, 'x');
  Send(longLine);
  arena.Step(3);
  EXPECT_EQ(Bubble(*b), std::string(200, 'x'));
  {
    // A client that skips the cut when sending is cut by every receiver.
    auto s = a->Scope();
    // A different letter from the first message, so that a bubble left over from it cannot satisfy
    // the checks below.
    PhotonViewExt::AllRPC(Chatter(*a, aId)->GetComponent<NetworkView>(), &ChatterEntity::RpcShowChat,
                          std::string(300, 'y'));
  }
  arena.Step(3);
  EXPECT_EQ(Bubble(*a), std::string(200, 'y'));
  EXPECT_EQ(Bubble(*b), std::string(200, 'y'));
}

// The limit counts characters, not bytes. In the second case a limit of 2 keeps "h" and the
// two-byte "é", three bytes in all; cutting at two bytes would split the "é" and leave invalid
// UTF-8.
TEST(ChatterEntityCutTest, CutsWholeCharacters) {
  struct Case {
    std::string message;
    int max;
    std::string cut;
  };
  for (const Case& c : {Case{"hello", 3, "hel"}, Case{"h\xC3\xA9llo", 2, "h\xC3\xA9"}, Case{"abc", 5, "abc"},
                        Case{"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"}, Case{"abc", 0, ""}, Case{"", 4, ""}}) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ChatterEntity::CutMessage(c.message, c.max), c.cut);
  }
}

// The chat entry on a's peer: the Return key opens the field and sends what was typed.
class UIChatTest : public ChatTest {
 protected:
  void SetUp() override {
    // Must come first: the peer a is null until the base fixture has added the players.
    ChatTest::SetUp();
    auto s = a->Scope();
    chat = UIChat::Build(UiFactory::Canvas("ChatCanvas"));
    field = chat->enterChatField.get();
  }
  // Press and release get a step each. Without the release, the next call would inject a press of
  // a key that is already down.
  void PressReturn() {
    {
      auto s = a->Scope();
      PhysicalInput::Current().InjectKey(KeyCode::Return, true);
    }
    arena.Step();
    {
      auto s = a->Scope();
      PhysicalInput::Current().InjectKey(KeyCode::Return, false);
    }
    arena.Step();
  }
  void Type(const std::string& text) {
    {
      auto s = a->Scope();
      PhysicalInput::Current().InjectText(text);
    }
    arena.Step();
  }
  // Counts as open only when the flag and the root object agree, so a field shown without its flag
  // is reported as closed.
  bool Open() {
    auto s = a->Scope();
    return chat->enterChatFieldVisible && chat->enterChatRoot->activeSelf();
  }

  InputField* field = nullptr;
  UIChat* chat = nullptr;
};

TEST_F(UIChatTest, ReturnOpensTheFieldThenSendsTheTrimmedText) {
  EXPECT_FALSE(Open()) << "closed at creation";
  PressReturn();
  EXPECT_TRUE(Open());
  {
    auto s = a->Scope();
    EXPECT_TRUE(field->isFocused());
  }
  // The outer spaces are dropped on sending, while the one between the words stays.
  Type("  hi there  ");
  PressReturn();
  arena.Step(3);
  EXPECT_FALSE(Open());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(Bubble(*a), "hi there");
  EXPECT_EQ(Bubble(*b), "hi there");
}

TEST_F(UIChatTest, OnlySpacesAreNotSentAndTheFieldStaysOpen) {
  PressReturn();
  Type("   ");
  {
    auto s = a->Scope();
    // Calls the send method directly, so the check does not depend on how the Return key is
    // handled.
    chat->SendChatMessage();
  }
  arena.Step(3);
  EXPECT_TRUE(Open());
  EXPECT_EQ(Bubble(*b), "");
}

TEST_F(UIChatTest, EmoticonButtonsSendThroughTheLocalChatter) {
  {
    auto s = a->Scope();
    // The object is looked up by name in a's scope; its number 2 is the emoticon expected on b.
    ASSERT_TRUE(UiAutomation::Click(GameObject::Find("Emoticon2")).ok());
  }
  arena.Step(3);
  EXPECT_EQ(Emoticon(*b), 2);
}

}  // namespace
}  // namespace gb::test
