#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monetization/InGameCurrency.h"
#include "monetization/InGameCurrencySetting.h"

namespace gb {

// Which save backend the monetization manager uses.
enum class MonetizationSaveBackend {
  Plain,  // PlayerPrefsMonetizationSave
  Aes,    // AesPlayerPrefsMonetizationSave
};

// The authored configuration of the monetization manager, as read from content. Ads rewards
// name their products; the names are resolved when the manager is configured, once every
// product is loaded.
struct MonetizationSettings {
  struct AdsRewardEntry {
    std::vector<InGameCurrency> currencies;
    std::vector<std::string> itemNames;
    std::int32_t randomWeight = 0;
    std::string file;   // where the entry was read, for errors
    std::string entry;
  };
  struct OverrideActionEntry {
    std::string placement;
    std::int32_t weight = 0;
  };

  std::string androidGameId;
  std::string iosGameId;
  bool testMode = false;
  std::string rewardVideoPlacement = "rewardedVideo";
  std::vector<InGameCurrencySetting> currencies;
  std::vector<AdsRewardEntry> adsRewards;
  std::vector<OverrideActionEntry> adsOverrideActions;
  MonetizationSaveBackend saveBackend = MonetizationSaveBackend::Aes;
  // The AES key of the protected save (16, 24 or 32 bytes of UTF-8) when saveBackend is Aes;
  // authored as the "salt" field of the settings. The key ships with the game, so the protected
  // save is obfuscation against casual editing of the store, not security.
  std::string aesKey;
};

}  // namespace gb
