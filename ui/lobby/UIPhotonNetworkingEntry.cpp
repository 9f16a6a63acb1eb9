/*
 * Fills the labels of one room row and handles its join button. SetData keeps a copy of the
 * record, and the button works from that copy, so a click does not depend on the browser's list,
 * which is cleared and refilled on each room update. The game rule found by name decides which of
 * the four limits are visible.
 */
#include "ui/lobby/UIPhotonNetworkingEntry.h"

#include "net/BaseNetworkGameInstance.h"
#include "net/BaseNetworkGameRule.h"
#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "platform/facilities/NumberFormat.h"
#include "ui/lobby/UIPhotonNetworking.h"

namespace gb {

namespace {

// The text is written even when the label is hidden; visibility depends on the rule, not on the
// value, so a limit of 0 still shows if the rule has that option.
void ShowOption(const Ref<Text>& label, std::int32_t value, bool visible) {
  if (!label) return;
  label->setText(NumberFormat::N0(static_cast<std::int64_t>(value)));
  label->gameObject()->SetActive(visible);
}

}  // namespace

void UIPhotonNetworkingEntry::SetData(const NetworkDiscoveryData& data) {
  _data = data;
  if (textName) textName->setText(data.name);
  if (textRoomName) textRoomName->setText(data.roomName.empty() ? "Untitled" : data.roomName);
  if (textPlayerName) textPlayerName->setText(data.playerName);
  if (textSceneName) textSceneName->setText(BaseNetworkGameInstance::GetMapNameByScene(data.sceneName));
  // Three players in a room for eight read 3/8.
  if (textPlayerCount) textPlayerCount->setText(std::to_string(data.numPlayers) + "/" + std::to_string(data.maxPlayers));
  if (textRoomState) {
    // A state other than 0 or 1 leaves the label's text as it was.
    if (data.state == 1) textRoomState->setText(roomStatePlaying);
    else if (data.state == 0) textRoomState->setText(roomStateWaiting);
  }
  // Stays null when the room's rule is not registered, which hides the four limits below.
  const BaseNetworkGameRule* rule = nullptr;
  if (textGameRule) {
    auto& rules = BaseNetworkGameInstance::GameRules();
    if (auto it = rules.find(data.gameRule); it != rules.end()) {
      rule = it->second;
      textGameRule->setText(rule ? rule->Title() : std::string());
    }
  }
  ShowOption(textBotCount, data.botCount, rule && rule->HasOptionBotCount());
  ShowOption(textMatchTime, data.matchTime, rule && rule->HasOptionMatchTime());
  ShowOption(textMatchKill, data.matchKill, rule && rule->HasOptionMatchKill());
  ShowOption(textMatchScore, data.matchScore, rule && rule->HasOptionMatchScore());
  if (hasPasswordObject) hasPasswordObject->SetActive(data.hasPassword);
}

void UIPhotonNetworkingEntry::OnClickJoinButton() {
  if (!_data.hasPassword) {
    // Joins by name, not by roomName, which is just the title on display and may be empty.
    if (auto* manager = SimplePhotonNetworkManager::Singleton()) manager->JoinRoom(_data.name);
    return;
  }
  UIPhotonNetworking* browser = uiPhotonNetworking ? uiPhotonNetworking.get() : UIPhotonNetworking::FindInScene();
  if (browser) browser->ShowEnterPasswordDialog(_data);
}

}  // namespace gb
