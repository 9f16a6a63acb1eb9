/*
 * Keeps one row per available item whose position matches containerIndex. Showing the list or
 * changing the position discards the rows and builds them again from the available items. Each row
 * gets a reference back to this list, through which a click on one row refreshes the select
 * buttons of all rows.
 */
#include "ui/game/UICustomEquipmentList.h"

#include <algorithm>

#include "catalogue/CustomEquipmentData.h"
#include "catalogue/GameInstance.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "ui/game/UICustomEquipmentEntry.h"

namespace gb {

void UICustomEquipmentList::Show() {
  // The base raises onShow first, so a position set by a listener is already in place when the
  // rows are built.
  UIBase::Show();
  SetupList();
}

void UICustomEquipmentList::SetEquipPosition(std::int32_t equipPosition) {
  containerIndex = equipPosition;
  SetupList();
}

void UICustomEquipmentList::SetupList() {
  ClearCustomEquipments();
  const auto& available = GameInstance::AvailableCustomEquipments();
  // The index passed on counts the whole available list, not just the matching items. If only the
  // item at 2 fits this position, its row still stores 2, which is the number saved as the choice.
  for (std::size_t i = 0; i < available.size(); ++i) AddCustomEquipment(static_cast<std::int32_t>(i), available[i]);
}

void UICustomEquipmentList::AddCustomEquipment(std::int32_t indexInAvailableList, CustomEquipmentData* item) {
  if (!item || item->containerIndex != containerIndex) return;
  std::string id = item->GetId();
  // When two items of this position share an id, the earlier one keeps the row and its index.
  if (std::any_of(_uis.begin(), _uis.end(), [&id](const auto& pair) { return pair.first == id; })) return;
  GameObject* object = Templates::Instantiate(prefab);
  if (!object) return;
  auto* row = object->GetComponent<UICustomEquipmentEntry>();
  if (!row) {
    Log::Error("[UICustomEquipmentList] Template \"" + prefab + "\" has no UICustomEquipmentEntry.");
    DestroyImmediate(object);
    return;
  }
  object->SetActive(true);
  if (container) object->transform()->SetParent(container.get(), false);
  row->customEquipmentData = item;
  row->indexInAvailableList = indexInAvailableList;
  row->list.Reset(this);
  // Has to follow the item assignment, because the row's method returns at once without an item.
  row->UpdateSelectButtonInteractable();
  _uis.emplace_back(id, Ref<UICustomEquipmentEntry>(row));
}

bool UICustomEquipmentList::RemoveCustomEquipment(const std::string& id) {
  if (id.empty()) return false;
  auto it = std::find_if(_uis.begin(), _uis.end(), [&id](const auto& pair) { return pair.first == id; });
  if (it == _uis.end()) return false;
  // Copied out first, since the erase destroys the stored pair and invalidates the iterator.
  Ref<UICustomEquipmentEntry> row = it->second;
  _uis.erase(it);
  if (row) Destroy(row->gameObject());
  return true;
}

void UICustomEquipmentList::ClearCustomEquipments() {
  _uis.clear();
  if (!container) return;
  // Works on a copy of the children, as destroying one may change the container's own list during
  // the loop.
  std::vector<Transform*> children = container->children();
  for (Transform* child : children) DestroyImmediate(child->gameObject());
}

void UICustomEquipmentList::UpdateSelectButtonsInteractable() {
  for (const auto& [id, row] : _uis) {
    if (row) row->UpdateSelectButtonInteractable();
  }
}

std::vector<UICustomEquipmentEntry*> UICustomEquipmentList::GetUIs() const {
  std::vector<UICustomEquipmentEntry*> rows;
  for (const auto& [id, row] : _uis) {
    if (row) rows.push_back(row.get());
  }
  return rows;
}

}  // namespace gb
