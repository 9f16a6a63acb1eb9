#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkView.h"

namespace gb {

class GameObject;
class WorldLabel;

// The chat part of a player-owned networked object: sends short text messages and emoticon
// numbers to every client of the room, this one included, and shows them over the object — the
// text in a bubble, the emoticon as one of the `emoticons` objects — each for its own duration.
//
// Received chat calls are applied only when they came from the owner of this object; a line
// longer than `maxMessageLength` characters is cut to that length before it is sent and again
// when it is received.
class ChatterEntity : public Component {
 public:
  static constexpr int kDefaultMaxMessageLength = 200;

  // The chatter on the local player's own object; null when there is none.
  static ChatterEntity* Local();

  float chatBubbleVisibleDuration = 2;
  Ref<GameObject> chatBubbleRoot;
  Ref<WorldLabel> chatBubbleText;
  float emoticonVisibleDuration = 2;
  std::vector<Ref<GameObject>> emoticons;
  float lastShowChatBubbleTime = 0;
  float lastShowEmoticonTime = 0;
  Ref<GameObject> lastShowEmoticon;
  // Longest chat line, in characters (UTF-8 code points).
  int maxMessageLength = kDefaultMaxMessageLength;

  void CmdSendChat(const std::string& message);
  void CmdSendEmoticon(std::int32_t id);
  void RpcShowChat(std::string message, const RpcInfo& info);
  void RpcShowEmoticon(std::int32_t id, const RpcInfo& info);

  // The first `maxCharacters` characters of a UTF-8 line (all of it when shorter).
  static std::string CutMessage(const std::string& message, int maxCharacters);

  // The emoticon faces of a player's character, by number.
  static const std::vector<std::string>& DefaultEmoticons();

  // Adds a chatter to `root` with its drawing: a bubble label `height` over the object and one
  // label per emoticon text, a little above the bubble. `root` needs a NetworkView.
  static ChatterEntity* AddTo(GameObject& root, float height, const std::vector<std::string>& emoticonTexts);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool FromOwner(const RpcInfo& info) const;
  Ref<NetworkView> _view;
};

}  // namespace gb
