#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Ref.h"
#include "ui/game/UIBase.h"

namespace gb {

class CustomEquipmentData;
class Transform;
class UICustomEquipmentEntry;

// The available custom equipment items of one equipment position, a row each, for choosing
// one per position.
class UICustomEquipmentList : public UIBase {
 public:
  void Show() override;
  void SetEquipPosition(std::int32_t equipPosition);
  // Rebuilds every row from the available list.
  void SetupList();
  void UpdateSelectButtonsInteractable();
  // Skips a missing item, an id that already has a row and an item of another position.
  void AddCustomEquipment(std::int32_t indexInAvailableList, CustomEquipmentData* customEquipmentData);
  bool RemoveCustomEquipment(const std::string& id);
  // Destroys every child of `container`.
  void ClearCustomEquipments();
  std::vector<UICustomEquipmentEntry*> GetUIs() const;

  // Configuration.
  std::int32_t containerIndex = 0;
  // Name of the row template (its root carries a UICustomEquipmentEntry).
  std::string prefab;
  // Holds nothing but rows.
  Ref<Transform> container;

 private:
  std::vector<std::pair<std::string, Ref<UICustomEquipmentEntry>>> _uis;
};

}  // namespace gb
