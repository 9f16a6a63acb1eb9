#pragma once

#include <string>

#include "catalogue/ItemData.h"

namespace gb {

// Catalogue item: a head.
class HeadData : public ItemData {
 public:
  std::string modelObject;  // template of the head model attached to the body's head container
};

}  // namespace gb
