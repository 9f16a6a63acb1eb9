/*
 * Builds match rule assets from the JSON files of the rules folder. MakeRule picks the class from
 * the entry's kind, and MakeMatchRule fills the match settings and the rewards by rank; LoadRules
 * then sets the fields common to the rules and puts the result in the asset library. The first
 * problem ends the whole load, with the rules added before it left in the library.
 */
#include "net/RuleLoader.h"

#include <memory>

#include "platform/content/ContentFolder.h"
#include "net/DeathMatchNetworkGameRule.h"
#include "monetization/InGameProductData.h"
#include "net/TeamDeathMatchNetworkGameRule.h"
#include "platform/content/AssetLibrary.h"
#include "platform/content/ContentReader.h"

namespace gb {
namespace {

using Currencies = std::vector<InGameCurrencySetting>;

// Builds one possible reward. Currency ids are looked up in the given list and product names in
// the asset library, so both must be loaded before the rules.
AdsReward ReadReward(const ContentReader& r, const Currencies& currencies) {
  RejectUnknownFields(r, {"currencies", "items", "randomWeight"});
  AdsReward reward;
  for (const ContentReader& c : r.Objects("currencies")) {
    RejectUnknownFields(c, {"id", "amount"});
    InGameCurrency amount{c.String("id"), c.NonNegativeInt("amount")};
    bool known = false;
    for (const auto& setting : currencies) known = known || setting.id == amount.id;
    if (!known) r.Fail("currency \"" + amount.id + "\" is not a loaded currency");
    reward.currencies.push_back(amount);
  }
  for (const std::string& name : r.Strings("items")) {
    auto* product = AssetLibrary::Current().Find<InGameProductData>(name);
    if (!product) r.Fail("item \"" + name + "\" is not a loaded in-game product");
    reward.items.push_back(product);
  }
  reward.randomWeight = r.NonNegativeInt("randomWeight", 1);  // as for the ads rewards
  return reward;
}

// Works on the concrete class, so a new rule kind made through it must have uiGameplayPrefab,
// endMatchCountDown and rewards.
template <class Rule>
std::shared_ptr<Rule> MakeMatchRule(const ContentReader& entry, const Currencies& currencies) {
  auto rule = std::make_shared<Rule>();
  rule->uiGameplayPrefab = entry.String("uiGameplayPrefab", "");
  rule->endMatchCountDown = entry.NonNegativeInt("endMatchCountDown", rule->endMatchCountDown);
  // The position in the list is the rank. A rank without a reward still needs an entry with an
  // empty list, or the ranks after it would move up.
  for (const ContentReader& rank : entry.Objects("rewards")) {
    RejectUnknownFields(rank, {"rewards"});
    MatchReward reward;
    for (const ContentReader& r : rank.Objects("rewards")) reward.rewards.push_back(ReadReward(r, currencies));
    rule->rewards.push_back(std::move(reward));
  }
  return rule;
}

// The kind must match exactly, case included. The function ends in Fail, which has to leave by an
// exception because there is no rule to return.
std::shared_ptr<BaseNetworkGameRule> MakeRule(const ContentReader& entry, const Currencies& currencies) {
  std::string kind = entry.String("kind");
  if (kind == "DeathMatch") return MakeMatchRule<DeathMatchNetworkGameRule>(entry, currencies);
  if (kind == "TeamDeathMatch") return MakeMatchRule<TeamDeathMatchNetworkGameRule>(entry, currencies);
  entry.Fail("kind \"" + kind + "\" is not a rule kind (DeathMatch, TeamDeathMatch)");
}

}  // namespace

std::vector<BaseNetworkGameRule*> LoadRules(const std::filesystem::path& contentFolder,
                                            const std::vector<InGameCurrencySetting>& currencies) {
  std::vector<BaseNetworkGameRule*> loaded;
  for (const auto& path : ContentFilesIn(contentFolder / "rules")) {
    nlohmann::json json = ReadContentFile(path);
    ContentReader file(json, path.string(), path.stem().string());
    RejectUnknownFields(file, {"rules"});
    for (const ContentReader& entry : file.Objects("rules")) {
      RejectUnknownFields(entry, {"name", "kind", "title", "description", "defaultBotCount", "defaultMatchTime",
                                  "defaultMatchKill", "defaultMatchScore", "uiGameplayPrefab", "endMatchCountDown",
                                  "rewards"});
      // Held as the base type, so the fields below are set alike for either kind.
      auto rule = MakeRule(entry, currencies);
      rule->setName(entry.String("name"));
      rule->title = entry.String("title");
      rule->description = entry.String("description", "");
      rule->defaultBotCount = entry.NonNegativeInt("defaultBotCount");
      rule->defaultMatchTime = entry.NonNegativeInt("defaultMatchTime");
      rule->defaultMatchKill = entry.NonNegativeInt("defaultMatchKill");
      rule->defaultMatchScore = entry.NonNegativeInt("defaultMatchScore");
      // The result holds plain pointers; the library's shared pointer keeps the rule alive after
      // this iteration.
      BaseNetworkGameRule* added = rule.get();
      if (!AssetLibrary::Current().Add(rule)) entry.Fail("the asset name is already taken");
      loaded.push_back(added);
    }
  }
  return loaded;
}

}  // namespace gb
