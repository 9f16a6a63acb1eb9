// The store's file on disk: durability when the writer is killed, and refusal of files that
// are not a preference store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/PreferenceStoreError.h"
#include "tests/platform/prefs/TempFolder.h"

namespace gb {
namespace {

// Reads in binary for exact comparison. A file that cannot be opened gives an empty string, so a
// deleted file differs from one that had content.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Returns void because ASSERT macros need it. A failed assertion leaves only this helper and does
// not stop the calling test.
void RunSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied out and the connection closed before the result is asserted, since a
  // failing ASSERT returns at once.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The child writes entries and sends each number through a pipe once SetInt has returned. Whatever
// number the parent has read must therefore be in the file after the kill.
TEST(PreferenceStoreFileTest, EveryAcknowledgedWriteSurvivesTheWriterBeingKilled) {
  test::TempFolder folder;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    close(fds[0]);
    PreferenceStore store(folder.path());
    // Far more entries than the parent waits for, so the child is still writing when the signal
    // arrives.
    for (std::int32_t i = 0; i < 1000000; ++i) {
      store.SetInt("entry" + std::to_string(i), i * 3);
      // The child leaves with _exit so that it does not run the exit handlers and buffered output
      // it inherited from the test process.
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
    }
    _exit(0);
  }
  // While the parent held its own write end open, read would never report the end of the pipe, and
  // a child that died early would hang the test.
  close(fds[1]);
  std::int32_t acknowledged = -1;
  std::int32_t value = 0;
  // Stops after number 40, which is 41 entries, or when the pipe ends early.
  while (acknowledged < 40 && read(fds[0], &value, sizeof value) == sizeof value) {
    acknowledged = value;
  }
  // SIGKILL cannot be caught, so the store's destructor gets no chance to finish anything.
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, and its open files and locks with it, before the store
  // is opened again.
  waitpid(child, &status, 0);
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
  ASSERT_GE(acknowledged, 40);

  PreferenceStore store(folder.path());
  // The default of -1 is never a multiple i * 3 in this range, so a lost entry cannot pass for a
  // stored one.
  for (std::int32_t i = 0; i <= acknowledged; ++i) {
    ASSERT_EQ(store.GetInt("entry" + std::to_string(i), -1), i * 3) << "entry" << i;
  }
}

// Each case leaves a prefs.db that must be refused, and must stay byte for byte as it was.
struct DamagedCase {
  const char* name;
  // Gets the path of a prefs.db that does not exist yet, in a fresh folder.
  std::function<void(const std::filesystem::path& file)> make;
};

// The store chooses the file name itself and gets only the folder, so file must be named prefs.db.
// It is closed on return, before a case starts to damage it.
void MakeValidStore(const std::filesystem::path& file, int entries) {
  PreferenceStore store(file.parent_path());
  for (int i = 0; i < entries; ++i) {
    // Long values fill pages quickly: 200 entries hold 40,000 bytes, about ten pages of 4096,
    // which the page cases below need.
    store.SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
  }
}

void Truncate(const std::filesystem::path& file, std::uintmax_t size) {
  std::filesystem::resize_file(file, size);
}

const DamagedCase kDamagedCases[] = {
    {"text", [](const auto& file) { WriteFile(file, "these are not preferences\n"); }},
    {"random bytes",
     [](const auto& file) {
       std::string bytes(8192, '\0');
       // A fixed pattern rather than real randomness, so each run sees the same bytes, beginning
       // 7, 138, 13.
       for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
       WriteFile(file, bytes);
     }},
    {"one byte", [](const auto& file) { WriteFile(file, "x"); }},
    {"a header's worth of zero bytes", [](const auto& file) { WriteFile(file, std::string(100, '\0')); }},
    {"another program's table in write-ahead-log mode",
     [](const auto& file) { RunSql(file, "PRAGMA journal_mode=WAL; CREATE TABLE other(x)"); }},
    {"header cut short",
     [](const auto& file) {
       MakeValidStore(file, 3);
       // Cuts into the 16-byte text that marks an SQLite file.
       Truncate(file, 10);
     }},
    {"first page cut short",
     [](const auto& file) {
       MakeValidStore(file, 3);
       // Keeps the 100-byte database header but loses most of the first page, so a check of the
       // header alone would not notice.
       Truncate(file, 1000);
     }},
    {"half the pages",
     [](const auto& file) {
       MakeValidStore(file, 200);
       Truncate(file, std::filesystem::file_size(file) / 2);
     }},
    {"a page overwritten",
     [](const auto& file) {
       MakeValidStore(file, 200);
       std::string bytes = ReadFile(file);
       ASSERT_GT(bytes.size(), 3u * 4096u);
       // Overwrites the third page, bytes 8192 to 12287. The first page stays whole, so the file
       // still looks like a store until its other pages are checked.
       for (std::size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
       WriteFile(file, bytes);
     }},
    {"another program's table",
     [](const auto& file) {
       RunSql(file, "CREATE TABLE scores(player TEXT, points INTEGER);"
                    "INSERT INTO scores VALUES('ann', 3)");
     }},
    {"entries with other columns",
     [](const auto& file) {
       // A table with the name entries is not enough, its columns have to match too.
       RunSql(file, "CREATE TABLE entries(key TEXT PRIMARY KEY, value TEXT);"
                    "INSERT INTO entries VALUES('k', 'v')");
     }},
    {"entries beside another table",
     [](const auto& file) {
       // Valid entries do not help either when the file holds a table the store did not make.
       MakeValidStore(file, 2);
       RunSql(file, "CREATE TABLE extra(x)");
     }},
};

TEST(PreferenceStoreFileTest, ADamagedOrForeignFileIsRefusedAndLeftUnchanged) {
  for (const auto& c : kDamagedCases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const auto file = folder.path() / "prefs.db";
    c.make(file);
    // A leftover log would mean that prefs.db does not yet hold everything the case wrote, and the
    // comparison below covers only that file.
    ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    const std::string before = ReadFile(file);
    try {
      PreferenceStore store(folder.path());
      ADD_FAILURE() << "opened";
    } catch (const PreferenceStoreError& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      // The path is available both in the message and as a value.
      EXPECT_EQ(e.file(), file);
    }
    EXPECT_EQ(ReadFile(file), before);
    // Merely reading a database in write-ahead-log mode can make SQLite create these side files,
    // so a refusal must leave none behind.
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-shm"));
  }
}

TEST(PreferenceStoreFileTest, ARefusedFileKeepsItsWriteAheadLogUntouched) {
  // A foreign database in WAL mode whose last writes still sit in its log, as a crash leaves it.
  test::TempFolder folder;
  const auto file = folder.path() / "prefs.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE other(x); INSERT INTO other VALUES (1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Closing the last connection normally copies the log into the database and deletes it. This
  // setting prevents that, so the log stays behind as after a crash.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
  const auto wal = std::filesystem::path(file.string() + "-wal");
  ASSERT_TRUE(std::filesystem::exists(wal));
  const std::string dbBefore = ReadFile(file);
  const std::string walBefore = ReadFile(wal);
  EXPECT_THROW(PreferenceStore store(folder.path()), PreferenceStoreError);
  // Both files are compared, because replaying the log would change the database and could remove
  // the log.
  EXPECT_EQ(ReadFile(file), dbBefore);
  ASSERT_TRUE(std::filesystem::exists(wal));
  EXPECT_EQ(ReadFile(wal), walBefore);
}

TEST(PreferenceStoreFileTest, AnEmptyFileOrDatabaseIsTakenAsANewStore) {
  for (bool emptyDatabase : {false, true}) {
    SCOPED_TRACE(emptyDatabase ? "empty database" : "zero-byte file");
    test::TempFolder folder;
    const auto file = folder.path() / "prefs.db";
    if (emptyDatabase) {
      // Opening a new database writes no header by itself. These statements make SQLite write one,
      // giving a real database without tables, as opposed to a file of zero bytes.
      RunSql(file, "PRAGMA user_version = 0; VACUUM");
    } else {
      WriteFile(file, "");
    }
    {
      PreferenceStore store(folder.path());
      store.SetInt("k", 1);
    }
    // The first store was closed at the end of its block, so the value can only come from the
    // file.
    EXPECT_EQ(PreferenceStore(folder.path()).GetInt("k"), 1);
  }
}

TEST(PreferenceStoreFileTest, AFolderThatCannotBeCreatedIsReportedByName) {
  test::TempFolder folder;
  WriteFile(folder.path() / "plain-file", "x");
  // A folder cannot be created beneath a regular file, whatever rights the test runs with.
  const auto wanted = folder.path() / "plain-file" / "profile";
  try {
    PreferenceStore store(wanted);
    ADD_FAILURE() << "opened";
  } catch (const PreferenceStoreError& e) {
    EXPECT_NE(std::string(e.what()).find(wanted.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace gb
