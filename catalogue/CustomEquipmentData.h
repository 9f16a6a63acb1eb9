#pragma once

#include <cstdint>
#include <string>

#include "catalogue/ItemData.h"

namespace gb {

// Catalogue item: a custom equipment piece worn at one position of the body.
class CustomEquipmentData : public ItemData {
 public:
  std::int32_t containerIndex = 0;  // the position: index into the body's custom containers
  std::string modelObject;          // template of the model attached at that position
};

}  // namespace gb
