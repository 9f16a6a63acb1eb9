/*
 * Ties an object to its network id and carries RPCs both ways. The id comes from setViewId for
 * scene views or from AssignNetwork for objects NetworkClient creates, and registration with
 * NetworkClient lasts until OnDestroy. Outgoing calls are checked in SendRpcValues before
 * NetworkClient sends them; incoming ones reach InvokeRpc, which finds the entry by name and runs
 * its stored invoker.
 */
#include "platform/net/NetworkView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/NetworkClient.h"

namespace gb {

const CustomTypeRegistry& NetworkView::Types() { return NetworkClient::Instance().customTypes(); }

void NetworkView::setViewId(std::int32_t id) {
  if (_networked) {
    Log::Warning("[NetworkView] The view id " + std::to_string(_viewId) +
                 " of a networked object belongs to the service and stays");
    return;
  }
  if (id == _viewId) return;
  NetworkClient* net = NetworkClient::InstanceOrNull();
  bool awake = awoken() && !destroyed();
  // Unregistering comes before _viewId changes, while the view still carries the id it was
  // registered under. A view that is not awake just stores the id, and Awake registers it.
  if (awake && net) net->UnregisterView(this);
  _viewId = id;
  if (awake) NetworkClient::Instance().RegisterView(this);
}

bool NetworkView::isMine() const {
  const NetworkClient& net = NetworkClient::Instance();
  if (!net.inRoom()) return false;
  // The owner counts only while it is still in the room: if _owner is 3 and actor 3 has left, the
  // master client takes control, as it does for owner 0.
  if (_owner != 0 && net.FindPlayer(_owner)) return _owner == net.localActorNr();
  return net.isMasterClient();
}

const Player* NetworkView::owner() const {
  if (_owner == 0) return nullptr;
  return NetworkClient::Instance().FindPlayer(_owner);
}

bool NetworkView::HasRpc(const std::string& name) const {
  for (const Entry& e : _rpcs)
    if (e.name == name) return true;
  return false;
}

bool NetworkView::InvokeRpc(const RpcCall& call) {
  auto refuse = [&](const std::string& why) {
    NetworkClient::Instance().WarnAbout(call.sender, "[NetworkView] RPC \"" + PeerTextForLog(call.method) +
                                                         "\" from actor " + std::to_string(call.sender) +
                                                         " on view " + std::to_string(_viewId) + " refused: " + why);
    return false;
  };
  for (Entry& e : _rpcs) {
    if (e.name != call.method) continue;
    std::string error;
    if (e.invoke(call, error)) return true;
    // RegisterRpc keeps names unique, so a failed match is final and no later entry is tried.
    return refuse(error);
  }
  return refuse("no method of that name");
}

bool NetworkView::SendRpcValues(const std::string& method, RpcTarget target, std::int32_t targetActor,
                                ValueArray args) {
  // A null argument stands for a failed conversion, so a single one cancels the whole call; the
  // warning counts parameters from 1.
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i].isNull()) {
      Log::Warning("[NetworkView] RPC \"" + method + "\" on view " + std::to_string(_viewId) +
                   " not sent: parameter " + std::to_string(i + 1) + " has no wire form (unregistered type)");
      return false;
    }
  if (_viewId == 0) {
    Log::Warning("[NetworkView] RPC \"" + method + "\" not sent: the view has no id yet");
    return false;
  }
  return NetworkClient::Instance().SendRpc(_viewId, method, std::move(args), target, targetActor);
}

void NetworkView::AssignNetwork(std::int32_t viewId, std::int32_t owner, std::int32_t creator,
                                const std::string& templateName, Value data, GameObject* root) {
  _root = root;
  _viewId = viewId;
  _owner = owner;
  _creator = creator;
  _networked = true;
  _templateName = templateName;
  _data = std::move(data);
  // Registration comes last so that NetworkClient receives a view whose id and owner are already
  // set.
  NetworkClient::Instance().RegisterView(this);
}

GameObject* NetworkView::networkRoot() const {
  GameObject* root = _root.get();
  // Scene views have no assigned root, so they fall back to their own object.
  return root ? root : gameObject();
}

void NetworkView::Awake() { NetworkClient::Instance().RegisterView(this); }

void NetworkView::OnDestroy() {
  if (NetworkClient* net = NetworkClient::InstanceOrNull()) net->UnregisterView(this);
}

}  // namespace gb
