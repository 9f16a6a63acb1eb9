/*
 * Exercises the purchased-items record on its own, then the save that holds currency balances and
 * that record, once over plain preference entries and once over AES-encrypted ones. The
 * parameterised suite puts the same expectations to either backend, so a change in shared
 * behaviour shows up twice. The later suites read and overwrite the raw PlayerPrefs entries to pin
 * down key names, the stored format and what happens to incomplete or damaged data. Backend tests
 * go through MonetizationManager::Save(), so a manager has to be added before a save pointer is
 * fetched.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "monetization/AesPlayerPrefsMonetizationSave.h"
#include "monetization/BaseMonetizationSave.h"
#include "monetization/EncryptionUtility.h"
#include "monetization/InGameProductData.h"
#include "monetization/PlayerPrefsMonetizationSave.h"
#include "platform/facilities/FacilityError.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/monetization/MonetizationFixture.h"

namespace gb {
namespace {

using PurchasedItems = BaseMonetizationSave::PurchasedItems;
// Sixteen characters, which is a valid AES key length. Tests that call EncryptionUtility directly
// must pass this same value, or they could not decrypt what the backend wrote.
constexpr const char* kSalt = "0123456789abcdef";

// ---- the record ------------------------------------------------------------------------

TEST(PurchasedItemsTest, ListOperations) {
  PurchasedItems items;
  items.Add("a");
  items.Add("b");
  items.Add("a");  // no duplicate check at this level
  EXPECT_EQ(items.itemNames, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_TRUE(items.Remove("a"));
  EXPECT_EQ(items.itemNames, (std::vector<std::string>{"b", "a"}));
  // A name that is absent is reported by the return value and is not an error.
  EXPECT_FALSE(items.Remove("zzz"));
  EXPECT_TRUE(items.Contains("b"));
  EXPECT_FALSE(items.Contains("c"));
  items.Clear();
  EXPECT_TRUE(items.itemNames.empty());
}

TEST(PurchasedItemsTest, CompactJsonForm) {
  PurchasedItems items;
  EXPECT_EQ(items.ToJson(), "{\"itemNames\":[]}");
  // Sixteen bytes is exactly one AES block; EmptyListFillsExactlyOneBlock depends on this length.
  EXPECT_EQ(items.ToJson().size(), 16u);
  items.Add("coin_pouch");
  // Quotes inside a name must be escaped, or the record would no longer parse when read back.
  items.Add("say \"hi\"");
  EXPECT_EQ(items.ToJson(), "{\"itemNames\":[\"coin_pouch\",\"say \\\"hi\\\"\"]}");
}

// Trailing NULs matter because decrypted text comes back zero-padded to a whole block, and the
// parser has to accept it in that form.
TEST(PurchasedItemsTest, ReadsJsonWithTrailingNulsAndRefusesOtherText) {
  struct Case {
    std::string json;
    // nullopt means the text is refused; an empty vector means it is accepted as a record without
    // items.
    std::optional<std::vector<std::string>> names;
  };
  // The explicit length 27 keeps the 23 characters of JSON plus four NULs; built from the bare
  // literal, the string would end at the first NUL. A missing or null list counts as empty and a
  // non-string element such as 7 is skipped, but a top-level array, empty text or cut-off JSON is
  // refused.
  const Case cases[] = {
      {"{\"itemNames\":[\"a\",\"b\"]}", std::vector<std::string>{"a", "b"}},
      {std::string("{\"itemNames\":[\"a\",\"b\"]}\0\0\0\0\0", 27), std::vector<std::string>{"a", "b"}},
      {"{}", std::vector<std::string>{}},
      {"{\"itemNames\":null}", std::vector<std::string>{}},
      {"{\"itemNames\":[\"a\",7,\"b\"]}", std::vector<std::string>{"a", "b"}},
      {"[\"a\"]", std::nullopt},
      {"", std::nullopt},
      {"{\"itemNames\":[\"a\"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto items = PurchasedItems::FromJson(c.json);
    // Has to be an ASSERT: if only one side held a value, the body below would dereference an
    // empty optional.
    ASSERT_EQ(items.has_value(), c.names.has_value()) << c.json;
    if (items) {
      EXPECT_EQ(items->itemNames, *c.names) << c.json;
    }
  }
}

// ---- behaviour shared by both backends ----------------------------------------------------

enum class Kind { Plain, Aes };

// Runs each TEST_P once per backend. The tests see only the BaseMonetizationSave interface, apart
// from the log tag and the reopening test, which ask for the parameter.
class SaveBackendTest : public test::MonetizationFixture, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::Plain) {
      AddManager<PlayerPrefsMonetizationSave>([](auto&) {});
    } else {
      // The salt is supplied in the configuration callback, so the backend has its key before any
      // test writes through it.
      AddManager<AesPlayerPrefsMonetizationSave>([](AesPlayerPrefsMonetizationSave& s) { s.setSalt(kSalt); });
    }
    save = MonetizationManager::Save();
    ASSERT_NE(save, nullptr);
  }
  // The backends prefix their log lines with their own tag, so expected log text has to be built
  // from the parameter.
  std::string Tag() const {
    return GetParam() == Kind::Plain ? PlayerPrefsMonetizationSave::Tag : AesPlayerPrefsMonetizationSave::Tag;
  }
  BaseMonetizationSave* save = nullptr;
};

TEST_P(SaveBackendTest, FreshStoreGivesStartAmountsAndNoItems) {
  EXPECT_EQ(save->GetCurrency("coin"), 500);
  EXPECT_EQ(save->GetCurrency("gem"), 5);
  EXPECT_EQ(save->GetCurrency("unknown"), 0);
  EXPECT_TRUE(save->GetPurchasedItems().itemNames.empty());
  // With nothing stored, the list is loaded from the text {}, which parses to a record without
  // items.
  EXPECT_TRUE(Logged(LogLevel::Info, "[" + Tag() + "] Loading Items From Json: {}"));
}

// An accepted call changes the balance by the signed amount; a refused one returns false and
// leaves the balance as it was.
TEST_P(SaveBackendTest, AddCurrencyPaysAndRefusesOverdraftsAndUnknownCurrencies) {
  struct Case {
    std::string currency;
    std::int32_t balance;
    std::int32_t amount;
    bool accepted;
    std::int32_t after;
  };
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  // Reaching exactly zero is allowed (30 - 30 = 0) but going below is not (20 - 30 = -10). Adding
  // 1 to the largest int32 is refused instead of wrapping to a negative balance. The unknown
  // currency reads 0 before and after.
  const Case cases[] = {
      {"coin", 20, -30, false, 20}, {"coin", 30, -30, true, 0},  {"coin", 30, 70, true, 100},
      {"coin", 0, 0, true, 0},      {"coin", max, 1, false, max}, {"gem", 5, -6, false, 5},
      {"unknown", 0, 10, false, 0},
  };
  for (const Case& c : cases) {
    // Each row sets its own starting balance, so the rows don't depend on their order.
    save->SetCurrency(c.currency, c.balance);
    EXPECT_EQ(save->AddCurrency(c.currency, c.amount), c.accepted) << c.currency << " " << c.balance << " " << c.amount;
    EXPECT_EQ(save->GetCurrency(c.currency), c.after) << c.currency << " " << c.balance << " " << c.amount;
  }
}

TEST_P(SaveBackendTest, WritesOfUnregisteredCurrenciesAreIgnored) {
  save->SetCurrency("unknown", 99);
  EXPECT_EQ(save->GetCurrency("unknown"), 0);
  // Both key forms are checked whichever backend is running, so an ignored write must leave no
  // entry under either name.
  EXPECT_FALSE(PlayerPrefs::HasKey("SaveCurrency_unknown"));
  EXPECT_FALSE(PlayerPrefs::HasKey("AesSaveCurrency_unknown"));
}

// Unlike PurchasedItems::Add, the save checks for duplicates: adding a, b, a stores a, b. Removing
// an id that isn't there leaves the list unchanged.
TEST_P(SaveBackendTest, PurchasedItemsKeepOneEntryPerIdAndRemoveTheFirst) {
  save->AddPurchasedItem("a");
  save->AddPurchasedItem("b");
  save->AddPurchasedItem("a");
  EXPECT_EQ(save->GetPurchasedItems().itemNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Logged(LogLevel::Info, "[" + Tag() + "] Saving Items To Json: {\"itemNames\":[\"a\",\"b\"]}"));
  save->RemovePurchasedItem("a");
  save->RemovePurchasedItem("missing");
  EXPECT_EQ(save->GetPurchasedItems().itemNames, (std::vector<std::string>{"b"}));
}

TEST_P(SaveBackendTest, TheLoadedRecordIsLoggedOnceUntilItChanges) {
  // Counts matching lines in the recent log, so the expectations below are running totals and not
  // per-step counts.
  auto loadLines = [&] {
    int n = 0;
    for (const auto& line : rt.log().recent())
      if (line.text.find("Loading Items From Json") != std::string::npos) ++n;
    return n;
  };
  for (int frame = 0; frame < 5; ++frame) save->GetPurchasedItems();  // a screen reading every frame
  EXPECT_EQ(loadLines(), 1);
  save->AddPurchasedItem("a");
  save->GetPurchasedItems();
  save->GetPurchasedItems();
  // Three more reads and writes add just one load line: the change makes the next read log again,
  // and the read after that stays quiet.
  EXPECT_EQ(loadLines(), 2);
  EXPECT_TRUE(Logged(LogLevel::Info, "[" + Tag() + "] Loading Items From Json: {\"itemNames\":[\"a\"]}"));
}

TEST_P(SaveBackendTest, ValuesSurviveANewRuntimeOnTheSameProfile) {
  save->SetCurrency("coin", 1234);
  save->AddPurchasedItem("coin_pouch");
  // A second runtime on the same folder stands in for restarting the game. While nextScope is
  // alive, the static calls below act on this runtime and not on the fixture's.
  Runtime next{Options(folder.path())};
  Runtime::Scope nextScope{next};
  next.log().setEcho(false);
  GameObject* object = GameObject::Create("Monetization");
  // The plain case adds no save component. The manager then has to come up with a backend by
  // itself, and that backend must read the plain entries written above.
  if (GetParam() == Kind::Aes) {
    object->AddComponentWith<AesPlayerPrefsMonetizationSave>([](auto& s) { s.setSalt(kSalt); });
  }
  object->AddComponentWith<MonetizationManager>([](MonetizationManager& m) { m.currencies = DefaultCurrencies(); });
  BaseMonetizationSave* reopened = MonetizationManager::Save();
  EXPECT_EQ(reopened->GetCurrency("coin"), 1234);
  EXPECT_TRUE(reopened->GetPurchasedItems().Contains("coin_pouch"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SaveBackendTest, ::testing::Values(Kind::Plain, Kind::Aes),
                         [](const auto& info) { return info.param == Kind::Plain ? "Plain" : "Aes"; });

// ---- the plain backend's entries ------------------------------------------------------------

class PlainSaveTest : public test::MonetizationFixture {};

TEST_F(PlainSaveTest, StoresPlainEntries) {
  AddManager<PlayerPrefsMonetizationSave>([](auto&) {});
  BaseMonetizationSave* save = MonetizationManager::Save();
  save->SetCurrency("coin", 42);
  save->AddPurchasedItem("x");
  EXPECT_EQ(PlayerPrefs::GetInt("SaveCurrency_coin", -1), 42);
  EXPECT_EQ(PlayerPrefs::GetString("SavePurchasedItems"), "{\"itemNames\":[\"x\"]}");
}

// Text that doesn't parse gives an empty list plus a warning; no exception reaches the caller.
TEST_F(PlainSaveTest, AnUnreadableListReadsAsEmptyWithAWarning) {
  AddManager<PlayerPrefsMonetizationSave>([](auto&) {});
  PlayerPrefs::SetString("SavePurchasedItems", "not json");
  EXPECT_TRUE(MonetizationManager::Save()->GetPurchasedItems().itemNames.empty());
  EXPECT_TRUE(Logged(LogLevel::Warning, "[PlayerPrefsMonetizationSave] Purchased items are not a JSON record"));
}

// ---- the AES backend's entries --------------------------------------------------------------

class AesSaveTest : public test::MonetizationFixture {
 protected:
  void SetUp() override {
    AddManager<AesPlayerPrefsMonetizationSave>([](AesPlayerPrefsMonetizationSave& s) { s.setSalt(kSalt); });
    save = MonetizationManager::Save();
  }
  // Fetched in SetUp after the manager is added; the tests use it without owning it.
  BaseMonetizationSave* save = nullptr;
};

TEST_F(AesSaveTest, BalanceIsEncryptedDecimalTextWithItsIV) {
  save->SetCurrency("coin", 500);
  std::string cipher = PlayerPrefs::GetString("AesSaveCurrency_coin");
  std::string iv = PlayerPrefs::GetString("AesSaveCurrencyIV_coin");
  // One 16-byte block becomes 24 characters in Base64, since 16 bytes take six groups of four
  // characters.
  EXPECT_EQ(cipher.size(), 24u);  // "500" fills one block
  EXPECT_EQ(iv.size(), 16u);
  // The plaintext is padded with zero bytes: 3 digits + 13 NULs = 16 bytes.
  EXPECT_EQ(EncryptionUtility::AESDecrypt(cipher, kSalt, iv), std::string("500") + std::string(13, '\0'));
  EXPECT_FALSE(PlayerPrefs::HasKey("SaveCurrency_coin"));

  // SetCurrency stores a negative balance as given; the refusal to go below zero belongs to
  // AddCurrency.
  save->SetCurrency("coin", -7);
  // The first two characters are compared because the decrypted block still carries its zero
  // padding.
  EXPECT_EQ(EncryptionUtility::AESDecrypt(PlayerPrefs::GetString("AesSaveCurrency_coin"), kSalt,
                                          PlayerPrefs::GetString("AesSaveCurrencyIV_coin"))
                .substr(0, 2),
            "-7");
  EXPECT_EQ(save->GetCurrency("coin"), -7);
}

// Encrypting the same value twice must not give the same stored text, so both halves of the pair
// have to change while the decrypted value stays 900.
TEST_F(AesSaveTest, EveryWriteUsesANewIV) {
  save->SetCurrency("coin", 900);
  const std::string firstCipher = PlayerPrefs::GetString("AesSaveCurrency_coin");
  const std::string firstIV = PlayerPrefs::GetString("AesSaveCurrencyIV_coin");
  EXPECT_EQ(save->GetCurrency("coin"), 900);
  save->SetCurrency("coin", 900);
  EXPECT_NE(PlayerPrefs::GetString("AesSaveCurrency_coin"), firstCipher);
  EXPECT_NE(PlayerPrefs::GetString("AesSaveCurrencyIV_coin"), firstIV);
  EXPECT_EQ(save->GetCurrency("coin"), 900);

  save->AddPurchasedItem("a");
  const std::string firstList = PlayerPrefs::GetString("AesSavePurchasedItems");
  save->AddPurchasedItem("a");  // unchanged record, written again
  EXPECT_NE(PlayerPrefs::GetString("AesSavePurchasedItems"), firstList);
  EXPECT_EQ(save->GetPurchasedItems().itemNames, (std::vector<std::string>{"a"}));
}

// Text that already fills a block gets no padding block. A scheme that pads every message would
// produce 32 bytes here, which is 44 Base64 characters instead of 24.
TEST_F(AesSaveTest, EmptyListFillsExactlyOneBlock) {
  save->SetPurchasedItems(PurchasedItems{});
  std::string cipher = PlayerPrefs::GetString("AesSavePurchasedItems");
  EXPECT_EQ(cipher.size(), 24u);
  EXPECT_EQ(EncryptionUtility::AESDecrypt(cipher, kSalt, PlayerPrefs::GetString("AesSavePurchasedItemsIV")),
            "{\"itemNames\":[]}");
  EXPECT_FALSE(PlayerPrefs::HasKey("SavePurchasedItems"));
}

// Ciphertext and IV are useful only together, so losing either one counts as nothing stored: coin
// goes from 77 back to its start amount of 500, and gem from 9 back to 5.
TEST_F(AesSaveTest, HalfAPairReadsAsTheStartAmountOrAnEmptyList) {
  save->SetCurrency("coin", 77);
  PlayerPrefs::DeleteKey("AesSaveCurrencyIV_coin");
  EXPECT_EQ(save->GetCurrency("coin"), 500);
  save->SetCurrency("gem", 9);
  PlayerPrefs::DeleteKey("AesSaveCurrency_gem");
  EXPECT_EQ(save->GetCurrency("gem"), 5);
  save->AddPurchasedItem("a");
  PlayerPrefs::DeleteKey("AesSavePurchasedItemsIV");
  EXPECT_TRUE(save->GetPurchasedItems().itemNames.empty());
}

// The pair is complete and decrypts, so this isn't the "nothing stored" case: the result is 0 and
// not the start amount of 500.
TEST_F(AesSaveTest, ABalanceThatIsNotANumberReadsAsZero) {
  const std::string iv = EncryptionUtility::GenerateIV();
  PlayerPrefs::SetString("AesSaveCurrency_coin", EncryptionUtility::AESEncrypt("lots", kSalt, iv));
  PlayerPrefs::SetString("AesSaveCurrencyIV_coin", iv);
  EXPECT_EQ(save->GetCurrency("coin"), 0);
}

// Failing to decrypt is kept apart from a missing entry. Returning a default here would let the
// next write replace a value that might still be recovered.
TEST_F(AesSaveTest, AValueThatCannotBeDecryptedIsAnErrorAndIsKept) {
  PlayerPrefs::SetString("AesSaveCurrency_coin", "%%%not base64%%%");
  PlayerPrefs::SetString("AesSaveCurrencyIV_coin", EncryptionUtility::GenerateIV());
  try {
    save->GetCurrency("coin");
    // Reached only if the read returned normally; without this line the test would pass when
    // nothing is thrown.
    ADD_FAILURE() << "no error";
  } catch (const FacilityError& e) {
    EXPECT_NE(std::string(e.what()).find("AesSaveCurrency_coin"), std::string::npos) << e.what();
  }
  // AddCurrency needs the current balance first, so the same failure stops it before it writes.
  EXPECT_THROW(save->AddCurrency("coin", 10), FacilityError);
  EXPECT_EQ(PlayerPrefs::GetString("AesSaveCurrency_coin"), "%%%not base64%%%");
}

TEST_F(AesSaveTest, BalanceTextParsing) {
  struct Case {
    std::string text;
    std::optional<std::int32_t> value;
  };
  // Surrounding spaces, a leading sign and NULs at the end are accepted; a NUL in the middle is
  // not. 2147483648 is one past the int32 maximum and is refused rather than clamped. The last
  // literal is split because \00 would be read as a single octal escape, leaving no digit after
  // the NUL.
  const Case cases[] = {
      {"500", 500},
      {std::string("500\0\0\0\0", 7), 500},
      {" 42 ", 42},
      {"+7", 7},
      {"-3", -3},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
      {"1,500", std::nullopt},
      {std::string("5\0" "0", 3), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AesPlayerPrefsMonetizationSave::ParseBalance(c.text), c.value) << "\"" << c.text << "\"";
  }
}

// The length is counted in bytes, so a salt with non-ASCII characters can be shorter on screen
// than its key length suggests.
TEST(AesSaltTest, SaltMustBeAnAesKeyLength) {
  Runtime rt{RuntimeOptions{.seed = 1}};
  Runtime::Scope scope{rt};
  GameObject* object = GameObject::Create("o");
  auto* save = object->AddComponent<AesPlayerPrefsMonetizationSave>();
  for (std::size_t length : {16u, 24u, 32u}) {
    EXPECT_NO_THROW(save->setSalt(std::string(length, 'k')));
    EXPECT_EQ(save->salt().size(), length);
  }
  // Eight two-byte characters: 16 bytes of UTF-8.
  EXPECT_NO_THROW(save->setSalt("üüüüüüüü"));
  for (std::size_t length : {0u, 8u, 15u, 17u, 33u}) {
    try {
      save->setSalt(std::string(length, 'k'));
      ADD_FAILURE() << "accepted " << length;
    } catch (const std::invalid_argument& e) {
      // The message must name the rejected length, for example "15 bytes".
      EXPECT_NE(std::string(e.what()).find(std::to_string(length) + " bytes"), std::string::npos) << e.what();
    }
  }
  // A rejected salt leaves the previous one in place, here the last one accepted before the
  // failing loop.
  EXPECT_EQ(save->salt(), "üüüüüüüü");
}

// This second backend shares the preferences with the fixture's salted one but has no key of its
// own. The write has to fail before anything is stored, so that no half-written entry is left.
TEST_F(AesSaveTest, ABackendWithoutASaltRefusesToWrite) {
  auto* unsalted = GameObject::Create("o")->AddComponent<AesPlayerPrefsMonetizationSave>();
  EXPECT_EQ(unsalted->GetCurrency("coin"), 500);  // nothing stored yet: no key needed
  EXPECT_THROW(unsalted->SetCurrency("coin", 1), std::logic_error);
  EXPECT_FALSE(PlayerPrefs::HasKey("AesSaveCurrency_coin"));
}

// Follows a damaged record through its two ways out, restoring the stored text and resetting it.
// In between, the game must neither take payment nor overwrite the entry.
TEST_F(AesSaveTest, ADamagedPurchaseRecordIsKeptAndRefusesPurchasesUntilReset) {
  InGameProductData cape;
  cape.setName("cape");
  cape.price = {"coin", 100};
  save->AddPurchasedItem("sword");
  const std::string goodCipher = PlayerPrefs::GetString("AesSavePurchasedItems");
  // Only the ciphertext is replaced. The IV entry stays as written, which is why putting
  // goodCipher back later is enough to make the record readable.
  PlayerPrefs::SetString("AesSavePurchasedItems", "%%%not base64%%%");

  EXPECT_TRUE(save->IsPurchaseRecordDamaged());
  EXPECT_TRUE(save->GetPurchasedItems().itemNames.empty());  // reads as empty, no error thrown
  EXPECT_TRUE(Logged(LogLevel::Error, "AesSavePurchasedItems"));
  std::vector<std::string> answers;
  // Both Buy overloads have to refuse with the same message, so their answers are collected in one
  // list and compared together.
  cape.Buy([&](bool ok, const std::string& m) { answers.push_back((ok ? "ok " : "refused ") + m); });
  cape.Buy("coin", [&](bool ok, const std::string& m) { answers.push_back((ok ? "ok " : "refused ") + m); });
  const std::string refused = std::string("refused ") + BaseMonetizationSave::kPurchaseRecordDamagedMessage;
  EXPECT_EQ(answers, (std::vector<std::string>{refused, refused}));
  EXPECT_EQ(save->GetCurrency("coin"), 500);  // nothing paid
  save->AddPurchasedItem("shield");           // a reward's item is not written over the record
  EXPECT_EQ(PlayerPrefs::GetString("AesSavePurchasedItems"), "%%%not base64%%%");

  // Put back as it was, the record reads again and purchases go through.
  PlayerPrefs::SetString("AesSavePurchasedItems", goodCipher);
  // The damage state follows the stored entry: once the text is back, no reset or reload call is
  // needed.
  EXPECT_FALSE(save->IsPurchaseRecordDamaged());
  EXPECT_TRUE(save->GetPurchasedItems().Contains("sword"));

  // Reset replaces a damaged record with an empty one.
  PlayerPrefs::SetString("AesSavePurchasedItems", "%%%not base64%%%");
  // The explicit reset is the one write in this test that replaces the damaged text;
  // AddPurchasedItem above left it alone.
  save->ResetPurchaseRecord();
  EXPECT_FALSE(save->IsPurchaseRecordDamaged());
  EXPECT_TRUE(save->GetPurchasedItems().itemNames.empty());
  bool bought = false;
  cape.Buy([&](bool ok, const std::string&) { bought = ok; });
  EXPECT_TRUE(bought);
  EXPECT_TRUE(cape.IsBought());
  // 500 - 100: this is the only purchase in the test that was paid for.
  EXPECT_EQ(save->GetCurrency("coin"), 400);
}

}  // namespace
}  // namespace gb
