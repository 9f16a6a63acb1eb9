#pragma once

#include <string>

#include "catalogue/ItemData.h"

namespace gb {

// Catalogue item: a bomb.
class BombData : public ItemData {
 public:
  std::string bombPrefab;  // template of the bomb a character using this item plants
};

}  // namespace gb
