#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/MapSelection.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "ui/game/UIBase.h"

namespace gb {

class BaseNetworkGameRule;

// Sets up a room: title, password, player limit, map, rule and the rule's limits. In create
// mode (Show) it hands the settings to the room manager and creates a room or a waiting room;
// in update mode (ShowForUpdate, the host inside a waiting room) it loads the room's settings
// and applies the changes to the room.
class UIPhotonGameCreate : public UIBase {
 public:
  std::string defaultRoomName = "Let's play together !!";
  std::uint8_t maxPlayerCustomizable = 32;
  bool maxPlayerMustBeEvenNumber = false;
  Ref<InputField> inputRoomName;
  Ref<InputField> inputRoomPassword;
  Ref<InputField> inputMaxPlayer;
  Ref<GameObject> containerBotCount;
  Ref<InputField> inputBotCount;
  Ref<GameObject> containerMatchTime;
  Ref<InputField> inputMatchTime;
  Ref<GameObject> containerMatchKill;
  Ref<InputField> inputMatchKill;
  Ref<GameObject> containerMatchScore;
  Ref<InputField> inputMatchScore;
  Ref<Image> previewImage;
  std::vector<MapSelection> maps;
  Ref<Dropdown> mapList;
  Ref<Dropdown> gameRuleList;
  std::vector<Ref<GameObject>> createUiObjects;
  std::vector<Ref<GameObject>> updateUiObjects;

  void Start() override;
  void Show() override;
  void ShowForUpdate();
  virtual void OnClickCreateGame();
  virtual void OnClickCreateWaitingRoom();
  virtual void OnClickUpdateWaitingRoom();

  void SetupUIs();
  void UpdateNetworkManager();
  void UpdateNetworkGameInstanceMaps();
  const MapSelection* GetSelectedMap() const;
  BaseNetworkGameRule* GetSelectedGameRule() const;

  void OnMapListChange(int value);
  void OnGameRuleListChange(int value);
  void OnRoomNameChanged(const std::string&) {}
  void OnRoomPasswordChanged(const std::string&) {}
  void OnMaxPlayerChanged(const std::string& text);
  void OnBotCountChanged(const std::string& text) { KeepWholeNumber(inputBotCount, text); }
  void OnMatchTimeChanged(const std::string& text) { KeepWholeNumber(inputMatchTime, text); }
  void OnMatchKillChanged(const std::string& text) { KeepWholeNumber(inputMatchKill, text); }
  void OnMatchScoreChanged(const std::string& text) { KeepWholeNumber(inputMatchScore, text); }

  bool isForUpdate() const { return _isForUpdate; }
  // The player count a typed text stands for: clamped to 1..maxPlayerCustomizable
  // (maxPlayerCustomizable when unreadable), even when required and above 1.
  std::uint8_t NormalizedMaxPlayer(const std::string& text) const;

 protected:
  // Hands the chosen rule and its limits to the room: through SetGameRule of the game's match
  // manager, else queued as the room's rule properties, which the master client writes once it
  // is inside the room.
  virtual void ApplyGameRule(BaseNetworkGameRule& rule);

  std::vector<BaseNetworkGameRule*> gameRules;
  bool dontApplyUpdates = false;

 private:
  static void KeepWholeNumber(const Ref<InputField>& field, const std::string& text);
  void SetObjectsActive(bool createMode);
  bool _isForUpdate = false;
  // Listener ids on the widgets, so that each handler is installed once.
  Event<int>::ListenerId _mapListener = 0;
  Event<int>::ListenerId _ruleListener = 0;
  std::vector<std::pair<Ref<InputField>, Event<const std::string&>::ListenerId>> _editListeners;
  void InstallEndEdit(const Ref<InputField>& field, void (UIPhotonGameCreate::*handler)(const std::string&));
};

}  // namespace gb
