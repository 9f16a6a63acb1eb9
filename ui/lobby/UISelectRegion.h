#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace gb {

// A picker over a fixed list of region codes, bound to a dropdown that offers exactly them.
class UISelectRegion : public Component {
 public:
  std::vector<std::string> regions;
  Ref<Text> textSelectedRegion;

  void OnSelectRegion(int index) { _selectedRegion = index; }
  std::int32_t selectedRegion() const { return _selectedRegion; }
  // An index outside `regions` shows nothing and does not connect.
  void OnClickConnectToRegion();
  void Update() override;

 private:
  const std::string* Selected() const;
  std::int32_t _selectedRegion = 0;
};

}  // namespace gb
