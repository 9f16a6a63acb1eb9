#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/NetworkDiscoveryData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/net/RealtimeApi.h"
#include "platform/ui/Dropdown.h"
#include "ui/game/UIBase.h"
#include "ui/lobby/EventSubscriptions.h"

namespace gb {

class Transform;
class UIEnterNetworkAddress;
class UIPhotonEnterPassword;
class UIPhotonNetworkingEntry;
class UIPhotonWaitingRoom;

// The lobby screen: the ways to go online, a disconnected and a connected panel that follow
// the connection, the lobby's rooms as rows (narrowed by an optional property filter), and
// the room buttons. Shows the waiting room while in a room. Listens to the room manager only
// while enabled.
class UIPhotonNetworking : public UIBase {
 public:
  struct SelectableRegionEntry {
    std::string title;
    std::string regionCode;
  };
  // Builds one row under the given parent (the row template).
  using EntryFactory = std::function<UIPhotonNetworkingEntry*(Transform* parent)>;

  std::vector<SelectableRegionEntry> selectableRegions;
  Ref<Dropdown> dropdownRegion;
  Ref<UIBase> uiDisconnected;
  Ref<UIBase> uiConnected;
  Ref<UIEnterNetworkAddress> uiEnterNetworkAddress;
  Ref<UIPhotonWaitingRoom> uiWaitingRoom;
  Ref<UIPhotonEnterPassword> uiEnterPassword;
  EntryFactory entryPrefab;
  Ref<GameObject> noEntryObject;
  Ref<Transform> gameListContainer;

  // The enabled browser of the current scenes, or null.
  static UIPhotonNetworking* FindInScene();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  virtual void OnClickConnectToMaster();
  virtual void OnClickConnectToBestCloudServer();
  virtual void OnClickConnectToRegion();
  virtual void OnClickPlayOffline();
  virtual void OnClickJoinRandomRoom();
  virtual void OnClickDisconnect();
  virtual void OnClickCreateRoom();
  virtual void OnClickCreateWaitingRoom();

  void FilterDiscovery(Table filters);
  bool PassDiscoveryFilters(const Table& properties) const;
  void CreateRoomList();
  void ShowEnterPasswordDialog(const NetworkDiscoveryData& data);

  const std::vector<NetworkDiscoveryData>& discoveryList() const { return _discoveryList; }

 private:
  void OnReceivedRoomListUpdateCallback();
  void OnJoinedLobbyCallback();
  void OnJoinedRoomCallback();
  void OnLeftRoomCallback();
  void OnDisconnectedCallback();
  void OnConnectionErrorCallback(DisconnectCause cause);
  void RefillDiscoveryList();

  std::map<int, std::string> _regions;
  std::vector<NetworkDiscoveryData> _discoveryList;
  Table _discoveryFilters;
  EventSubscriptions _subscriptions;
};

}  // namespace gb
