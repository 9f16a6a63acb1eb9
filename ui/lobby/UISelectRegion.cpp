/*
 * Shows the selected region code on each update and connects to it on a click, both through
 * Selected, which returns null for an index outside the list.
 */
#include "ui/lobby/UISelectRegion.h"

#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "platform/engine/Log.h"

namespace gb {

const std::string* UISelectRegion::Selected() const {
  // With three regions, 0 to 2 pass; an empty list rejects every index. The result points into
  // regions, so use it before that list changes.
  if (_selectedRegion < 0 || _selectedRegion >= static_cast<std::int32_t>(regions.size())) return nullptr;
  return &regions[static_cast<std::size_t>(_selectedRegion)];
}

void UISelectRegion::Update() {
  if (!textSelectedRegion) return;
  const std::string* code = Selected();
  textSelectedRegion->setText(code ? *code : std::string());
}

void UISelectRegion::OnClickConnectToRegion() {
  auto* manager = SimplePhotonNetworkManager::Singleton();
  const std::string* code = Selected();
  if (!manager) return;
  if (!code) {
    Log::Warning("[UISelectRegion] No region at index " + std::to_string(_selectedRegion) + "; not connecting");
    return;
  }
  manager->region = *code;
  manager->ConnectToRegion();
}

}  // namespace gb
