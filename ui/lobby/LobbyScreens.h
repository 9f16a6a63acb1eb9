#pragma once

#include <functional>

namespace gb {

class RectTransform;
class UIEnterNetworkAddress;
class UIMessageDialog;
class UINetworkClientError;
class UINetworkLoading;
class UIPhotonEnterPassword;
class UIPhotonGameCreate;
class UIPhotonJoinRoom;
class UIPhotonMatchMaking;
class UIPhotonNetworking;
class UIPhotonWaitingRoom;
class UIRegionList;

// The lobby screens laid out in code: the room browser with its disconnected and connected
// panels (regions, room list, matchmaking, statistics), the create-game dialog, the waiting
// room and the small dialogs, plus the connection status views on a canvas of their own that
// lives for the whole run.
struct LobbyScreens {
  UIPhotonNetworking* browser = nullptr;
  UIPhotonGameCreate* gameCreate = nullptr;
  UIPhotonWaitingRoom* waitingRoom = nullptr;
  UIPhotonMatchMaking* matchMaking = nullptr;
  UIPhotonEnterPassword* enterPassword = nullptr;
  UIPhotonJoinRoom* joinRoom = nullptr;
  UIEnterNetworkAddress* enterAddress = nullptr;
  UIRegionList* regionList = nullptr;
  // The status views of this build; a later build's copies remove themselves, so these are
  // the run's live ones only for the first build.
  UINetworkLoading* loading = nullptr;
  UINetworkClientError* clientError = nullptr;
  UIMessageDialog* errorDialog = nullptr;

  struct Actions {
    std::function<void()> back;  // none: no back button
  };

  // Builds the screens over the whole of `parent` (a 1280 × 720 design canvas or a screen
  // stretched over one). The maps and rules come from the catalogue's instance when there is
  // one. The browser starts hidden; Show() it to go online.
  static LobbyScreens Build(RectTransform* parent, const Actions& actions = {});
};

}  // namespace gb
