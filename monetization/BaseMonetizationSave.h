#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace gb {

struct InGameCurrencySetting;

// The player's monetization data in the preference store: a balance per registered currency
// and the list of bought product ids. Attached to the monetization manager's object and
// reached through MonetizationManager::Save(). Nothing is cached: every call reads or writes
// the store, and every write is flushed.
class BaseMonetizationSave : public Component {
 public:
  // The stored record of bought product ids, in purchase order.
  class PurchasedItems {
   public:
    std::vector<std::string> itemNames;

    // Appends without a duplicate check.
    void Add(const std::string& itemName) { itemNames.push_back(itemName); }
    // Removes the first equal entry; false when there is none.
    bool Remove(const std::string& itemName);
    bool Contains(const std::string& itemName) const;
    void Clear() { itemNames.clear(); }

    // The compact JSON form: {"itemNames":[...]}.
    std::string ToJson() const;
    // The record of a JSON text (trailing NULs ignored); nothing when the text is not a JSON
    // object. A missing or non-array "itemNames" reads as an empty list; non-string entries
    // are skipped.
    static std::optional<PurchasedItems> FromJson(std::string_view json);
  };

  // The balance of a registered currency (its start amount while none is saved); 0 for a
  // currency that is not registered.
  virtual std::int32_t GetCurrency(const std::string& name) = 0;
  // Writes the balance of a registered currency; does nothing for any other.
  virtual void SetCurrency(const std::string& name, std::int32_t amount) = 0;
  // Adds `amount` (negative to pay). False, changing nothing, when the currency is not
  // registered or the balance would fall below 0 or leave the 32-bit range.
  virtual bool AddCurrency(const std::string& name, std::int32_t amount);
  virtual PurchasedItems GetPurchasedItems() = 0;
  virtual void SetPurchasedItems(const PurchasedItems& purchasedItems) = 0;
  // Records the id unless it is present; the record is written back either way.
  virtual void AddPurchasedItem(const std::string& itemName);
  // Removes the first occurrence of the id; the record is written back either way.
  virtual void RemovePurchasedItem(const std::string& itemName);

  // The answer to a purchase while the stored record of bought products cannot be read.
  static constexpr const char* kPurchaseRecordDamagedMessage =
      "Purchases are paused: the purchase record is damaged.";
  // Whether the stored record of bought products is there but cannot be read. While it is, the
  // record reads as empty, is never written over, and purchases are refused.
  virtual bool IsPurchaseRecordDamaged() { return false; }
  // Replaces the stored record with an empty one, damaged or not: every bought product is
  // forgotten.
  virtual void ResetPurchaseRecord() { SetPurchasedItems({}); }

 protected:
  // The registered currency of that id, or null.
  static const InGameCurrencySetting* FindCurrency(const std::string& name);
  // Parses a stored record for GetPurchasedItems; an empty record (and a logged warning
  // naming `tag`) when it does not parse.
  static PurchasedItems ParsePurchasedItems(std::string_view tag, std::string_view json);
  // Logs "[tag] Loading Items From Json: …" when the record differs from the one logged last,
  // so screens that read it every frame do not flood the log.
  void LogLoadingItems(std::string_view tag, const std::string& json);

 private:
  std::string _lastLoggedItems;
  bool _loggedItems = false;
};

}  // namespace gb
