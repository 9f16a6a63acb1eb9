#include "platform/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <cmath>
#include <exception>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/prefs/PreferenceStoreError.h"

namespace gb {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE entries(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)";

// One prepared statement, finalised when it goes out of scope. Failures raise
// PreferenceStoreError naming the file and SQLite's message.
class Statement {
 public:
  Statement(sqlite3* db, const std::filesystem::path& file, const char* sql)
      : _db(db), _file(file) {
    if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) Fail();
  }
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return _stmt; }

  void BindText(int index, std::string_view text) {
    Check(sqlite3_bind_text64(_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
  }
  void BindInt(int index, std::int64_t value) { Check(sqlite3_bind_int64(_stmt, index, value)); }
  void BindDouble(int index, double value) { Check(sqlite3_bind_double(_stmt, index, value)); }

  // True while there is a row.
  bool Step() {
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail();
  }

  int Type(int column) const { return sqlite3_column_type(_stmt, column); }
  std::int64_t Int(int column) const { return sqlite3_column_int64(_stmt, column); }
  double Double(int column) const { return sqlite3_column_double(_stmt, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    const int size = sqlite3_column_bytes(_stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) Fail();
  }
  [[noreturn]] void Fail() const { throw PreferenceStoreError(_file, sqlite3_errmsg(_db)); }

  sqlite3* _db;
  const std::filesystem::path& _file;
  sqlite3_stmt* _stmt = nullptr;
};

// The first bytes of every SQLite database file; the header they start is 100 bytes long.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::uintmax_t kSqliteHeaderSize = 100;

bool StartsLikeADatabase(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(kSqliteMagic.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  return in.gcount() == static_cast<std::streamsize>(head.size()) && head == kSqliteMagic;
}

// The files SQLite keeps beside a database in write-ahead-log mode.
std::vector<std::filesystem::path> Companions(const std::filesystem::path& file) {
  return {file.string() + "-wal", file.string() + "-shm"};
}

// SQLite stores a NaN as NULL, which the NOT NULL value column refuses; it is kept as text.
constexpr const char* kNaNText = "NaN";

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& folder)
    : _file(folder / kFileName) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    throw PreferenceStoreError(_file, "cannot create the folder " + folder.string() + ": " +
                                          ec.message());
  }
  // Reading a write-ahead-log database makes SQLite create its companion files; a refused
  // file must have nothing new beside it.
  std::vector<std::filesystem::path> created;
  for (const auto& companion : Companions(_file))
    if (!std::filesystem::exists(companion, ec)) created.push_back(companion);
  try {
    Open();
  } catch (...) {
    sqlite3_close_v2(_db);
    _db = nullptr;
    for (const auto& companion : created) std::filesystem::remove(companion, ec);
    throw;
  }
}

PreferenceStore::~PreferenceStore() { sqlite3_close_v2(_db); }

void PreferenceStore::Open() {
  std::error_code ec;
  const bool exists = std::filesystem::exists(_file, ec);
  // An existing file is opened without the create flag and validated before any write; an
  // empty one is what SQLite leaves when it was created but never written. SQLite also takes a
  // file shorter than its header for an empty database, so anything else must start like one.
  if (exists) {
    const std::uintmax_t size = std::filesystem::file_size(_file, ec);
    if (ec) throw PreferenceStoreError(_file, "cannot read its size: " + ec.message());
    if (size != 0 && (size < kSqliteHeaderSize || !StartsLikeADatabase(_file))) {
      throw PreferenceStoreError(_file, "refused: not a usable preference store (not a SQLite "
                                        "database); the file was left unchanged");
    }
  }
  const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
  if (sqlite3_open_v2(_file.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
    throw PreferenceStoreError(
        _file, std::string("cannot open: ") + (_db ? sqlite3_errmsg(_db) : "out of memory"));
  }
  sqlite3_extended_result_codes(_db, 1);
  sqlite3_busy_timeout(_db, 5000);
  // Closing a connection checkpoints a write-ahead log into the file; a file that is refused
  // must be left exactly as it was, log and all.
  sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  const bool fresh = Validate();
  sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // SQLite quietly opens a file it may not write read-only; every write would fail later.
  if (sqlite3_db_readonly(_db, "main") == 1) {
    throw PreferenceStoreError(_file, "the file is read-only for this user");
  }

  // Only now, with the file known to be a store (or empty), is anything written.
  Statement(_db, _file, "PRAGMA journal_mode=WAL").Step();
  Statement(_db, _file, "PRAGMA synchronous=FULL").Step();
  if (fresh) Statement(_db, _file, kCreateTable).Step();
}

bool PreferenceStore::Validate() {
  auto refuse = [&](const std::string& why) {
    throw PreferenceStoreError(_file, "refused: not a usable preference store (" + why +
                                          "); the file was left unchanged");
  };
  std::set<std::pair<std::string, std::string>> objects;
  std::vector<std::string> problems;
  try {
    Statement schema(_db, _file, "SELECT type, name FROM sqlite_schema");
    while (schema.Step()) objects.emplace(schema.Text(0), schema.Text(1));
    Statement check(_db, _file, "PRAGMA quick_check");
    while (check.Step()) problems.push_back(check.Text(0));
  } catch (const PreferenceStoreError& e) {
    refuse(e.reason());
  }
  if (problems != std::vector<std::string>{"ok"}) {
    refuse("damaged: " + (problems.empty() ? std::string("no check result") : problems.front()));
  }
  if (objects.empty()) return true;

  const std::set<std::pair<std::string, std::string>> expected = {
      {"table", "entries"}, {"index", "sqlite_autoindex_entries_1"}};
  if (objects != expected) refuse("it holds other tables than the store's 'entries'");

  struct Column {
    std::string name;
    std::string type;
    bool notNull;
    bool primaryKey;
    bool operator==(const Column&) const = default;
  };
  const std::vector<Column> wanted = {
      {"key", "TEXT", false, true}, {"kind", "TEXT", true, false}, {"value", "", true, false}};
  std::vector<Column> columns;
  Statement info(_db, _file,
                 "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('entries')");
  while (info.Step()) {
    columns.push_back({info.Text(0), info.Text(1), info.Int(2) != 0, info.Int(3) != 0});
  }
  if (columns != wanted) refuse("its 'entries' table has other columns");
  return false;
}

template <class Bind>
void PreferenceStore::Write(std::string_view key, const char* kind, Bind&& bindValue) {
  // The WHERE clause skips a write that changes nothing, so repeating a value costs no disk sync.
  Statement st(_db, _file,
               "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value "
               "WHERE kind IS NOT excluded.kind OR value IS NOT excluded.value");
  st.BindText(1, key);
  st.BindText(2, kind);
  bindValue(st);
  st.Step();
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store)
    : _store(store), _uncaughtAtStart(std::uncaught_exceptions()) {
  if (_store._transactionDepth++ == 0) Statement(_store._db, _store._file, "BEGIN IMMEDIATE").Step();
}

PreferenceStore::Transaction::~Transaction() noexcept(false) {
  if (--_store._transactionDepth > 0) return;
  if (std::uncaught_exceptions() > _uncaughtAtStart) {
    sqlite3_exec(_store._db, "ROLLBACK", nullptr, nullptr, nullptr);
    return;
  }
  Statement(_store._db, _store._file, "COMMIT").Step();
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  Statement st(_db, _file, "SELECT value FROM entries WHERE key = ?1 AND kind = 'int'");
  st.BindText(1, key);
  if (!st.Step() || st.Type(0) != SQLITE_INTEGER) return defaultValue;
  const std::int64_t value = st.Int(0);
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return defaultValue;
  }
  return static_cast<std::int32_t>(value);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  Statement st(_db, _file, "SELECT value FROM entries WHERE key = ?1 AND kind = 'float'");
  st.BindText(1, key);
  if (!st.Step()) return defaultValue;
  switch (st.Type(0)) {
    case SQLITE_FLOAT:
    case SQLITE_INTEGER:
      return static_cast<float>(st.Double(0));
    case SQLITE_TEXT:
      if (st.Text(0) == kNaNText) return std::numeric_limits<float>::quiet_NaN();
      return defaultValue;
    default:
      return defaultValue;
  }
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  Statement st(_db, _file, "SELECT value FROM entries WHERE key = ?1 AND kind = 'string'");
  st.BindText(1, key);
  if (!st.Step() || st.Type(0) != SQLITE_TEXT) return std::string(defaultValue);
  return st.Text(0);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  Write(key, "int", [&](Statement& st) { st.BindInt(3, value); });
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  Write(key, "float", [&](Statement& st) {
    if (std::isnan(value)) {
      st.BindText(3, kNaNText);
    } else {
      st.BindDouble(3, value);
    }
  });
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Write(key, "string", [&](Statement& st) { st.BindText(3, value); });
}

bool PreferenceStore::HasKey(std::string_view key) const {
  Statement st(_db, _file, "SELECT 1 FROM entries WHERE key = ?1");
  st.BindText(1, key);
  return st.Step();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  Statement st(_db, _file, "DELETE FROM entries WHERE key = ?1");
  st.BindText(1, key);
  st.Step();
}

void PreferenceStore::DeleteAll() { Statement(_db, _file, "DELETE FROM entries").Step(); }

void PreferenceStore::Flush() {
  const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                           nullptr);
  // Busy means another connection is reading; the entries are durable in the log regardless.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) throw PreferenceStoreError(_file, sqlite3_errmsg(_db));
}

}  // namespace gb
