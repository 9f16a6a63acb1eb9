/*
 * Answers the shop's questions about a real-money product with fixed texts, and passes a purchase
 * to the monetization manager.
 */
#include "monetization/IapProductData.h"

#include "monetization/MonetizationManager.h"
#include "platform/engine/Log.h"

namespace gb {
namespace {

// Runs on each call of a text getter, so a screen that polls them logs every time.
void WarnNotEnabled(const std::string& productId, const char* what) {
  Log::Warning("[IapProductData] No " + std::string(what) + " for \"" + productId +
               "\": real-money purchasing is not enabled.");
}

}  // namespace

std::string IapProductData::GetTitle() const {
  WarnNotEnabled(productId, "title");
  return kUnknownTitle;
}

std::string IapProductData::GetDescription() const {
  WarnNotEnabled(productId, "description");
  return "";
}

std::string IapProductData::GetPriceText() const {
  WarnNotEnabled(productId, "price");
  return "N/A";
}

void IapProductData::Buy(BuyCallback callback) {
  // Stored before the request, so the callback is already in place when Purchase runs.
  MonetizationManager::PurchaseCallback() = std::move(callback);
  MonetizationManager::Purchase(productId);
}

}  // namespace gb
