#pragma once

namespace gb {

class UIBase;
class UIMainMenu;
class UIProductList;

// Fills the shop screen: category tabs, the saved balances, a scrolling list of every in-game
// product (items first, unlocked items leading), purchase feedback, the watch-ads button and
// the notice of a damaged purchase record. A purchase refreshes the menu's available items.
struct ShopScreen {
  static UIProductList* Build(UIBase* shop, UIMainMenu* menu);
};

}  // namespace gb
