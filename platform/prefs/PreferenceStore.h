#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace gb {

// Typed int, float and string entries by key, kept in one SQLite file, prefs.db, in a profile
// folder:
//
//   entries(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)
//
// with kind 'int' (a 32-bit integer), 'float' or 'string'. A key holds one entry of one kind;
// writing another kind replaces it, and reading it as another kind gives the default.
//
// Every write is its own transaction, committed with synchronous FULL before the call returns,
// so a process killed between two writes keeps the first. A write that would not change the
// stored entry is skipped.
//
// Opening validates an existing file before anything is written to it: a file that is not a
// SQLite database, is damaged, or holds another schema raises PreferenceStoreError naming the
// file and is left as it was, with nothing new beside it. Only a missing or zero-byte file (or
// a database with no tables) is a new store. A missing folder is created. Any later SQLite failure also raises
// PreferenceStoreError. One thread at a time.
class PreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.db";

  explicit PreferenceStore(const std::filesystem::path& folder);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  const std::filesystem::path& file() const { return _file; }

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes are durable as they happen; this also moves committed entries from the write-ahead
  // log into prefs.db itself.
  void Flush();

  // Groups the writes made while it lives into one transaction: all of them are stored, or
  // none (when the process dies first, or the scope ends by an exception). Scopes nest; the
  // outermost one commits.
  class Transaction {
   public:
    explicit Transaction(PreferenceStore& store);
    ~Transaction() noexcept(false);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    PreferenceStore& _store;
    int _uncaughtAtStart;
  };

 private:
  void Open();
  // True when the database holds nothing yet; raises PreferenceStoreError when it is refused.
  bool Validate();
  // Writes the entry unless it already holds exactly this kind and value.
  template <class Bind>
  void Write(std::string_view key, const char* kind, Bind&& bindValue);

  std::filesystem::path _file;
  sqlite3* _db = nullptr;
  int _transactionDepth = 0;
};

}  // namespace gb
