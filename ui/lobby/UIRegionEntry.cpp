/*
 * Shows one region's code, name and ping, and reconnects to that region on a click. SetData stores
 * a copy of the region and writes its code and name, while Update redraws the signs and ping from
 * that copy. With showCurrentRegion set, Update first finds the connected region among the enabled
 * ones and passes it through SetData, which refreshes the copy.
 */
#include "ui/lobby/UIRegionEntry.h"

#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "platform/facilities/NumberFormat.h"
#include "platform/net/NetworkClient.h"

namespace gb {

std::vector<UIRegionEntry::RegionName> UIRegionEntry::DefaultRegionNames() {
  return {{"asia", "Asia"},           {"au", "Australia"},     {"cae", "Canada, East"},
          {"cn", "Chinese Mainland"}, {"eu", "Europe"},        {"in", "India"},
          {"jp", "Japan"},            {"ru", "Russia"},        {"rue", "Russia, East"},
          {"za", "South Africa"},     {"sa", "South America"}, {"kr", "South Korea"},
          {"us", "USA, East"},        {"usw", "USA, West"}};
}

std::string UIRegionEntry::PlainCode(std::string code) {
  while (!code.empty() && (code.back() == '/' || code.back() == '*')) code.pop_back();
  return code;
}

std::string UIRegionEntry::CurrentRegionCode() {
  NetworkClient* net = NetworkClient::InstanceOrNull();
  return net ? PlainCode(net->cloudRegion()) : std::string();
}

// Built on the first call and then kept, so later edits to regionNames have no effect. For a
// duplicate code the last name wins.
const std::map<std::string, std::string>& UIRegionEntry::CacheRegionNames() {
  if (!_cacheRegionNames) {
    _cacheRegionNames.emplace();
    for (const RegionName& entry : regionNames) (*_cacheRegionNames)[entry.code] = entry.name;
  }
  return *_cacheRegionNames;
}

void UIRegionEntry::SetData(const Region& region) {
  _data = region;
  if (textRegionCode) textRegionCode->setText(region.code);
  if (textRegionName) {
    const auto& names = CacheRegionNames();
    auto it = names.find(PlainCode(region.code));
    textRegionName->setText(it != names.end() ? it->second : region.code);
  }
}

void UIRegionEntry::Update() {
  std::string current = CurrentRegionCode();
  if (showCurrentRegion) {
    auto& enabled = SimplePhotonNetworkManager::EnabledRegions();
    for (const auto& [code, region] : enabled) {
      if (PlainCode(code) != current) continue;
      SetData(region);
      break;
    }
  }
  if (!_data) return;
  const Region& region = *_data;
  if (currentSign) currentSign->SetActive(!current.empty() && current == PlainCode(region.code));
  if (lowPingSign) lowPingSign->SetActive(region.ping < highPing);
  if (highPingSign) highPingSign->SetActive(region.ping >= highPing && region.ping < veryHighPing);
  if (veryHighPingSign) veryHighPingSign->SetActive(region.ping >= veryHighPing);
  if (textPing) {
    textPing->setText(region.pinged ? NumberFormat::N0(static_cast<std::int64_t>(region.ping)) + "ms" : "N/A");
    Vec4 color = lowPingColor;
    // The order matters, as the later test overrides the earlier: with the default thresholds 99
    // stays low, 100 turns high, and 250 passes both tests and ends very high.
    if (region.ping >= highPing) color = highPingColor;
    if (region.ping >= veryHighPing) color = veryHighPingColor;
    textPing->setColor(color);
  }
}

void UIRegionEntry::OnClickSelectRegion() {
  auto* manager = SimplePhotonNetworkManager::Singleton();
  if (!manager || !_data) return;
  // ConnectToRegion takes no argument, so the choice is stored in the manager first, with any
  // cluster mark still on it.
  manager->region = _data->code;
  manager->Disconnect();
  manager->ConnectToRegion();
}

}  // namespace gb
