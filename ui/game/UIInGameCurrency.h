#pragma once

#include <string>

#include "monetization/InGameCurrency.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class Text;

// A label showing an amount of a registered currency.
class UIInGameCurrency : public Component {
 public:
  void Update() override;

  // `format` with {0} the grouped amount, {1} the currency's name and {2} its symbol; "N/A"
  // when the currency is not registered.
  static std::string Format(const std::string& format, const InGameCurrency& currency);

  // Configuration.
  Ref<Text> textCurrencyAmount;
  InGameCurrency currency;
  std::string displayFormat = "{1} {0} {2}";
};

}  // namespace gb
