#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/SceneNameField.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/net/RealtimeApi.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "ui/game/UIBase.h"

namespace gb {

class BaseNetworkGameRule;

// Quick match: the player picks a preset (map, rule, extra room properties, room size) and
// the room manager finds or opens a matching room. Shows the time spent waiting.
class UIPhotonMatchMaking : public UIBase {
 public:
  struct FilterKeyValue {
    std::string key;
    std::string value;
  };
  struct FilterSetting {
    std::string title;
    std::string description;
    SceneNameField onlineScene;
    BaseNetworkGameRule* gameplayRule = nullptr;
    std::vector<FilterKeyValue> customFilters;
    std::uint8_t maxConnections = 0;  // 0 = keep the room manager's
  };

  std::vector<FilterSetting> filters;
  std::string formatMatchMakingCount = "Matching...\n {0}";
  Ref<Text> textMatchMakingCount;
  std::vector<Ref<GameObject>> showingObjectsWhileMatchMaking;
  std::vector<Ref<GameObject>> hiddingObjectsWhileMatchMaking;
  Ref<Dropdown> filterOptionDropdown;
  std::int32_t selectedFilter = 0;

  void Start() override;
  void Update() override;
  void OnClickStartMatchMaking();
  void OnClickStopMatchMaking();
  void OnFilterOptionChanged(int index) { selectedFilter = index; }
  // The room properties of the chosen preset; also hands its scene and size to the manager.
  Table GetFilters();
  std::string GetTimeText() const;
};

}  // namespace gb
