#pragma once

namespace gb {

// How the price entries of a product combine.
enum class PricesOption {
  Alternative = 0,  // any one entry pays for the product
  Requisite = 1,    // all entries are paid together
};

}  // namespace gb
