/*
 * Turns the chosen preset into a room property table and starts or stops the manager's search with
 * it. Start fills the dropdown, whose change event stores the index in selectedFilter; GetFilters
 * reads that index when the player starts matching. Update polls the manager each frame for the
 * clock and for the objects that depend on the search, so no event subscription is needed.
 */
#include "ui/lobby/UIPhotonMatchMaking.h"

#include <cmath>
#include <cstdio>

#include "net/BaseNetworkGameInstance.h"
#include "net/BaseNetworkGameRule.h"
#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "net/replication/ReplicationKeys.h"
#include "platform/engine/Time.h"
#include "ui/lobby/TextFormat.h"

namespace gb {

using M = SimplePhotonNetworkManager;

void UIPhotonMatchMaking::Start() {
  if (!filterOptionDropdown) return;
  filterOptionDropdown->ClearOptions();
  std::vector<std::string> titles;
  // Titles are added in the order of filters, so a dropdown index is also an index into filters,
  // which is what selectedFilter relies on.
  for (const FilterSetting& filter : filters) titles.push_back(filter.title);
  if (!titles.empty()) filterOptionDropdown->AddOptions(titles);
  filterOptionDropdown->onValueChanged.AddListener([this](int index) { OnFilterOptionChanged(index); });
}

Table UIPhotonMatchMaking::GetFilters() {
  Table table;
  // An index outside the list, or an empty list, gives an empty table and leaves the manager's
  // scene and size as they were.
  if (selectedFilter < 0 || selectedFilter >= static_cast<std::int32_t>(filters.size())) return table;
  const FilterSetting& filter = filters[static_cast<std::size_t>(selectedFilter)];
  M* manager = M::Singleton();
  if (filter.onlineScene.IsSet()) {
    if (manager) manager->onlineScene = filter.onlineScene;
    table.Set(ReplicationKeys::CUSTOM_ROOM_SCENE_NAME, Value(filter.onlineScene.SceneName()));
  }
  if (filter.gameplayRule) {
    auto& rules = BaseNetworkGameInstance::GameRules();
    // The rule is added only when its name is registered with the game instance.
    if (rules.count(filter.gameplayRule->name()))
      table.Set(ReplicationKeys::CUSTOM_ROOM_GAME_RULE, Value(filter.gameplayRule->name()));
  }
  for (const FilterKeyValue& entry : filter.customFilters)
    if (!entry.key.empty()) table.Set(entry.key, Value(entry.value));
  if (filter.maxConnections != 0 && manager) manager->maxConnections = filter.maxConnections;
  return table;
}

void UIPhotonMatchMaking::OnClickStartMatchMaking() {
  // GetFilters runs before StartMatchMaking is entered, so the preset's scene and size are already
  // on the manager when the search begins.
  if (M* manager = M::Singleton()) manager->StartMatchMaking(GetFilters());
}

void UIPhotonMatchMaking::OnClickStopMatchMaking() {
  if (M* manager = M::Singleton()) manager->StopMatchMaking();
}

std::string UIPhotonMatchMaking::GetTimeText() const {
  M* manager = M::Singleton();
  // Without a manager the start is the current time, so the clock reads 00:00.
  float start = manager ? manager->startMatchMakingTime : Time::unscaledTime();
  // The small addition keeps float error from holding back a whole second: a difference of 4.9995
  // counts as 5. The max keeps a start time in the future from giving a negative clock.
  auto elapsed = static_cast<long long>(std::floor(std::max(0.0f, Time::unscaledTime() - start) + 1e-3f));
  char clock[16];
  // 125.4 seconds become 125, then 125 / 60 = 2 and 125 % 60 = 5, shown as 02:05. Minutes run from
  // 00 to 59 and then begin again.
  std::snprintf(clock, sizeof clock, "%02lld:%02lld", (elapsed / 60) % 60, elapsed % 60);
  return TextFormat::Fill(formatMatchMakingCount, clock);
}

void UIPhotonMatchMaking::Update() {
  if (textMatchMakingCount) textMatchMakingCount->setText(GetTimeText());
  M* manager = M::Singleton();
  // No manager counts as not matching, so the second list is shown and the first hidden.
  bool matching = manager && manager->isMatchMaking;
  for (const auto& object : showingObjectsWhileMatchMaking)
    if (object) object->SetActive(matching);
  for (const auto& object : hiddingObjectsWhileMatchMaking)
    if (object) object->SetActive(!matching);
}

}  // namespace gb
