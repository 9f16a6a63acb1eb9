/*
 * Sends chat lines and emoticon numbers over the object's NetworkView and shows them above the
 * object for a limited time. The Cmd methods send; the Rpc methods check the sender through
 * FromOwner, change what is shown and stamp the time, and Update hides it again once its duration
 * has passed. AddTo builds the labels and hands them to the new chatter. The local player's
 * chatter sits in a slot of the current Runtime, filled in Start and emptied in OnDestroy.
 */
#include "net/ChatterEntity.h"

#include "net/replication/PhotonViewExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/WorldLabel.h"

namespace gb {
namespace {

struct LocalChatterSlot {
  Ref<ChatterEntity> local;
};

// Tolerates an empty reference and acts only on a change, so Update can call it every frame.
void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

ChatterEntity* ChatterEntity::Local() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->Slot<LocalChatterSlot>().local.get() : nullptr;
}

const std::vector<std::string>& ChatterEntity::DefaultEmoticons() {
  // When this list is given to AddTo, a face's position is the number sent for it, 5 for "GG", so
  // clients need the same order.
  static const std::vector<std::string> faces = {":)", ":(", ":D", ":O", "<3", "GG"};
  return faces;
}

std::string ChatterEntity::CutMessage(const std::string& message, int maxCharacters) {
  if (maxCharacters <= 0) return "";
  int characters = 0;
  // The counter moves only on bytes that start a character. For "aéb" with a limit of 2, the two
  // bytes of "é" count once, "b" finds the counter at 2, and the cut falls at byte 3, leaving "aé"
  // whole.
  for (std::size_t i = 0; i < message.size(); ++i) {
    // A byte that does not continue a code point starts the next character.
    if ((static_cast<unsigned char>(message[i]) & 0xC0) != 0x80 && characters++ == maxCharacters)
      return message.substr(0, i);
  }
  return message;
}

ChatterEntity* ChatterEntity::AddTo(GameObject& root, float height, const std::vector<std::string>& emoticonTexts) {
  GameObject* bubble = GameObject::Create("ChatBubble", root.transform());
  WorldLabel* text = bubble->AddComponentWith<WorldLabel>([&](WorldLabel& l) {
    l.offset = Vec3(0, height, 0);
    l.color = Vec4(1.0f, 0.95f, 0.6f, 1.0f);
  });
  std::vector<Ref<GameObject>> icons;
  for (const std::string& face : emoticonTexts) {
    GameObject* icon = GameObject::Create("Emoticon", root.transform());
    icon->AddComponentWith<WorldLabel>([&](WorldLabel& l) {
      l.text = face;
      // All icons share one spot half a unit above the bubble, which works because RpcShowEmoticon
      // hides the others before showing one.
      l.offset = Vec3(0, height + 0.5f, 0);
      l.fontSize = 28;
    });
    icons.emplace_back(icon);
  }
  return root.AddComponentWith<ChatterEntity>([&](ChatterEntity& c) {
    c.chatBubbleRoot.Reset(bubble);
    c.chatBubbleText.Reset(text);
    c.emoticons = icons;
  });
}

void ChatterEntity::Awake() {
  _view.Reset(GetComponent<NetworkView>());
  if (NetworkView* view = _view.get()) {
    view->RegisterRpc("RpcShowChat", this, &ChatterEntity::RpcShowChat);
    view->RegisterRpc("RpcShowEmoticon", this, &ChatterEntity::RpcShowEmoticon);
  } else {
    Log::Warning("[ChatterEntity] \"" + gameObject()->name() + "\" has no NetworkView; chat is off");
  }
  SetShown(chatBubbleRoot, false);
  for (const Ref<GameObject>& e : emoticons) SetShown(e, false);
  SetShown(lastShowEmoticon, false);
}

void ChatterEntity::Start() {
  NetworkView* view = _view.get();
  // Only a player's own object speaks for that player; room objects have no owner to chat.
  if (view && view->owner() && view->isMine()) Runtime::Current().Slot<LocalChatterSlot>().local.Reset(this);
}

void ChatterEntity::OnDestroy() {
  Runtime* rt = Runtime::CurrentOrNull();
  // The slot is cleared only if it still points here, so destroying an old chatter leaves a newer
  // one registered.
  if (rt && rt->Slot<LocalChatterSlot>().local.get() == this) rt->Slot<LocalChatterSlot>().local.Reset();
}

void ChatterEntity::CmdSendChat(const std::string& message) {
  PhotonViewExt::AllRPC(_view.get(), &ChatterEntity::RpcShowChat, CutMessage(message, maxMessageLength));
}

void ChatterEntity::CmdSendEmoticon(std::int32_t id) {
  PhotonViewExt::AllRPC(_view.get(), &ChatterEntity::RpcShowEmoticon, id);
}

bool ChatterEntity::FromOwner(const RpcInfo& info) const {
  const NetworkView* view = _view.get();
  // An object without an owner accepts no chat, and a sender number of 0 is refused outright.
  if (view && view->owner() && info.sender != 0 && info.sender == view->ownerActorNr()) return true;
  Log::Warning("[ChatterEntity] Dropped " + info.method + " on view " + std::to_string(info.viewId) + " from actor " +
               std::to_string(info.sender) + ": only the owner of the object chats on it");
  return false;
}

void ChatterEntity::RpcShowChat(std::string message, const RpcInfo& info) {
  if (!FromOwner(info)) return;
  // The receiver cuts by its own limit, whatever length the sender let through.
  if (WorldLabel* text = chatBubbleText.get()) text->text = CutMessage(message, maxMessageLength);
  SetShown(chatBubbleRoot, true);
  // A new line replaces the old text and restarts the time: lines at 10 s and 11 s with a duration
  // of 2 keep the bubble up until 13 s.
  lastShowChatBubbleTime = Time::realtimeSinceStartup();
}

void ChatterEntity::RpcShowEmoticon(std::int32_t id, const RpcInfo& info) {
  if (!FromOwner(info)) return;
  // An unknown number returns before anything is hidden, so an emoticon already showing keeps its
  // remaining time.
  if (id < 0 || static_cast<std::size_t>(id) >= emoticons.size()) return;
  for (const Ref<GameObject>& e : emoticons) SetShown(e, false);
  lastShowEmoticon = emoticons[static_cast<std::size_t>(id)];
  SetShown(lastShowEmoticon, true);
  lastShowEmoticonTime = Time::realtimeSinceStartup();
}

void ChatterEntity::Update() {
  const float now = Time::realtimeSinceStartup();
  // The bubble and the emoticon expire separately, and both use real time, so a changed game time
  // scale does not stretch them.
  if (now - lastShowChatBubbleTime >= chatBubbleVisibleDuration) SetShown(chatBubbleRoot, false);
  if (now - lastShowEmoticonTime >= emoticonVisibleDuration) SetShown(lastShowEmoticon, false);
}

}  // namespace gb
