/*
 * Rebuilds the result view on every Show: old tiles go, the rank is written, then a tile is made
 * for each currency and item. Tiles are only handed their data here; their own Update draws it.
 * The reward is read, not paid out.
 */
#include "ui/game/UILastMatchResult.h"

#include <vector>

#include "monetization/InGameProductData.h"
#include "monetization/MatchRewardHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/facilities/NumberFormat.h"
#include "platform/ui/Text.h"
#include "ui/game/UIInGameCurrency.h"
#include "ui/game/UIProductData.h"

namespace gb {

namespace {

// A copy of the template under `parent`, at unit scale; null when the template is unknown.
GameObject* Tile(const std::string& prefab, Transform* parent) {
  GameObject* object = Templates::Instantiate(prefab);
  if (!object) return nullptr;
  if (parent) object->transform()->SetParent(parent, false);
  object->transform()->setLocalScale({1, 1, 1});
  return object;
}

}  // namespace

void UILastMatchResult::Show() {
  UIBase::Show();
  if (container) {
    // Iterates over a copy of the child list, because destroying a child changes the container's
    // own list.
    std::vector<Transform*> children = container->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyImmediate((*it)->gameObject());
  }
  if (textRank) textRank->setText(NumberFormat::N0(static_cast<std::int64_t>(MatchRewardHandler::lastMatchRank())));
  const AdsReward& reward = MatchRewardHandler::lastMatchReward();
  for (const InGameCurrency& currency : reward.currencies) {
    GameObject* tile = Tile(uiCurrencyPrefab, container.get());
    // A missing template, or one without the label component, skips only this assignment and the
    // loop goes on.
    if (auto* label = tile ? tile->GetComponent<UIInGameCurrency>() : nullptr) label->currency = currency;
  }
  for (InGameProductData* item : reward.items) {
    GameObject* tile = Tile(uiProductPrefab, container.get());
    // The entry fills its widgets on its first Update, so no redraw call is needed.
    if (auto* entry = tile ? tile->GetComponent<UIProductData>() : nullptr) entry->productData = item;
  }
}

}  // namespace gb
