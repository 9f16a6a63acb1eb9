#pragma once

#include <cstdint>
#include <string>

#include "monetization/BuyCallback.h"
#include "platform/content/Asset.h"

namespace gb {

// Something that can be bought: an authored asset shown by the shop.
class BaseProductData : public Asset {
 public:
  ~BaseProductData() override = default;

  virtual std::string GetId() const = 0;
  virtual std::string GetTitle() const = 0;
  virtual std::string GetDescription() const = 0;
  virtual std::string GetPriceText() const = 0;
  virtual bool CanBuy() const = 0;
  // Calls `callback` (which may be empty) with the outcome, unless the product says otherwise.
  virtual void Buy(BuyCallback callback) = 0;

  // MonetizationUtils::MakeHashId(GetId()).
  std::int32_t GetHashId() const;

  // Configuration: textures shown by the shop entry and the shop's filter key.
  std::string iconTexture;
  std::string previewTexture;
  std::string category;
};

}  // namespace gb
