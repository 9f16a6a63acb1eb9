#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class UIInGameCurrency;

// Feeds the saved balance of one currency to the currency label on the same object.
class UISavedInGameCurrency : public Component {
 public:
  void Awake() override;
  void Update() override;

  // Configuration.
  std::string currencyId;

 private:
  Ref<UIInGameCurrency> _label;
};

}  // namespace gb
