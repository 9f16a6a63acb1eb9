/*
 * Compares each listed object's own active flag with the network client's offline flag and calls
 * SetActive only on a mismatch; null references are skipped.
 */
#include "net/replication/PhotonOnlineObjectActivator.h"

#include "platform/engine/GameObject.h"
#include "platform/net/NetworkClient.h"

namespace gb {

void PhotonOnlineObjectActivator::Update() {
  bool offline = NetworkClient::Instance().offlineMode();
  for (const Ref<GameObject>& o : onlineObjects)
    if (GameObject* go = o.get(); go && go->activeSelf() == offline) go->SetActive(!offline);
  for (const Ref<GameObject>& o : offlineObjects)
    if (GameObject* go = o.get(); go && go->activeSelf() != offline) go->SetActive(offline);
}

}  // namespace gb
