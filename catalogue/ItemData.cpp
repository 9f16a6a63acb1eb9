/*
 * Decides whether an item can be bought or used from its purchase state.
 */
#include "catalogue/ItemData.h"

namespace gb {

bool ItemData::CanBuy() const { return InGameProductData::CanBuy() && !IsBought(); }

bool ItemData::IsUnlock() const { return !isLock || IsBought(); }

}  // namespace gb
