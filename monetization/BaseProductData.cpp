/*
 * Computes a product's hash from its current id on each call.
 */
#include "monetization/BaseProductData.h"

#include "monetization/MonetizationUtils.h"

namespace gb {

std::int32_t BaseProductData::GetHashId() const { return MonetizationUtils::MakeHashId(GetId()); }

}  // namespace gb
