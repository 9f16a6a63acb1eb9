/*
 * Stores balances and the bought-product record as pairs of preference entries, a cipher text and
 * the IV that decrypts it. Reads fetch both halves, decrypt with the configured key, then parse;
 * writes encrypt under a new IV, store both halves in one transaction and flush. The key must be
 * set before the first encryption or decryption. Access to the product record passes through
 * ReadPurchasedItemsJson, whose empty result makes ordinary writes refuse, while a reset writes
 * regardless.
 */
#include "monetization/AesPlayerPrefsMonetizationSave.h"

#include <cctype>
#include <limits>
#include <stdexcept>

#include "monetization/EncryptionUtility.h"
#include "monetization/InGameCurrencySetting.h"
#include "platform/engine/Log.h"
#include "platform/facilities/FacilityError.h"
#include "platform/prefs/PlayerPrefs.h"

namespace gb {
namespace {

// Part of the stored format: with a different prefix or separator, existing balances would no
// longer be found and would read as the start amount.
std::string CurrencyKey(const std::string& name) {
  return std::string(AesPlayerPrefsMonetizationSave::KeyCurrencyName) + "_" + name;
}
std::string CurrencyIVKey(const std::string& name) {
  return std::string(AesPlayerPrefsMonetizationSave::KeyCurrencyIVName) + "_" + name;
}

// The cast matters because std::isspace is undefined for negative values, which a plain char can
// hold for bytes above 127.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool AesPlayerPrefsMonetizationSave::IsValidSalt(std::string_view salt) {
  return salt.size() == 16 || salt.size() == 24 || salt.size() == 32;
}

void AesPlayerPrefsMonetizationSave::setSalt(std::string salt) {
  // Checked before the assignment, so a refused key leaves the earlier one in place. Entries
  // already stored are not re-encrypted when the key changes.
  if (!IsValidSalt(salt)) {
    throw std::invalid_argument("[AesPlayerPrefsMonetizationSave] The key (salt) is " + std::to_string(salt.size()) +
                                " bytes long in UTF-8; an AES key needs 16, 24 or 32");
  }
  _salt = std::move(salt);
}

const std::string& AesPlayerPrefsMonetizationSave::Key() const {
  if (_salt.empty()) throw std::logic_error("[AesPlayerPrefsMonetizationSave] The key (salt) is not set");
  return _salt;
}

// Padding NULs go first, since white space before them could not be trimmed otherwise. "250"
// arrives as three digits and thirteen NULs and gives 250.
std::optional<std::int32_t> AesPlayerPrefsMonetizationSave::ParseBalance(std::string_view text) {
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stops at the first value above 2147483648, so a long run of digits cannot overflow the
    // int64. The extra 1 lets "-2147483648" through to be negated; the range check below then
    // refuses the same digits without a minus.
    if (value > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::string AesPlayerPrefsMonetizationSave::Decrypt(const std::string& entry, const std::string& cipherText,
                                                    const std::string& iv) const {
  // Rethrows with the entry's name added. A missing key is a std::logic_error and passes through
  // unchanged, so it is not taken for a damaged entry.
  try {
    return EncryptionUtility::AESDecrypt(cipherText, Key(), iv);
  } catch (const FacilityError& e) {
    throw FacilityError("[AesPlayerPrefsMonetizationSave] Stored entry \"" + entry +
                        "\" cannot be decrypted: " + e.what());
  }
}

std::int32_t AesPlayerPrefsMonetizationSave::GetCurrency(const std::string& name) {
  const InGameCurrencySetting* currency = FindCurrency(name);
  if (!currency) return 0;
  std::string cipherText = PlayerPrefs::GetString(CurrencyKey(name), "");
  std::string iv = PlayerPrefs::GetString(CurrencyIVKey(name), "");
  // Either half missing counts as never saved. Text that decrypts but is no int32 reads as 0,
  // while a failed decryption throws to the caller.
  if (cipherText.empty() || iv.empty()) return currency->startAmount;
  return ParseBalance(Decrypt(CurrencyKey(name), cipherText, iv)).value_or(0);
}

void AesPlayerPrefsMonetizationSave::SetCurrency(const std::string& name, std::int32_t amount) {
  if (!FindCurrency(name)) return;
  // Encryption comes before the transaction, so if it throws, the stored pair is still the old one
  // and matches.
  std::string iv = EncryptionUtility::GenerateIV();
  std::string cipher = EncryptionUtility::AESEncrypt(std::to_string(amount), Key(), iv);
  {
    PreferenceStore::Transaction pair(PlayerPrefs::Open());  // value and IV are stored together
    PlayerPrefs::SetString(CurrencyKey(name), cipher);
    PlayerPrefs::SetString(CurrencyIVKey(name), iv);
  }
  PlayerPrefs::Save();
}

std::optional<std::string> AesPlayerPrefsMonetizationSave::ReadPurchasedItemsJson() {
  std::string cipherText = PlayerPrefs::GetString(KeyPurchasedItemsName, "");
  std::string iv = PlayerPrefs::GetString(KeyPurchasedItemsIVName, "");
  // An absent record reads as an empty JSON object, which parses to no products and is not damage.
  if (cipherText.empty() || iv.empty()) return "{}";
  try {
    std::string json = Decrypt(KeyPurchasedItemsName, cipherText, iv);
    // For text that is all NULs, find_last_not_of returns npos, and npos + 1 wraps to 0, erasing
    // everything. Without padding the erase starts at the end and removes nothing.
    json.erase(json.find_last_not_of('\0') + 1);  // the cipher's zero padding
    _damageReported = false;
    return json;
  } catch (const FacilityError& e) {
    // Logs once per spell of damage, because callers may read the record often; a successful read
    // or a reset arms the message again.
    if (!_damageReported) {
      Log::Error(std::string(e.what()) + "; it is kept as stored, reads as empty and purchases are refused until "
                                          "it is repaired or reset.");
      _damageReported = true;
    }
    return std::nullopt;
  }
}

BaseMonetizationSave::PurchasedItems AesPlayerPrefsMonetizationSave::GetPurchasedItems() {
  std::optional<std::string> json = ReadPurchasedItemsJson();
  if (!json) return {};
  LogLoadingItems(Tag, *json);
  return ParsePurchasedItems(Tag, *json);
}

bool AesPlayerPrefsMonetizationSave::IsPurchaseRecordDamaged() { return !ReadPurchasedItemsJson().has_value(); }

void AesPlayerPrefsMonetizationSave::SetPurchasedItems(const PurchasedItems& purchasedItems) {
  // Reads and decrypts the stored record before each write, so damage is noticed even if nothing
  // has read the record yet.
  if (IsPurchaseRecordDamaged()) {
    Log::Error(std::string("[") + Tag + "] The purchase record was not written: the stored one is damaged and is "
                                        "kept until it is repaired or reset.");
    return;
  }
  WritePurchasedItems(purchasedItems);
}

void AesPlayerPrefsMonetizationSave::ResetPurchaseRecord() {
  Log::Warning(std::string("[") + Tag + "] The purchase record is reset: every bought product is forgotten.");
  // Calls the unguarded writer, as SetPurchasedItems would refuse while the record is damaged. The
  // flag is cleared only once the write has returned.
  WritePurchasedItems({});
  _damageReported = false;
}

void AesPlayerPrefsMonetizationSave::WritePurchasedItems(const PurchasedItems& purchasedItems) {
  std::string json = purchasedItems.ToJson();
  Log::Info(std::string("[") + Tag + "] Saving Items To Json: " + json);
  std::string iv = EncryptionUtility::GenerateIV();
  std::string cipher = EncryptionUtility::AESEncrypt(json, Key(), iv);
  {
    PreferenceStore::Transaction pair(PlayerPrefs::Open());  // value and IV are stored together
    PlayerPrefs::SetString(KeyPurchasedItemsName, cipher);
    PlayerPrefs::SetString(KeyPurchasedItemsIVName, iv);
  }
  PlayerPrefs::Save();
}

}  // namespace gb
