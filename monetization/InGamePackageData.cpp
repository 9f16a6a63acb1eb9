/*
 * Grants a package by recording its own id first, then adding its currencies and products.
 */
#include "monetization/InGamePackageData.h"

#include "monetization/BaseMonetizationSave.h"
#include "monetization/MonetizationManager.h"
#include "platform/engine/Log.h"

namespace gb {

void InGamePackageData::AddPurchasedItem() {
  InGameProductData::AddPurchasedItem();
  BaseMonetizationSave* save = MonetizationManager::Save();
  if (!save) {
    Log::Error("[InGamePackageData] Contents of \"" + GetId() + "\" not granted: there is no monetization manager");
    return;
  }
  for (const InGameCurrency& entry : currencies) save->AddCurrency(entry.id, entry.amount);
  for (InGameProductData* item : items) {
    // Null entries are skipped; the virtual call lets a nested package grant its contents.
    if (item) item->AddPurchasedItem();
  }
}

}  // namespace gb
