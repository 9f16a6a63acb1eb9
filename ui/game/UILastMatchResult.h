#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "ui/game/UIBase.h"

namespace gb {

class Text;
class Transform;

// Back in the menu: the rank reached in the last match and a tile for each currency and item
// of the reward waiting to be paid.
class UILastMatchResult : public UIBase {
 public:
  void Show() override;

  // Configuration: template names (roots carrying a UIInGameCurrency / a UIProductData).
  std::string uiCurrencyPrefab;
  std::string uiProductPrefab;
  Ref<Transform> container;
  Ref<Text> textRank;
};

}  // namespace gb
