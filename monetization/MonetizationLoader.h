#pragma once

#include <filesystem>
#include <vector>

#include "monetization/MonetizationSettings.h"

namespace gb {

class BaseProductData;
class GameObject;
class MonetizationManager;

// Content of the "monetization" sub-folder of the content folder. Every problem is a
// ContentError naming the file and the entry.
//
// currencies.json: {"currencies": [{"id", "startAmount", "name", "symbol"}, ...]}; ids are
// unique and non-empty.
// settings.json: {"ads": {"androidGameId", "iosGameId", "testMode", "rewardVideoPlacement",
// "rewards": [{"currencies": [{"id", "amount"}], "items": [product names], "randomWeight"}],
// "overrideActions": [{"placement", "weight"}]}, "save": {"backend": "plain" | "aes", "salt"}}.
// Amounts and weights are not negative (a missing weight is 1); the backend defaults to "aes",
// whose "salt" is its AES key: required, 16, 24 or 32 bytes of UTF-8. The key ships with the
// game, so the "aes" backend keeps the save from casual editing; it is no security.
MonetizationSettings LoadCurrencies(const std::filesystem::path& contentFolder);

// Loads every JSON file of "monetization/products" into the runtime's asset library and
// returns the products in load order. A file holds {"products": [...], "packages": [...],
// "iapProducts": [...]}. An in-game product has its asset "name", optional "title",
// "description", "category", "iconTexture", "previewTexture", "pricesOption" ("Alternative" or
// "Requisite"), "price" {"id", "amount"}, "prices" [...] and "canBuyOnlyOnce"; a package adds
// "currencies" [...] and "items" (names of in-game products, catalogue items or packages,
// resolved once every file is read; a package may not contain itself, directly or not); a
// real-money product has "name", "productId" (the name when absent), "category", the textures,
// "currencies" and "items". Every currency id must be one of `currencies` (those of
// LoadCurrencies). Catalogue items must be loaded first.
std::vector<BaseProductData*> LoadProducts(const std::filesystem::path& contentFolder,
                                           const std::vector<InGameCurrencySetting>& currencies);

// Adds the configured backend and a MonetizationManager configured from `settings` to
// `object` (the backend first, so the manager's Save finds it); the manager's `products` are
// the loaded real-money products. Ads reward items are looked up
// among the loaded products first: an unknown name is a ContentError naming the settings file
// and the reward, and nothing is added; so is an AES key of the wrong length
// (std::invalid_argument).
MonetizationManager* AddMonetizationManager(GameObject* object, const MonetizationSettings& settings);

}  // namespace gb
