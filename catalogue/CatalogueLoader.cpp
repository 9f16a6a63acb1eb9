/*
 * Reads the catalogue's JSON files and turns them into item assets, bot presets and settings. Each
 * item takes one path: ReadProduct reads the fields common to all kinds, the Fill overload for its
 * type reads the rest, and LoadItems registers the asset and appends it to the matching list in
 * CatalogueContent. LoadBots has to run after LoadCatalogue, because it resolves item names to
 * positions in those lists. A broken rule is reported through the reader at hand, so the error can
 * name its place.
 */
#include "catalogue/CatalogueLoader.h"

#include <memory>

#include "catalogue/BombData.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/CharacterData.h"
#include "catalogue/CustomEquipmentData.h"
#include "catalogue/HeadData.h"
#include "platform/content/ContentFolder.h"
#include "platform/content/AssetLibrary.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/TemplateRegistry.h"

namespace gb {
namespace {

using Currencies = std::vector<InGameCurrencySetting>;

InGameCurrency ReadCurrency(const ContentReader& r, const Currencies& currencies) {
  RejectUnknownFields(r, {"id", "amount"});
  InGameCurrency c;
  c.id = r.String("id");
  c.amount = r.Int("amount");
  // Zero passes, so an item can be listed at no cost.
  if (c.amount < 0) r.Fail("a price amount must not be negative");
  bool known = false;
  // The id has to match a loaded setting exactly; with no currencies loaded, any price is
  // rejected.
  for (const auto& setting : currencies) known = known || setting.id == c.id;
  if (!known) r.Fail("currency \"" + c.id + "\" is not a loaded currency");
  return c;
}

void ReadProduct(const ContentReader& r, const Currencies& currencies, ItemData& item) {
  item.setName(r.String("name"));
  if (item.name().empty()) r.Fail("field \"name\" must not be empty");
  item.title = r.String("title");
  item.description = r.String("description", "");
  item.category = r.String("category", "");
  item.iconTexture = r.String("iconTexture", "");
  item.previewTexture = r.String("previewTexture", "");
  // "price" and "prices" are read independently: an item may have either, both or neither.
  if (r.Has("price")) item.price = ReadCurrency(r.Object("price"), currencies);
  for (const ContentReader& p : r.Objects("prices")) item.prices.push_back(ReadCurrency(p, currencies));
  // An absent option counts as Alternative. The comparison is exact, so "alternative" in lower
  // case fails.
  std::string option = r.String("pricesOption", "Alternative");
  if (option == "Alternative") {
    item.pricesOption = PricesOption::Alternative;
  } else if (option == "Requisite") {
    item.pricesOption = PricesOption::Requisite;
  } else {
    r.Fail("pricesOption \"" + option + "\" is not Alternative or Requisite");
  }
  item.isLock = r.Bool("isLock", false);
  // Without "stats" the item keeps its default stats. With it, each stat left out is set to 0 or
  // false.
  if (r.Has("stats")) {
    ContentReader s = r.Object("stats");
    RejectUnknownFields(s, {"bombRange", "bombAmount", "heart", "moveSpeed", "canKickBomb"});
    item.stats.bombRange = s.Int("bombRange", 0);
    item.stats.bombAmount = s.Int("bombAmount", 0);
    item.stats.heart = s.Int("heart", 0);
    item.stats.moveSpeed = s.Int("moveSpeed", 0);
    item.stats.canKickBomb = s.Bool("canKickBomb", false);
  }
}

std::string ReadTemplate(const ContentReader& r, const std::string& field) {
  std::string name = r.String(field);
  // Checking here makes a misspelt template fail at load, with the entry at hand, rather than when
  // something is built from it. It also fixes the load order: templates have to be registered
  // before this runs.
  if (!Templates::Has(name)) {
    r.Fail(field + " \"" + name + "\" is not a registered template (models load before the catalogue)");
  }
  return name;
}

// Rejects fields that are neither an item's own nor those of its kind.
void CheckFields(const ContentReader& r, std::initializer_list<std::string_view> kindFields) {
  // This list has to match what ReadProduct reads: a common field read there but not named here
  // would make each entry that uses it fail.
  RejectUnknownFields(r,
                      {"name", "title", "description", "category", "iconTexture", "previewTexture", "price",
                       "prices", "pricesOption", "isLock", "stats"},
                      kindFields);
}

// LoadItems picks one of these overloads by the item's type. Each names its own fields to
// CheckFields first, so "bombPrefab" on a character is an error and not silently ignored.
void Fill(CharacterData& item, const ContentReader& r) {
  CheckFields(r, {"modelObject"});
  item.modelObject = ReadTemplate(r, "modelObject");
}
void Fill(HeadData& item, const ContentReader& r) {
  CheckFields(r, {"modelObject"});
  item.modelObject = ReadTemplate(r, "modelObject");
}
void Fill(BombData& item, const ContentReader& r) {
  CheckFields(r, {"bombPrefab"});
  item.bombPrefab = ReadTemplate(r, "bombPrefab");
}
void Fill(CustomEquipmentData& item, const ContentReader& r) {
  CheckFields(r, {"containerIndex", "modelObject"});
  item.containerIndex = r.Int("containerIndex");
  if (item.containerIndex < 0) r.Fail("field \"containerIndex\" must not be negative");
  item.modelObject = ReadTemplate(r, "modelObject");
}

// Loads one array of a file as items of type T. `into` holds plain pointers that own nothing; the
// asset library is what keeps the items alive.
template <class T>
void LoadItems(const ContentReader& file, const std::string& field, const Currencies& currencies,
               std::vector<T*>& into) {
  for (const ContentReader& entry : file.Objects(field)) {
    auto item = std::make_shared<T>();
    ReadProduct(entry, currencies, *item);
    Fill(*item, entry);
    T* added = item.get();
    // The item is listed only after the library has accepted it. In the other order, a refused
    // item would leave a dangling pointer in the list once `item` is released.
    if (!AssetLibrary::Current().Add(item)) entry.Fail("the asset name is already taken");
    into.push_back(added);
  }
}

std::int32_t ReadLayer(const ContentReader& r, const std::string& field, std::int32_t fallback) {
  std::int32_t layer = r.Int(field, fallback);
  // The bounds are inclusive: 0 and 31 pass, 32 fails. A fallback is checked in the same way as a
  // value from the file.
  if (layer < 0 || layer > 31) r.Fail("field \"" + field + "\" must be a layer from 0 to 31");
  return layer;
}

void LoadSettings(const std::filesystem::path& path, CatalogueContent& c) {
  nlohmann::json json = ReadContentFile(path);
  ContentReader file(json, path.string(), path.stem().string());
  RejectUnknownFields(file, {"settings"});
  ContentReader s = file.Object("settings");
  RejectUnknownFields(s, {"characterPrefab", "botPrefab", "characterLayer", "bombLayer", "brickLayer", "mapLayer",
                          "showJoystickInEditor", "watchAdsRespawnPlacement"});
  // Each read passes the current value as its fallback, so a settings file may name just the
  // fields it changes and the rest keep their defaults.
  c.characterPrefab = s.String("characterPrefab", c.characterPrefab);
  c.botPrefab = s.String("botPrefab", c.botPrefab);
  c.characterLayer = ReadLayer(s, "characterLayer", c.characterLayer);
  c.bombLayer = ReadLayer(s, "bombLayer", c.bombLayer);
  c.brickLayer = ReadLayer(s, "brickLayer", c.brickLayer);
  c.mapLayer = ReadLayer(s, "mapLayer", c.mapLayer);
  c.showJoystickInEditor = s.Bool("showJoystickInEditor", c.showJoystickInEditor);
  c.watchAdsRespawnPlacement = s.String("watchAdsRespawnPlacement", c.watchAdsRespawnPlacement);
  // Checked after the fallback is applied, so an explicit "" in the file is refused while an
  // absent field keeps the default.
  if (c.watchAdsRespawnPlacement.empty()) s.Fail("field \"watchAdsRespawnPlacement\" must not be empty");
}

// A bot's choice of one kind: an item name, a position, or -1 (random) when absent.
template <class T>
std::int32_t ReadChoice(const ContentReader& r, const std::string& field, const std::vector<T*>& items) {
  // -1 lies outside every lookup, which is what makes BotData draw at random.
  if (!r.Has(field)) return -1;
  const nlohmann::json& v = r.json()[field];
  if (v.is_string()) {
    std::string name = v.get<std::string>();
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The result is a position, not a hash id. It fits the GameInstance lookup as well, since
      // that is filled from the same list in the same order and heads, bombs and characters may
      // not share a hash id.
      if (items[i]->name() == name) return static_cast<std::int32_t>(i);
    }
    r.Fail(field + " \"" + name + "\" is not a loaded item of that kind");
  }
  // A number isn't checked against the list: 7 with five heads loaded is accepted here, and
  // BotData then treats it as a random pick.
  return r.Int(field);
}

}  // namespace

void LoadCatalogue(const std::filesystem::path& contentFolder, const std::vector<InGameCurrencySetting>& currencies) {
  CatalogueContent& c = CatalogueContent::Current();
  for (const auto& path : ContentFilesIn(contentFolder / "catalogue" / "items")) {
    nlohmann::json json = ReadContentFile(path);
    ContentReader file(json, path.string(), path.stem().string());
    RejectUnknownFields(file, {"characters", "heads", "bombs", "customEquipments"});
    // The lists grow from file to file. If the first file has three heads and the second has two,
    // the second file's heads take positions 3 and 4, so adding or renaming a file can shift the
    // numeric positions used in bot presets.
    LoadItems(file, "characters", currencies, c.characters);
    LoadItems(file, "heads", currencies, c.heads);
    LoadItems(file, "bombs", currencies, c.bombs);
    LoadItems(file, "customEquipments", currencies, c.customEquipments);
  }
  auto settings = contentFolder / "catalogue" / "settings.json";
  // Without the file, the settings keep the defaults declared in CatalogueContent.
  if (std::filesystem::exists(settings)) LoadSettings(settings, c);
}

void LoadBots(const std::filesystem::path& contentFolder) {
  CatalogueContent& c = CatalogueContent::Current();
  for (const auto& path : ContentFilesIn(contentFolder / "catalogue" / "bots")) {
    nlohmann::json json = ReadContentFile(path);
    ContentReader file(json, path.string(), path.stem().string());
    RejectUnknownFields(file, {"bots"});
    for (const ContentReader& entry : file.Objects("bots")) {
      RejectUnknownFields(entry, {"name", "head", "bomb", "character"});
      BotData bot;
      bot.name = entry.String("name");
      if (bot.name.empty()) entry.Fail("field \"name\" must not be empty");
      // Each choice is searched in the list of its own kind, so a bomb's name under "head" fails
      // even though that bomb is loaded.
      bot.headDataIndex = ReadChoice(entry, "head", c.heads);
      bot.bombDataIndex = ReadChoice(entry, "bomb", c.bombs);
      bot.characterDataIndex = ReadChoice(entry, "character", c.characters);
      c.bots.push_back(std::move(bot));
    }
  }
}

}  // namespace gb
