/*
 * Looks the typed name up in the manager's room list first: a listed room with a password is
 * diverted to the dialog, while a name that is not listed still goes to JoinRoom.
 */
#include "ui/lobby/UIPhotonJoinRoom.h"

#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "ui/lobby/UIPhotonNetworking.h"

namespace gb {

void UIPhotonJoinRoom::OnClickJoin() {
  auto* manager = SimplePhotonNetworkManager::Singleton();
  if (!manager || !roomNameField) return;
  const std::string& name = roomNameField->text();
  auto& rooms = SimplePhotonNetworkManager::Rooms();
  if (auto it = rooms.find(name); it != rooms.end() && it->second.hasPassword) {
    UIPhotonNetworking* browser = uiPhotonNetworking ? uiPhotonNetworking.get() : UIPhotonNetworking::FindInScene();
    // The return below also covers a missing browser, so a room listed as protected is not joined
    // directly.
    if (browser) browser->ShowEnterPasswordDialog(it->second);
    return;
  }
  manager->JoinRoom(name);
}

}  // namespace gb
