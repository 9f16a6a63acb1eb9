/*
 * Exercises PreferenceStore against real files, with a temporary folder for each test. The fixture
 * opens a store in that folder; tests write through it and read back either from the same object
 * or from one that Reopen builds on the same folder, which tells a value held in memory from one
 * that reached the disk. Some tests look at the files themselves: prefs.db in the store's folder,
 * and the log beside it whose name adds -wal.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <memory>

#include "tests/platform/prefs/TempFolder.h"

namespace gb {
namespace {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  // Closes the current store before opening another on the same folder, so the two are not open at
  // once. The member is left null: a test that goes on using it must assign the result.
  std::unique_ptr<PreferenceStore> Reopen() {
    store.reset();
    return std::make_unique<PreferenceStore>(folder.path());
  }

  // Must stay above the store. Members are built in order and destroyed in reverse, so the folder
  // exists before the store opens in it and the store is closed before the folder is removed.
  test::TempFolder folder;
  std::unique_ptr<PreferenceStore> store = std::make_unique<PreferenceStore>(folder.path());
};

TEST_F(PreferenceStoreTest, TypedEntriesRoundTripAcrossReopening) {
  // The explicit length keeps the NUL and the b; from the literal alone the string would end after
  // the a.
  const std::string withNul("a\0b", 3);
  store->SetInt("min", std::numeric_limits<std::int32_t>::min());
  store->SetInt("max", std::numeric_limits<std::int32_t>::max());
  store->SetFloat("third", 1.0f / 3.0f);
  store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  store->SetFloat("inf", -std::numeric_limits<float>::infinity());
  store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  store->SetString("name", "Ünïcode 名前");
  store->SetString("empty", "");
  store->SetString(withNul, withNul);
  store->SetString("quote'; DROP TABLE entries; --", "x");

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same store" : "reopened");
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so EXPECT_EQ would fail here on a correct result.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    EXPECT_EQ(store->GetString("name"), "Ünïcode 名前");
    // An empty string is an entry, not a missing one: the key exists, and the read gives the empty
    // text instead of the default passed in.
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString(withNul), withNul);
    EXPECT_EQ(store->GetString("quote'; DROP TABLE entries; --"), "x");
    store = Reopen();
  }
}

TEST_F(PreferenceStoreTest, MissingKeysAndOtherKindsGiveTheDefault) {
  store->SetInt("i", 7);
  store->SetFloat("f", 2.5f);
  store->SetString("s", "text");

  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetInt("missing", 42), 42);
  EXPECT_EQ(store->GetFloat("missing"), 0.0f);
  EXPECT_EQ(store->GetString("missing"), "");

  // Reading a kind other than the stored one gives the default without converting: the float 2.5
  // is not read as 2, nor the int 7 as 7.0.
  EXPECT_EQ(store->GetInt("f", -1), -1);
  EXPECT_EQ(store->GetInt("s", -1), -1);
  EXPECT_EQ(store->GetFloat("i", -1.5f), -1.5f);
  EXPECT_EQ(store->GetFloat("s", -1.5f), -1.5f);
  EXPECT_EQ(store->GetString("i", "d"), "d");
  EXPECT_EQ(store->GetString("f", "d"), "d");
}

TEST_F(PreferenceStoreTest, WritingAnotherKindReplacesTheEntry) {
  store->SetString("k", "text");
  store->SetInt("k", 5);
  EXPECT_EQ(store->GetInt("k"), 5);
  EXPECT_EQ(store->GetString("k", "gone"), "gone");
  store->SetFloat("k", 0.5f);
  EXPECT_EQ(store->GetFloat("k"), 0.5f);
  EXPECT_EQ(store->GetInt("k", -1), -1);
  store->SetInt("k", 6);
  EXPECT_EQ(store->GetInt("k"), 6);
}

TEST_F(PreferenceStoreTest, HasKeyDeleteKeyAndDeleteAll) {
  store->SetInt("a", 1);
  store->SetString("b", "2");
  EXPECT_TRUE(store->HasKey("a"));
  EXPECT_FALSE(store->HasKey("A"));  // keys are case-sensitive

  store->DeleteKey("a");
  store->DeleteKey("never there");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a", 9), 9);
  EXPECT_TRUE(store->HasKey("b"));

  store->SetInt("c", 3);
  store->DeleteAll();
  store->Flush();
  store = Reopen();
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_FALSE(store->HasKey("c"));
  store->SetInt("c", 4);  // the store stays usable after DeleteAll
  EXPECT_EQ(store->GetInt("c"), 4);
}

TEST_F(PreferenceStoreTest, StoresInTwoFoldersAreSeparate) {
  test::TempFolder other;
  PreferenceStore second(other.path() / "nested" / "profile");  // missing folders are created
  store->SetInt("shared", 1);
  second.SetInt("shared", 2);
  second.SetString("only-second", "x");
  EXPECT_EQ(store->GetInt("shared"), 1);
  EXPECT_EQ(second.GetInt("shared"), 2);
  EXPECT_FALSE(store->HasKey("only-second"));
  EXPECT_TRUE(std::filesystem::exists(other.path() / "nested" / "profile" / "prefs.db"));
}

TEST_F(PreferenceStoreTest, FlushMovesEntriesIntoTheStoreFile) {
  store->SetString("k", "v");
  store->Flush();
  // A copy of prefs.db alone, without its write-ahead log, has the entry.
  test::TempFolder copy;
  // The copy has to be named prefs.db, the name a store looks for in its folder.
  std::filesystem::copy_file(store->file(), copy.path() / "prefs.db");
  EXPECT_EQ(PreferenceStore(copy.path()).GetString("k"), "v");
}

TEST_F(PreferenceStoreTest, RepeatingAnUnchangedValueWritesNothing) {
  store->SetFloat("yaw", 12.5f);
  const auto log = std::filesystem::path(store->file().string() + "-wal");
  // An ASSERT, because file_size throws when the file is missing.
  ASSERT_TRUE(std::filesystem::exists(log));
  const auto size = std::filesystem::file_size(log);
  for (int i = 0; i < 5; ++i) store->SetFloat("yaw", 12.5f);
  EXPECT_EQ(std::filesystem::file_size(log), size);
  // A real change must lengthen the log; without this check the equality above would also hold if
  // writes never showed in the log's size.
  store->SetFloat("yaw", 13.0f);
  EXPECT_GT(std::filesystem::file_size(log), size);
}

TEST_F(PreferenceStoreTest, TransactionStoresItsWritesTogetherOrNotAtAll) {
  {
    PreferenceStore::Transaction outer(*store);
    store->SetString("value", "v1");
    {
      PreferenceStore::Transaction inner(*store);  // nested scopes join the outer one
      store->SetString("iv", "iv1");
    }
  }
  // The temporary store closes at the end of this statement, so the next line can open the folder
  // again.
  EXPECT_EQ(Reopen()->GetString("iv"), "iv1");
  store = Reopen();
  try {
    PreferenceStore::Transaction pair(*store);
    store->SetString("value", "v2");
    // Unwinding destroys the transaction before the handler runs, so v2 is already dropped when
    // the checks below read.
    throw std::runtime_error("cipher failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(store->GetString("value"), "v1");
  store = Reopen();
  EXPECT_EQ(store->GetString("value"), "v1");
  EXPECT_EQ(store->GetString("iv"), "iv1");
}

}  // namespace
}  // namespace gb
