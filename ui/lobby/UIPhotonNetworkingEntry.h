#pragma once

#include <string>

#include "net/NetworkDiscoveryData.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace gb {

class UIPhotonNetworking;

// One room of the lobby list: its title, creator, map, fill, state, rule and the rule's
// limits, and a lock for a room with a password. Joining goes straight in, or through the
// browser's password dialog for a protected room.
class UIPhotonNetworkingEntry : public Component {
 public:
  Ref<Text> textName;
  Ref<Text> textRoomName;
  Ref<Text> textPlayerName;
  Ref<Text> textSceneName;
  Ref<Text> textPlayerCount;
  Ref<Text> textRoomState;
  std::string roomStateWaiting = "Waiting";
  std::string roomStatePlaying = "Playing";
  Ref<Text> textGameRule;
  Ref<Text> textBotCount;
  Ref<Text> textMatchTime;
  Ref<Text> textMatchKill;
  Ref<Text> textMatchScore;
  Ref<GameObject> hasPasswordObject;
  // The browser whose password dialog takes protected rooms; the scene's browser when unset.
  Ref<UIPhotonNetworking> uiPhotonNetworking;

  const NetworkDiscoveryData& Data() const { return _data; }
  void SetData(const NetworkDiscoveryData& data);
  virtual void OnClickJoinButton();

 private:
  NetworkDiscoveryData _data;
};

}  // namespace gb
