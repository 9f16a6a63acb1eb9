#pragma once

#include <string>
#include <string_view>

#include "monetization/BaseMonetizationSave.h"

namespace gb {

// Keeps every value AES-encrypted and a fresh IV per write, stored beside it:
// "AesSaveCurrency_<id>" / "AesSaveCurrencyIV_<id>" hold a balance's decimal text,
// "AesSavePurchasedItems" / "AesSavePurchasedItemsIV" the bought products' JSON. The key is the
// configuration field `salt`, named so for the settings' format; it is the AES key itself, not
// a salt. It ships with the game's content, so this backend is obfuscation against casual
// editing of the preference store, not security: anyone with the game can read and rewrite it.
//
// A stored balance that cannot be decrypted (not Base64, not whole blocks) is an error
// (FacilityError naming the entry), never a silent reset: a later write would destroy it. A
// record of bought products that cannot be decrypted is reported as damaged: it reads as empty
// and is kept as stored (writes of the record are refused) until it decrypts again or is reset.
class AesPlayerPrefsMonetizationSave : public BaseMonetizationSave {
 public:
  static constexpr const char* Tag = "AesPlayerPrefsMonetizationSave";
  static constexpr const char* KeyCurrencyName = "AesSaveCurrency";
  static constexpr const char* KeyPurchasedItemsName = "AesSavePurchasedItems";
  static constexpr const char* KeyCurrencyIVName = "AesSaveCurrencyIV";
  static constexpr const char* KeyPurchasedItemsIVName = "AesSavePurchasedItemsIV";

  // The AES key: the text whose UTF-8 bytes are the key; authored configuration.
  const std::string& salt() const { return _salt; }
  // Refuses (std::invalid_argument) a key whose UTF-8 length is not 16, 24 or 32 bytes.
  void setSalt(std::string salt);
  static bool IsValidSalt(std::string_view salt);

  std::int32_t GetCurrency(const std::string& name) override;
  void SetCurrency(const std::string& name, std::int32_t amount) override;
  PurchasedItems GetPurchasedItems() override;
  void SetPurchasedItems(const PurchasedItems& purchasedItems) override;
  bool IsPurchaseRecordDamaged() override;
  void ResetPurchaseRecord() override;

  // The int32 of a decrypted balance text: surrounding white space, a leading sign and
  // trailing NULs allowed; nothing when it does not parse.
  static std::optional<std::int32_t> ParseBalance(std::string_view text);

 private:
  const std::string& Key() const;
  std::string Decrypt(const std::string& entry, const std::string& cipherText, const std::string& iv) const;
  // The stored record's JSON ("{}" when none is stored); nothing when it cannot be decrypted.
  std::optional<std::string> ReadPurchasedItemsJson();
  void WritePurchasedItems(const PurchasedItems& purchasedItems);

  bool _damageReported = false;  // the damage has been logged since the record last read well

  std::string _salt;
};

}  // namespace gb
