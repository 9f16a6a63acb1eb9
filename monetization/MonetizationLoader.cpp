/*
 * Turns the monetization JSON files into settings, products and a configured manager.
 * LoadCurrencies comes first, because each amount read later is checked against its currencies;
 * LoadProducts then fills the asset library, and AddMonetizationManager looks up reward items
 * there, so it comes last. References between products are kept as names until all product files
 * are read, then resolved to pointers and checked for packages that contain themselves. Readers
 * carry the file and entry they stand for, so that errors can name the place.
 */
#include "monetization/MonetizationLoader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "monetization/AesPlayerPrefsMonetizationSave.h"
#include "monetization/IapProductData.h"
#include "monetization/InGamePackageData.h"
#include "monetization/InGameProductData.h"
#include "monetization/MonetizationManager.h"
#include "monetization/PlayerPrefsMonetizationSave.h"
#include "platform/content/AssetLibrary.h"
#include "platform/content/ContentFolder.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/GameObject.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

fs::path MonetizationFolder(const fs::path& contentFolder) { return contentFolder / "monetization"; }

// The top-level object of a content file.
ContentReader FileReader(const nlohmann::json& json, const fs::path& file) {
  return ContentReader(json, file.string(), "");
}

// Gives labels such as products[2] "Sword", with the index counted from 0. The name is looked at
// leniently because this runs before the entry is validated: a missing or non-string name just
// leaves the index.
std::string EntryName(const std::string& list, std::size_t index, const ContentReader& entry) {
  std::string label = list + "[" + std::to_string(index) + "]";
  if (entry.json().contains("name") && entry.json()["name"].is_string()) {
    label += " \"" + entry.json()["name"].get<std::string>() + "\"";
  }
  return label;
}

using Currencies = std::vector<InGameCurrencySetting>;

// The fields every product kind has, and those of products paid with in-game currency.
#define GB_PRODUCT_FIELDS "name", "category", "iconTexture", "previewTexture"
// Expands to a bare list of strings, so it must stand inside braces. Packages use the same list
// and pass their extra fields as a second one.
#define GB_IN_GAME_PRODUCT_FIELDS GB_PRODUCT_FIELDS, "title", "description", "pricesOption", "price", "prices", "canBuyOnlyOnce"

// A missing amount reads as 0, while an id outside `currencies` is an error, so a misspelled
// currency stops the load instead of becoming a price nobody can pay.
InGameCurrency ReadAmount(const ContentReader& entry, const Currencies& currencies) {
  RejectUnknownFields(entry, {"id", "amount"});
  InGameCurrency amount;
  amount.id = entry.String("id");
  bool known = std::any_of(currencies.begin(), currencies.end(),
                           [&](const InGameCurrencySetting& c) { return c.id == amount.id; });
  if (!known) entry.Fail("currency \"" + amount.id + "\" is not a loaded currency");
  amount.amount = entry.NonNegativeInt("amount", 0);
  return amount;
}

// Repeated ids stay as separate entries. For product prices InGameProductData::Prices() merges
// them later; for an ads reward each entry is paid on its own.
std::vector<InGameCurrency> ReadAmounts(const ContentReader& entry, const std::string& field,
                                        const Currencies& currencies) {
  std::vector<InGameCurrency> out;
  for (const ContentReader& e : entry.Objects(field)) out.push_back(ReadAmount(e, currencies));
  return out;
}

void ReadProductBase(const ContentReader& entry, BaseProductData& product) {
  std::string name = entry.String("name");
  if (name.empty()) entry.Fail("field \"name\" must not be empty");
  // Set before the other fields are read by the callers, since title and productId fall back to
  // product.name().
  product.setName(name);
  product.category = entry.String("category", "");
  product.iconTexture = entry.String("iconTexture", "");
  product.previewTexture = entry.String("previewTexture", "");
}

void ReadInGameProduct(const ContentReader& entry, const Currencies& currencies, InGameProductData& product) {
  ReadProductBase(entry, product);
  product.title = entry.String("title", product.name());
  product.description = entry.String("description", "");
  std::string option = entry.String("pricesOption", "Alternative");
  // The match is exact, so "alternative" in lower case is refused.
  if (option == "Alternative") {
    product.pricesOption = PricesOption::Alternative;
  } else if (option == "Requisite") {
    product.pricesOption = PricesOption::Requisite;
  } else {
    entry.Fail("field \"pricesOption\" must be \"Alternative\" or \"Requisite\", not \"" + option + "\"");
  }
  if (entry.Has("price")) product.price = ReadAmount(entry.Object("price"), currencies);
  product.prices = ReadAmounts(entry, "prices", currencies);
  product.canBuyOnlyOnce = entry.Bool("canBuyOnlyOnce", false);
}

// Hands the shared pointer to the library, which has to keep the product alive: the loader itself
// holds on only to raw pointers, in its result and in the pending item lists. Names must be unique
// across the library, not just within one file or one kind of product.
void AddToLibrary(const ContentReader& entry, std::shared_ptr<BaseProductData> product) {
  if (!AssetLibrary::Current().Add(product)) {
    entry.Fail("asset name \"" + product->name() + "\" is already taken");
  }
}

// A product list that names products, resolved after every file is read.
struct PendingItems {
  std::vector<std::string> names;
  // Appends a resolved product to its owner. Packages and real-money products have unrelated item
  // lists, and this lets one loop fill both.
  std::function<void(InGameProductData*)> add;
  // Where the names were written, kept because the reader is gone by the time an unknown name is
  // found.
  std::string file;
  std::string entry;
};

InGameProductData* Resolve(const std::string& name, const std::string& file, const std::string& entry) {
  InGameProductData* product = AssetLibrary::Current().Find<InGameProductData>(name);
  if (!product) throw ContentError(file, entry, "item \"" + name + "\" is not a loaded in-game product");
  return product;
}

// Refuses a package that contains itself through any chain of packages: granting it would
// never end.
void CheckPackageCycles(const std::vector<std::pair<InGamePackageData*, const PendingItems*>>& packages) {
  std::set<const InGamePackageData*> done;
  // Walks depth first, with `path` holding the packages open between the start and the current
  // one. If A contains B and B contains A, the path is A, B when A comes up again, and the error
  // reads "A -> B -> A". The entry blamed is the one the walk started from, even when the loop
  // lies deeper.
  std::function<void(const InGamePackageData*, std::vector<const InGamePackageData*>&, const PendingItems&)> visit =
      [&](const InGamePackageData* package, std::vector<const InGamePackageData*>& path, const PendingItems& where) {
        if (std::find(path.begin(), path.end(), package) != path.end()) {
          std::string chain;
          for (const auto* p : path) chain += p->name() + " -> ";
          throw ContentError(where.file, where.entry, "package contains itself: " + chain + package->name());
        }
        // A finished package had no cycle below it, so it needs no second walk when several
        // packages share it.
        if (done.count(package)) return;
        path.push_back(package);
        for (InGameProductData* item : package->items) {
          // Other products contain nothing to follow, so only nested packages are entered.
          if (auto* inner = dynamic_cast<const InGamePackageData*>(item)) visit(inner, path, where);
        }
        // Leaving the path matters for shared contents: if A holds B and C and both hold D, D is
        // met twice but is not its own ancestor, and must not be reported.
        path.pop_back();
        done.insert(package);
      };
  for (const auto& [package, where] : packages) {
    std::vector<const InGamePackageData*> path;
    visit(package, path, *where);
  }
}

}  // namespace

MonetizationSettings LoadCurrencies(const fs::path& contentFolder) {
  MonetizationSettings settings;
  const fs::path folder = MonetizationFolder(contentFolder);

  const fs::path currenciesFile = folder / "currencies.json";
  const nlohmann::json currenciesJson = ReadContentFile(currenciesFile);
  std::vector<ContentReader> entries = FileReader(currenciesJson, currenciesFile).Objects("currencies");
  if (entries.empty()) {
    throw ContentError(currenciesFile.string(), "currencies", "at least one currency is needed");
  }
  std::set<std::string> ids;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A new reader over the same JSON, labelled with the index, so errors point at currencies[0]
    // rather than at the list.
    ContentReader entry(entries[i].json(), currenciesFile.string(), "currencies[" + std::to_string(i) + "]");
    RejectUnknownFields(entry, {"id", "startAmount", "name", "symbol"});
    InGameCurrencySetting currency;
    currency.id = entry.String("id");
    if (currency.id.empty()) entry.Fail("field \"id\" must not be empty");
    if (!ids.insert(currency.id).second) entry.Fail("currency id \"" + currency.id + "\" is defined twice");
    currency.startAmount = entry.NonNegativeInt("startAmount", 0);
    currency.name = entry.String("name", currency.id);
    currency.symbol = entry.String("symbol", "");
    settings.currencies.push_back(currency);
  }

  const fs::path settingsFile = folder / "settings.json";
  const nlohmann::json settingsJson = ReadContentFile(settingsFile);
  ContentReader root = FileReader(settingsJson, settingsFile);
  RejectUnknownFields(root, {"ads", "save"});

  if (root.Has("ads")) {
    ContentReader ads = root.Object("ads");
    RejectUnknownFields(ads, {"androidGameId", "iosGameId", "testMode", "rewardVideoPlacement", "rewards",
                              "overrideActions"});
    settings.androidGameId = ads.String("androidGameId", "");
    settings.iosGameId = ads.String("iosGameId", "");
    settings.testMode = ads.Bool("testMode", false);
    // Passing the current value as the fallback keeps the default of MonetizationSettings when the
    // field is absent.
    settings.rewardVideoPlacement = ads.String("rewardVideoPlacement", settings.rewardVideoPlacement);
    std::vector<ContentReader> rewards = ads.Objects("rewards");
    for (std::size_t i = 0; i < rewards.size(); ++i) {
      ContentReader entry(rewards[i].json(), settingsFile.string(), EntryName("ads.rewards", i, rewards[i]));
      RejectUnknownFields(entry, {"currencies", "items", "randomWeight"});
      MonetizationSettings::AdsRewardEntry reward;
      reward.currencies = ReadAmounts(entry, "currencies", settings.currencies);
      // Stays as names, because products are loaded after the settings. The file and entry saved
      // below let AddMonetizationManager report an unknown name as if it were found here.
      reward.itemNames = entry.Strings("items");
      reward.randomWeight = entry.NonNegativeInt("randomWeight", 1);
      reward.file = settingsFile.string();
      reward.entry = entry.entry();
      settings.adsRewards.push_back(std::move(reward));
    }
    std::vector<ContentReader> actions = ads.Objects("overrideActions");
    for (std::size_t i = 0; i < actions.size(); ++i) {
      ContentReader entry(actions[i].json(), settingsFile.string(), EntryName("ads.overrideActions", i, actions[i]));
      RejectUnknownFields(entry, {"placement", "weight"});
      MonetizationSettings::OverrideActionEntry action;
      action.placement = entry.String("placement");
      action.weight = entry.NonNegativeInt("weight", 1);
      settings.adsOverrideActions.push_back(action);
    }
  }

  if (root.Has("save")) {
    ContentReader save = root.Object("save");
    RejectUnknownFields(save, {"backend", "salt"});
    std::string backend = save.String("backend", "aes");
    if (backend == "plain") {
      settings.saveBackend = MonetizationSaveBackend::Plain;
    } else if (backend == "aes") {
      settings.saveBackend = MonetizationSaveBackend::Aes;
    } else {
      save.Fail("field \"backend\" must be \"plain\" or \"aes\", not \"" + backend + "\"");
    }
    settings.aesKey = save.String("salt", "");
  }
  // Stands outside the block above so that a file with no "save" object is held to the same rule.
  // The length counts bytes, not characters: an accented letter may take two. The message gives
  // the length and not the key.
  if (settings.saveBackend == MonetizationSaveBackend::Aes &&
      !AesPlayerPrefsMonetizationSave::IsValidSalt(settings.aesKey)) {
    throw ContentError(settingsFile.string(), "save",
                       "field \"salt\" (the AES key) is " + std::to_string(settings.aesKey.size()) +
                           " bytes of UTF-8; the AES backend needs 16, 24 or 32");
  }
  return settings;
}

std::vector<BaseProductData*> LoadProducts(const fs::path& contentFolder, const Currencies& currencies) {
  std::vector<BaseProductData*> loaded;
  std::vector<PendingItems> pending;
  std::vector<std::pair<InGamePackageData*, std::size_t>> packages;  // package, index into pending

  for (const fs::path& file : ContentFilesIn(MonetizationFolder(contentFolder) / "products")) {
    const nlohmann::json json = ReadContentFile(file);
    ContentReader root = FileReader(json, file);
    RejectUnknownFields(root, {"products", "packages", "iapProducts"});
    const std::string fileName = file.string();

    std::vector<ContentReader> list = root.Objects("products");
    for (std::size_t i = 0; i < list.size(); ++i) {
      ContentReader entry(list[i].json(), fileName, EntryName("products", i, list[i]));
      RejectUnknownFields(entry, {GB_IN_GAME_PRODUCT_FIELDS});
      auto product = std::make_shared<InGameProductData>();
      ReadInGameProduct(entry, currencies, *product);
      AddToLibrary(entry, product);
      loaded.push_back(product.get());
    }

    list = root.Objects("packages");
    for (std::size_t i = 0; i < list.size(); ++i) {
      ContentReader entry(list[i].json(), fileName, EntryName("packages", i, list[i]));
      RejectUnknownFields(entry, {GB_IN_GAME_PRODUCT_FIELDS}, {"currencies", "items"});
      auto package = std::make_shared<InGamePackageData>();
      ReadInGameProduct(entry, currencies, *package);
      package->currencies = ReadAmounts(entry, "currencies", currencies);
      InGamePackageData* raw = package.get();
      // The lambda captures the raw pointer, so it must run while the library still holds the
      // package.
      pending.push_back({entry.Strings("items"), [raw](InGameProductData* p) { raw->items.push_back(p); }, fileName,
                         entry.entry()});
      // An index and not a pointer, because `pending` still grows and may move its elements. With
      // three lists already waiting, this package's list is the fourth and its index is 3.
      packages.emplace_back(raw, pending.size() - 1);
      AddToLibrary(entry, package);
      loaded.push_back(raw);
    }

    list = root.Objects("iapProducts");
    for (std::size_t i = 0; i < list.size(); ++i) {
      ContentReader entry(list[i].json(), fileName, EntryName("iapProducts", i, list[i]));
      RejectUnknownFields(entry, {GB_PRODUCT_FIELDS}, {"productId", "currencies", "items"});
      auto product = std::make_shared<IapProductData>();
      ReadProductBase(entry, *product);
      product->productId = entry.String("productId", product->name());
      product->currencies = ReadAmounts(entry, "currencies", currencies);
      IapProductData* raw = product.get();
      // Real-money products are left out of `packages`: the cycle walk follows packages only, and
      // each package is checked in its own right.
      pending.push_back({entry.Strings("items"), [raw](InGameProductData* p) { raw->items.push_back(p); }, fileName,
                         entry.entry()});
      AddToLibrary(entry, product);
      loaded.push_back(raw);
    }
  }

  // Runs after the last file, so an item may be defined later in the same file or in another one.
  // A name listed twice is added twice.
  for (const PendingItems& items : pending) {
    for (const std::string& name : items.names) items.add(Resolve(name, items.file, items.entry));
  }
  // Pointers into `pending` can be taken now that it no longer grows. The check needs the resolved
  // items, so it must follow the loop above.
  std::vector<std::pair<InGamePackageData*, const PendingItems*>> checks;
  for (const auto& [package, index] : packages) checks.emplace_back(package, &pending[index]);
  CheckPackageCycles(checks);
  return loaded;
}

MonetizationManager* AddMonetizationManager(GameObject* object, const MonetizationSettings& settings) {
  // Items are resolved before a component is added, so an unknown name throws while `object` is
  // still unchanged.
  std::vector<AdsReward> rewards;
  for (const auto& entry : settings.adsRewards) {
    AdsReward reward;
    reward.currencies = entry.currencies;
    reward.randomWeight = entry.randomWeight;
    for (const std::string& name : entry.itemNames) reward.items.push_back(Resolve(name, entry.file, entry.entry));
    rewards.push_back(std::move(reward));
  }

  BaseMonetizationSave* backend = nullptr;
  if (settings.saveBackend == MonetizationSaveBackend::Aes) {
    // Checked again because settings can be filled in by code without passing through
    // LoadCurrencies.
    if (!AesPlayerPrefsMonetizationSave::IsValidSalt(settings.aesKey)) {
      throw std::invalid_argument("[MonetizationManager] The AES key is " + std::to_string(settings.aesKey.size()) +
                                  " bytes of UTF-8; it needs 16, 24 or 32");
    }
    backend = object->AddComponentWith<AesPlayerPrefsMonetizationSave>(
        [&](AesPlayerPrefsMonetizationSave& aes) { aes.setSalt(settings.aesKey); });
  } else {
    backend = object->AddComponent<PlayerPrefsMonetizationSave>();
  }

  // The fields are set in the callback because Awake() reads them: it copies the currencies and
  // ads rewards into the static registries and starts the ads client. A later edit of these fields
  // would not reach those.
  return object->AddComponentWith<MonetizationManager>([&](MonetizationManager& manager) {
    manager.androidGameId = settings.androidGameId;
    manager.iosGameId = settings.iosGameId;
    manager.testMode = settings.testMode;
    manager.rewardVideoPlacement = settings.rewardVideoPlacement;
    manager.currencies = settings.currencies;
    manager.adsRewards = rewards;
    // Taken from the library rather than from a LoadProducts result, so the caller need not pass
    // the products along.
    manager.products = AssetLibrary::Current().All<IapProductData>();
    for (const auto& entry : settings.adsOverrideActions) {
      ShowAdOverrideAction& action = manager.adsOverrideActions.emplace_back();
      action.placement = entry.placement;
      action.weight = entry.weight;
    }
    // Set explicitly, so Save() uses this backend without searching the object for one.
    manager.save = backend;
  });
}

}  // namespace gb
