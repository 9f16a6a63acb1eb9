#pragma once

#include "catalogue/CharacterStats.h"
#include "monetization/InGameProductData.h"

namespace gb {

// A selectable item of the catalogue: an in-game product that adds stats to the character
// using it. A locked item is unlocked only once bought.
//
// An item can be bought only once, whatever was authored: canBuyOnlyOnce starts true and
// CanBuy refuses an item already bought even if the flag was cleared later.
class ItemData : public InGameProductData {
 public:
  ItemData() { canBuyOnlyOnce = true; }

  using InGameProductData::CanBuy;
  bool CanBuy() const override;
  // True when the item is not locked, or when it was bought.
  virtual bool IsUnlock() const;

  bool isLock = false;
  CharacterStats stats;
};

}  // namespace gb
