#pragma once

#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/net/RealtimeApi.h"
#include "ui/game/UIBase.h"
#include "ui/lobby/EventSubscriptions.h"

namespace gb {

class Transform;
class UIRegionEntry;

// Lists the regions the service reported, one row each; rebuilt when enabled and whenever
// the service reports its regions.
class UIRegionList : public UIBase {
 public:
  // Builds one row under the given parent (the row template).
  using EntryFactory = std::function<UIRegionEntry*(Transform* parent)>;

  EntryFactory entryPrefab;
  Ref<GameObject> noEntryObject;
  Ref<Transform> regionListContainer;

  void OnEnable() override;
  void OnDisable() override;
  void FillRegionList();
  void OnRegionListReceived(const std::vector<Region>& regions);

 private:
  EventSubscriptions _subscriptions;
};

}  // namespace gb
