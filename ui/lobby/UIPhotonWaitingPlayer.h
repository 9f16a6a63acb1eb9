#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/net/RealtimeApi.h"
#include "platform/ui/Text.h"

namespace gb {

class UIPhotonWaitingRoom;

// One player of the waiting room: nickname, ready state, a host mark and the objects shown on
// the local player's own row.
class UIPhotonWaitingPlayer : public Component {
 public:
  Ref<Text> textPlayerName;
  Ref<Text> textPlayerState;
  std::string playerStateReady = "Ready";
  std::string playerStateNotReady = "Not Ready";
  std::vector<Ref<GameObject>> hostObjects;
  std::vector<Ref<GameObject>> owningObjects;

  UIPhotonWaitingRoom* Room() const { return _room.get(); }
  const Player& Data() const { return _data; }
  void SetData(UIPhotonWaitingRoom* room, const Player& data);

 private:
  Ref<UIPhotonWaitingRoom> _room;
  Player _data;
};

}  // namespace gb
