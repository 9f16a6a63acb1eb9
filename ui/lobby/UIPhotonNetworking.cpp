/*
 * Keeps the lobby screen in step with the room manager's events. OnEnable sets the panels from the
 * current connection, subscribes, then draws the rooms already known; after that, connection
 * events switch the panels and room events open or close the waiting room. Room data flows from
 * M::Rooms() into _discoveryList, and CreateRoomList turns the records that pass _discoveryFilters
 * into rows. Rows point back to this browser, so a click on a protected room returns through
 * ShowEnterPasswordDialog. The click handlers forward to the manager when there is one.
 */
#include "ui/lobby/UIPhotonNetworking.h"

#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkClient.h"
#include "ui/lobby/UIEnterNetworkAddress.h"
#include "ui/lobby/UIPhotonEnterPassword.h"
#include "ui/lobby/UIPhotonNetworkingEntry.h"
#include "ui/lobby/UIPhotonWaitingRoom.h"

namespace gb {

namespace {

using M = SimplePhotonNetworkManager;

void SetShown(const Ref<UIBase>& screen, bool shown) {
  if (!screen) return;
  if (shown) screen->Show();
  else screen->Hide();
}

}  // namespace

// Passes over browsers that are disabled or sit under an inactive object; if several remain, the
// first in the scene search's order is returned.
UIPhotonNetworking* UIPhotonNetworking::FindInScene() {
  for (UIPhotonNetworking* browser : Runtime::Current().scenes().FindObjectsOfType<UIPhotonNetworking>())
    if (browser->enabled() && browser->gameObject()->activeInHierarchy()) return browser;
  return nullptr;
}

void UIPhotonNetworking::OnEnable() {
  if (dropdownRegion) {
    dropdownRegion->ClearOptions();
    std::vector<std::string> titles;
    // The loop index is both the option's position and the key in _regions, so choosing option 2
    // leads OnClickConnectToRegion to the code of selectableRegions[2].
    for (std::size_t i = 0; i < selectableRegions.size(); ++i) {
      titles.push_back(selectableRegions[i].title);
      _regions[static_cast<int>(i)] = selectableRegions[i].regionCode;
    }
    dropdownRegion->AddOptions(titles);
  }
  // Connection events raised while the screen was disabled did not reach it, so the panels are set
  // from the connection as it stands now.
  if (NetworkClient::Instance().isConnectedAndReady()) OnJoinedLobbyCallback();
  else OnDisconnectedCallback();
  // Emptied before adding, so enabling again does not leave two handlers for one event.
  _subscriptions.Clear();
  _subscriptions.Add(M::onReceivedRoomListUpdate(),
                     [this](const std::vector<NetworkDiscoveryData>&) { OnReceivedRoomListUpdateCallback(); });
  _subscriptions.Add(M::onJoinedLobby(), [this] { OnJoinedLobbyCallback(); });
  _subscriptions.Add(M::onJoinedRoom(), [this] { OnJoinedRoomCallback(); });
  _subscriptions.Add(M::onLeftRoom(), [this] { OnLeftRoomCallback(); });
  _subscriptions.Add(M::onDisconnected(), [this] { OnDisconnectedCallback(); });
  _subscriptions.Add(M::onConnectionError(), [this](DisconnectCause cause) { OnConnectionErrorCallback(cause); });
  RefillDiscoveryList();
  CreateRoomList();
}

void UIPhotonNetworking::OnDisable() { _subscriptions.Clear(); }

void UIPhotonNetworking::Update() {
  // Counts rows rather than known rooms, so a filter that leaves no row brings the object up as
  // well. A missing container counts as empty.
  if (noEntryObject) noEntryObject->SetActive(!gameListContainer || gameListContainer->childCount() == 0);
}

void UIPhotonNetworking::RefillDiscoveryList() {
  _discoveryList.clear();
  for (const auto& [name, data] : M::Rooms()) _discoveryList.push_back(data);
}

void UIPhotonNetworking::OnReceivedRoomListUpdateCallback() {
  RefillDiscoveryList();
  CreateRoomList();
}

void UIPhotonNetworking::OnJoinedLobbyCallback() {
  SetShown(uiDisconnected, false);
  SetShown(uiConnected, true);
}

void UIPhotonNetworking::OnDisconnectedCallback() {
  SetShown(uiDisconnected, true);
  SetShown(uiConnected, false);
}

void UIPhotonNetworking::OnConnectionErrorCallback(DisconnectCause) { OnDisconnectedCallback(); }

void UIPhotonNetworking::OnJoinedRoomCallback() {
  if (uiWaitingRoom) uiWaitingRoom->Show();
}

void UIPhotonNetworking::OnLeftRoomCallback() {
  if (uiWaitingRoom) uiWaitingRoom->Hide();
}

void UIPhotonNetworking::FilterDiscovery(Table filters) {
  // The rows are rebuilt from the records already held, so a new filter takes effect without
  // waiting for the next room list.
  _discoveryFilters = std::move(filters);
  CreateRoomList();
}

// A room passes when it holds every filter key with an equal value. A missing key fails the room,
// and an empty filter table lets every room through. With filters on two keys, a room that matches
// just one is dropped.
bool UIPhotonNetworking::PassDiscoveryFilters(const Table& properties) const {
  for (const TableEntry& filter : _discoveryFilters) {
    const Value* value = properties.Find(filter.key);
    if (!value || !(*value == filter.value)) return false;
  }
  return true;
}

void UIPhotonNetworking::CreateRoomList() {
  if (!entryPrefab || !gameListContainer) return;
  // Counts down so that removing a child does not shift the indices still to be visited.
  // DestroyImmediate takes the old rows away before the new ones are added.
  for (int i = gameListContainer->childCount() - 1; i >= 0; --i)
    DestroyImmediate(gameListContainer->GetChild(i)->gameObject());
  for (const NetworkDiscoveryData& record : _discoveryList) {
    if (!PassDiscoveryFilters(record.fullProperties)) continue;
    UIPhotonNetworkingEntry* row = entryPrefab(gameListContainer.get());
    if (!row) continue;
    // The row gets its browser and data before it is activated, so it does not appear with the
    // template's contents.
    row->uiPhotonNetworking.Reset(this);
    row->SetData(record);
    row->gameObject()->SetActive(true);
  }
}

void UIPhotonNetworking::ShowEnterPasswordDialog(const NetworkDiscoveryData& data) {
  if (!uiEnterPassword) {
    Log::Error("[UIPhotonNetworking] uiEnterPassword is empty");
    return;
  }
  // The dialog is told which browser and room it serves before it opens, because the same dialog
  // is reused for different rooms.
  uiEnterPassword->uiPhotonNetworking.Reset(this);
  uiEnterPassword->SetData(data);
  uiEnterPassword->Show();
}

void UIPhotonNetworking::OnClickConnectToMaster() {
  // When an address screen is set it takes over from here, and the manager is not asked to connect
  // by this click.
  if (uiEnterNetworkAddress) {
    uiEnterNetworkAddress->Show();
    return;
  }
  if (M* manager = M::Singleton()) manager->ConnectToMaster();
}

void UIPhotonNetworking::OnClickConnectToBestCloudServer() {
  if (M* manager = M::Singleton()) manager->ConnectToBestCloudServer();
}

void UIPhotonNetworking::OnClickConnectToRegion() {
  M* manager = M::Singleton();
  if (!manager) return;
  if (dropdownRegion) {
    if (auto it = _regions.find(dropdownRegion->value()); it != _regions.end()) {
      // The region is stored first because ConnectToRegion takes no argument.
      manager->region = it->second;
      manager->ConnectToRegion();
      return;
    }
  }
  // Reached without a dropdown, or when its value has no entry in _regions, such as when
  // selectableRegions is empty.
  manager->ConnectToBestCloudServer();
}

void UIPhotonNetworking::OnClickPlayOffline() {
  if (M* manager = M::Singleton()) manager->PlayOffline();
}

void UIPhotonNetworking::OnClickJoinRandomRoom() {
  if (M* manager = M::Singleton()) manager->JoinRandomRoom();
}

void UIPhotonNetworking::OnClickDisconnect() {
  if (M* manager = M::Singleton()) manager->Disconnect();
}

void UIPhotonNetworking::OnClickCreateRoom() {
  if (M* manager = M::Singleton()) manager->CreateRoom();
}

void UIPhotonNetworking::OnClickCreateWaitingRoom() {
  if (M* manager = M::Singleton()) manager->CreateWaitingRoom();
}

}  // namespace gb
