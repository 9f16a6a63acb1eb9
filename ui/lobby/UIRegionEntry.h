#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/net/RealtimeApi.h"
#include "platform/ui/Text.h"

namespace gb {

// One cloud region: its readable name, its ping coloured and signed by thresholds, and a mark
// when the client is connected to it. Pressing it reconnects to that region.
class UIRegionEntry : public Component {
 public:
  struct RegionName {
    std::string code;
    std::string name;
  };

  Ref<GameObject> currentSign;
  Ref<GameObject> lowPingSign;
  Vec4 lowPingColor{0, 1, 0, 1};
  std::int32_t highPing = 100;
  Ref<GameObject> highPingSign;
  Vec4 highPingColor{1, 235.f / 255.f, 4.f / 255.f, 1};
  std::int32_t veryHighPing = 200;
  Ref<GameObject> veryHighPingSign;
  Vec4 veryHighPingColor{1, 0, 0, 1};
  Ref<Text> textPing;
  Ref<Text> textRegionCode;
  std::vector<RegionName> regionNames = DefaultRegionNames();
  Ref<Text> textRegionName;
  bool showCurrentRegion = false;

  static std::vector<RegionName> DefaultRegionNames();
  // A region code without the cluster marks "/" and "*" that may trail it.
  static std::string PlainCode(std::string code);
  // The connected cloud region as a plain code; empty when there is none.
  static std::string CurrentRegionCode();

  const std::optional<Region>& Data() const { return _data; }
  const std::map<std::string, std::string>& CacheRegionNames();
  void SetData(const Region& region);
  void OnClickSelectRegion();
  void Update() override;

 private:
  std::optional<Region> _data;
  std::optional<std::map<std::string, std::string>> _cacheRegionNames;
};

}  // namespace gb
