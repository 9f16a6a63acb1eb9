/*
 * Builds one row per enabled region, on enable and on each region report; the report only triggers
 * the rebuild, as its own list is ignored and EnabledRegions is read instead.
 */
#include "ui/lobby/UIRegionList.h"

#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "platform/engine/Transform.h"
#include "ui/lobby/UIRegionEntry.h"

namespace gb {

void UIRegionList::OnEnable() {
  FillRegionList();
  // Clearing first keeps a repeated enable from leaving two handlers.
  _subscriptions.Clear();
  _subscriptions.Add(SimplePhotonNetworkManager::onRegionListReceived(),
                     [this](const std::vector<Region>& regions) { OnRegionListReceived(regions); });
}

void UIRegionList::OnDisable() { _subscriptions.Clear(); }

void UIRegionList::OnRegionListReceived(const std::vector<Region>&) { FillRegionList(); }

void UIRegionList::FillRegionList() {
  if (!entryPrefab || !regionListContainer) return;
  // Counts down so that removing a child does not shift those still to visit; old rows must be
  // gone before childCount decides noEntryObject.
  for (int i = regionListContainer->childCount() - 1; i >= 0; --i)
    DestroyImmediate(regionListContainer->GetChild(i)->gameObject());
  for (const auto& [code, region] : SimplePhotonNetworkManager::EnabledRegions()) {
    UIRegionEntry* row = entryPrefab(regionListContainer.get());
    if (!row) continue;
    row->SetData(region);
    row->gameObject()->SetActive(true);
  }
  if (noEntryObject) noEntryObject->SetActive(regionListContainer->childCount() == 0);
}

}  // namespace gb
