#pragma once

#include <string>

#include "catalogue/ItemData.h"

namespace gb {

// Catalogue item: the body a character wears.
class CharacterData : public ItemData {
 public:
  std::string modelObject;  // CharacterModel template: the body instantiated under the character
};

}  // namespace gb
