/*
 * Tests a key-value store kept in an SQLite file by bringing that file, its folder or the process
 * into a given state and then opening the store on it. The state is made with raw SQL, overwritten
 * bytes, permissions, size limits, a second connection or a kill. The checks then compare the
 * values read back, the flags for memory and read-only operation, and the captured log lines.
 * Conditions that would spoil the test process run in a forked child that reports through a pipe.
 * A fixture gives each test its own folder, and most tests reopen the file to see what really
 * reached it.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/store/KeyValueStore.h"
#include "support/StoreFile.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test matters because the store leaves companions beside its file, such as a
// log or a set-aside copy, and several tests count those files.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer, and the
    // name is usable only after the call.
    std::string tmpl = (fs::temp_directory_path() / "bm-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    path = dir + "/store.db";
  }
  void TearDown() override {
    // The default store is shared by the whole process and may have its file in this folder, so it
    // is dropped before the folder is removed and before another test asks for it.
    KeyValueStore::ResetDefault();
    // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A database that was set aside can bring its log along, so names ending in "-wal" are skipped.
  // store.db.corrupt-1 and store.db.corrupt-1-wal would count as one file.
  std::vector<fs::path> SetAsideFiles() const {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with("store.db.corrupt-") &&
          !e.path().filename().string().ends_with("-wal"))
        found.push_back(e.path());
    return found;
  }
  std::string dir;
  std::string path;
};

TEST_F(KeyValueStoreTest, ValuesDefaultsAndDeletes) {
  KeyValueStore store(path);
  EXPECT_FALSE(store.inMemory());
  EXPECT_EQ(store.GetInt("missing", 7), 7);
  EXPECT_EQ(store.GetString("missing", "dflt"), "dflt");
  EXPECT_FALSE(store.HasKey("missing"));

  // The explicit length keeps the bytes after the NUL; built from the literal alone, the string
  // would end at "a".
  const std::string binary("a\0b", 3);
  struct {
    const char* key;
    std::string text;
  } texts[] = {{"empty", ""}, {"chinese", "本地数据加载完毕"}, {"nul", binary}, {"json", R"({"gold":5})"}};
  for (auto& t : texts) ASSERT_TRUE(store.SetString(t.key, t.text));
  // The default 42 is none of the stored values, so a read that wrongly fell back to it would
  // show, most of all for 0, which could pass for "nothing there".
  for (int v : {0, -1, INT_MAX, INT_MIN}) {
    ASSERT_TRUE(store.SetInt("int", v));
    EXPECT_EQ(store.GetInt("int", 42), v);
  }
  // The texts are read back only after four writes to another key, so this also shows that those
  // writes left them alone.
  for (auto& t : texts) {
    EXPECT_TRUE(store.HasKey(t.key)) << t.key;
    EXPECT_EQ(store.GetString(t.key, "dflt"), t.text) << "an empty text is a value, not a missing key";
  }

  store.SetString("json", "replaced");
  EXPECT_EQ(store.GetString("json"), "replaced");
  store.DeleteKey("json");
  EXPECT_FALSE(store.HasKey("json"));
  EXPECT_EQ(store.GetString("json", "gone"), "gone");
  EXPECT_TRUE(store.HasKey("chinese")) << "deleting one key leaves the others";

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("chinese"));
  EXPECT_EQ(store.GetInt("int", 3), 3);
}

TEST_F(KeyValueStoreTest, ReopenKeepsValuesInWalFile) {
  {
    KeyValueStore store(path);
    store.SetInt("firstMake10", 1);
    store.SetString("playerData", R"({"gold":12})");
  }
  // The first store has been destroyed by now, so these values can come only from the file.
  KeyValueStore again(path);
  EXPECT_EQ(again.GetInt("firstMake10", 0), 1);
  EXPECT_EQ(again.GetString("playerData"), R"({"gold":12})");

  // The journal mode is stored in the file itself.
  sqlite3* db = nullptr;
  // Opening read-only without the create flag means this check cannot make a missing file or
  // change the mode it is about to read.
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(KeyValueStoreTest, OtherKindOfValueGivesDefaultWithWarning) {
  KeyValueStore store(path);
  store.SetInt("blockId", 17);
  store.SetString("TaskStamp", "1700000000");
  LogCapture log;
  EXPECT_EQ(store.GetString("blockId", "none"), "none");
  EXPECT_EQ(store.GetInt("TaskStamp", -1), -1) << "a text that looks numeric is still a text";
  EXPECT_EQ(log.Count(LogLevel::Warning, "blockId"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "TaskStamp"), 1);
  // Asking for the right kind still gives 17, so the failed text read neither converted nor
  // removed the entry.
  EXPECT_EQ(store.GetInt("blockId", 0), 17) << "the entry itself is untouched";

  store.SetString("blockId", "now a text");
  EXPECT_EQ(store.GetString("blockId"), "now a text") << "a set replaces the kind too";
}

TEST_F(KeyValueStoreTest, FileThatIsNotADatabaseIsSetAsideForAFreshStore) {
  const std::string garbage = "this is not a database, just some bytes that were here before";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the store opens it.
  std::ofstream(path, std::ios::binary) << garbage;

  LogCapture log;
  {
    KeyValueStore store(path);
    EXPECT_FALSE(store.inMemory());
    EXPECT_GE(log.Count(LogLevel::Error, path), 1);
    EXPECT_TRUE(log.Contains("store.db.corrupt-"));
    EXPECT_FALSE(store.HasKey("playerData"));
    ASSERT_TRUE(store.SetString("playerData", "fresh"));
  }
  auto aside = SetAsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  std::string kept;
  ASSERT_TRUE(Paths::ReadFile(aside[0].string(), kept));
  EXPECT_EQ(kept, garbage) << "the unreadable file is kept as it was";

  // Clearing the log lets the second opening be judged alone: no error there means the replacement
  // file is a sound database and is not set aside again.
  log.Clear();
  KeyValueStore again(path);
  EXPECT_EQ(again.GetString("playerData"), "fresh");
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

TEST_F(KeyValueStoreTest, AValueOfAnotherSqliteTypeIsNamedAsWhatItIs) {
  { KeyValueStore made(path); }
  // As another program may write them.
  ASSERT_EQ(bm::test::RunSql(path,
                             "INSERT INTO kv VALUES('i', 5), ('r', 2.5), ('n', NULL), ('b', x'7b7d'), "
                             "('t', 'text')"),
            "");
  struct Case {
    const char* key;
    const char* kind;  // as a warning names it
    bool isText, isInt;
  } cases[] = {{"i", "an integer", false, true},
               {"r", "a real number", false, false},
               {"n", "NULL", false, false},
               {"b", "a blob", false, false},
               {"t", "a text", true, false}};
  KeyValueStore store(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    LogCapture log;
    EXPECT_EQ(store.GetString(c.key, "dflt"), c.isText ? "text" : "dflt");
    EXPECT_EQ(store.GetInt(c.key, -1), c.isInt ? 5 : -1);
    // For the key i this builds the text "i" holds an integer, not (with the key in quotes), which
    // is how the warning has to begin its description.
    const std::string holds = std::string(1, '"') + c.key + "\" holds " + c.kind + ", not";
    // Each read that does not get its kind names what it got.
    const int misses = (c.isText ? 0 : 1) + (c.isInt ? 0 : 1);
    // The integer misses once, as a text; the real number misses twice, as a text and as an int.
    // The next check, over all warnings, shows that nothing else was logged.
    EXPECT_EQ(log.Count(LogLevel::Warning, holds), misses);
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), misses);
    // Presence depends on the row and not on its value, so even the key holding NULL counts as
    // there.
    EXPECT_TRUE(store.HasKey(c.key));
  }
}

// Without a unique key every save added a row and a read found an old one.
TEST_F(KeyValueStoreTest, AKvTableOfAnotherShapeIsRebuiltOrSetAside) {
  // Five rows for three keys: gold and name appear twice with the newer value last, so a rebuild
  // keeps 2, "new" and "x" and leaves out two rows.
  const std::string rows =
      "INSERT INTO kv(key, value) VALUES('gold', 1), ('name', 'old'), ('gold', 2), "
      "('name', 'new'), ('only', 'x')";
  // Tables with key and value columns are rebuilt when the newer row can be told; the others are
  // set aside. The third table already has unique keys, so it is rebuilt with nothing left out.
  struct Case {
    const char* schema;
    std::string rows;
    int leftOut;  // older rows dropped by the rebuild; -1: set aside instead
  } cases[] = {
      {"CREATE TABLE kv(key TEXT, value)", rows, 2},
      {"CREATE TABLE kv(key, value, note TEXT)", rows, 2},
      {"CREATE TABLE kv(key TEXT PRIMARY KEY, value)",
       "INSERT INTO kv VALUES('gold', 2), ('name', 'new'), ('only', 'x')", 0},
      // No rowid: which of two rows is newer cannot be told.
      {"CREATE TABLE kv(key TEXT, value, PRIMARY KEY(key, value)) WITHOUT ROWID", rows, -1},
      {"CREATE TABLE kv(k TEXT, v)", "INSERT INTO kv VALUES('gold', 2)", -1},
      {"CREATE VIEW kv AS SELECT 'gold' AS key, 2 AS value", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schema);
    // Every case uses the same path, so the folder is emptied first; otherwise a set-aside file
    // from an earlier case would be counted again.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(bm::test::RunSql(path, std::string(c.schema) + ";" + c.rows), "");
    LogCapture log;
    {
      KeyValueStore store(path);
      EXPECT_FALSE(store.inMemory());
      if (c.leftOut < 0) {
        EXPECT_EQ(log.Count(LogLevel::Error, ""), 1) << "one clear line";
        EXPECT_EQ(log.Count(LogLevel::Error, "store.db.corrupt-"), 1);
        EXPECT_EQ(SetAsideFiles().size(), 1u);
        EXPECT_FALSE(store.HasKey("gold"));
        // Leaves the block and goes on with the next schema, since a store that was set aside has
        // no old entries to check after a reopening.
        continue;
      }
      EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
      EXPECT_EQ(log.Count(LogLevel::Warning, "one entry per key"), 1);
      // The line about older rows appears only when rows were dropped. The first table gives "2
      // older rows", and the third must not say "0 older rows".
      EXPECT_EQ(log.Count(LogLevel::Warning, "older rows"), c.leftOut > 0 ? 1 : 0);
      EXPECT_EQ(log.Count(LogLevel::Warning, std::to_string(c.leftOut) + " older rows"),
                c.leftOut > 0 ? 1 : 0);
      EXPECT_EQ(store.GetInt("gold"), 2);
      EXPECT_EQ(store.GetString("name"), "new");
      EXPECT_EQ(store.GetString("only"), "x");
      ASSERT_TRUE(store.SetString("name", "newest"));
    }
    log.Clear();
    // A second opening without warnings shows that the rebuilt table was written to the file and
    // is not rebuilt at each start.
    KeyValueStore again(path);
    EXPECT_EQ(again.GetString("name"), "newest") << "a save is what the next start reads";
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
    // Three entries, not four: saving "newest" replaced the row of name instead of adding another
    // one.
    EXPECT_EQ(bm::test::ReadEntries(path).size(), 3u);
  }
}

TEST_F(KeyValueStoreTest, DatabaseWithDamagedPagesIsSetAside) {
  {
    KeyValueStore store(path);
    // About 100,000 bytes of values make the file long enough that the bytes overwritten below lie
    // inside it.
    for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(500, 'x'));
  }
  // Keep the header, scribble over the pages after it.
  {
    // Opening for both input and output keeps the existing content; output alone would truncate
    // the file and leave nothing to damage.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    // The junk covers bytes 4112 up to 16400, so the start of the file still looks like a database
    // and the damage shows only when later pages are read.
    f.seekp(4096 + 16);
    std::string junk(3 * 4096, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  LogCapture log;
  KeyValueStore store(path);
  EXPECT_FALSE(store.inMemory());
  EXPECT_EQ(SetAsideFiles().size(), 1u);
  EXPECT_GE(log.Count(LogLevel::Error, "store.db.corrupt-"), 1);
  EXPECT_TRUE(store.SetInt("after", 1));
  EXPECT_EQ(store.GetInt("after"), 1);
}

TEST_F(KeyValueStoreTest, UnusableFolderKeepsEntriesInMemory) {
  // A regular file where the folder should be: no folder, no database.
  std::ofstream(dir + "/blocked") << "x";
  LogCapture log;
  KeyValueStore store(dir + "/blocked/store.db");
  EXPECT_TRUE(store.inMemory());
  EXPECT_GE(log.Count(LogLevel::Error, "in memory"), 1);
  // A set returns true here although nothing reaches a disk: the result says that the session
  // holds the entry.
  EXPECT_TRUE(store.SetString("playerData", "{}"));
  EXPECT_TRUE(store.SetInt("guide_", 1));
  EXPECT_EQ(store.GetString("playerData"), "{}");
  EXPECT_EQ(store.GetInt("guide_"), 1);
}

TEST_F(KeyValueStoreTest, DiskThatStopsTakingWritesCarriesOnInMemory) {
  KeyValueStore store(path);
  store.SetString("playerData", "saved before");
  store.SetInt("guide_", 1);

  // Files of this process may not grow past 64 KB: the next big save fails on disk.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going past the size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that the store can handle.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process can raise the
  // soft one again without special rights.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  LogCapture log;
  const std::string big(512 * 1024, 'r');
  bool stored = store.SetString("roundData", big);
  // The limit and the handler are put back before the checks, so reading the results and reopening
  // the file run under normal conditions.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(stored);
  EXPECT_TRUE(store.inMemory());
  // Both flags are set after the switch: entries live in memory, and the file is no longer
  // written.
  EXPECT_TRUE(store.readOnly());
  EXPECT_EQ(log.Count(LogLevel::Warning, "will not be kept"), 1);
  EXPECT_EQ(store.GetString("roundData"), big);
  EXPECT_EQ(store.GetString("playerData"), "saved before") << "the session keeps what the file held";
  EXPECT_EQ(store.GetInt("guide_"), 1);

  // The file still has the last good save and no trace of roundData, so the failed write left
  // nothing partial behind.
  KeyValueStore reopened(path);
  EXPECT_EQ(reopened.GetString("playerData"), "saved before");
  EXPECT_FALSE(reopened.HasKey("roundData"));
}

// Runs `body` in a child process (so limits and a dropped user stay there)
// and returns its failures, one per line; empty when it passed.
std::string InChild(const std::function<std::string()>& body) {
  // The body returns its failures as text because a gtest failure recorded in the child would stay
  // in the child's memory and not reach the parent.
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string failures = body();
    if (!failures.empty()) (void)!write(fds[1], failures.data(), failures.size());
    // _exit skips exit handlers and destructors copied from the parent. Returning instead would
    // run the rest of the test, and TearDown would delete the folder under the parent.
    _exit(0);
  }
  // The parent has to close its own copy of the write end, or the read loop below would not see
  // end of file when the child exits.
  close(fds[1]);
  std::string out;
  char buf[512];
  // The pipe is drained before waitpid, because a child with more output than the pipe can hold
  // would block in write while the parent waited for it.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A crash or a nonzero exit may leave no text at all, so it is added as a failure of its own.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "the child did not finish";
  return out;
}

// Takes write access away the way a user without it meets the folder: as
// root, by becoming nobody (root writes anywhere); otherwise by the mode bits.
bool LoseWriteAccess(const std::string& dir, const std::vector<std::string>& files) {
  std::error_code ec;
  // The group is changed first, since a process that has given up root may no longer change its
  // group.
  if (geteuid() == 0) return setgid(65534) == 0 && setuid(65534) == 0;
  // The log files may not exist, and that error does not matter: ec is overwritten by each call,
  // so the result of the last one, for the folder, decides.
  for (const std::string& f : files) fs::permissions(f, fs::perms::owner_read, ec);
  // The execute bit stays so that files inside can still be reached by name; without it even
  // reading the store would fail.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, ec);
  return !ec;
}

// A store the game may read but not write still gives the player their saved
// entries, read-only, with one warning; the file is left as it was.
TEST_F(KeyValueStoreTest, AStoreThatCannotBeWrittenIsReadWithOneWarning) {
  struct Case {
    const char* what;
    // Runs in the child before the store opens; false when it cannot set up.
    std::function<bool(const std::string& dir, const std::string& path)> breakIt;
  };
  const std::vector<Case> cases = {
      {"read-only folder", [](const std::string& d, const std::string&) { return LoseWriteAccess(d, {}); }},
      {"read-only folder and files",
       [](const std::string& d, const std::string& p) {
         return LoseWriteAccess(d, {p, p + "-wal", p + "-shm"});
       }},
      {"a full disk",
       [](const std::string&, const std::string&) {
         signal(SIGXFSZ, SIG_IGN);
         // Both the soft and the hard limit become 0, so regular files cannot grow. That cannot be
         // undone without privilege, but it ends with the child, and the pipe for the report is
         // not affected.
         rlimit none{0, 0};
         return setrlimit(RLIMIT_FSIZE, &none) == 0;
       }},
      {"a log file that cannot be opened",
       [](const std::string&, const std::string& p) {
         std::error_code ec;
         // Any real log is removed first so that a directory can take its name; SQLite then cannot
         // open its log there.
         fs::remove(p + "-wal", ec);
         fs::remove(p + "-shm", ec);
         return fs::create_directory(p + "-wal", ec);
       }},
  };
  const std::string record = R"({"gold":777})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      KeyValueStore store(path);
      ASSERT_TRUE(store.SetString("playerData", record));
      ASSERT_TRUE(store.SetInt("guide_", 1));
    }
    // When the tests run as root the child becomes another user, who needs access to this folder
    // to reach the store at all.
    fs::permissions(dir, fs::perms::all);
    const std::string failures = InChild([&]() -> std::string {
      if (!c.breakIt(dir, path)) return "could not set up the case";
      LogCapture log;
      KeyValueStore store(path);
      std::string out;
      if (!store.readOnly()) out += "not read-only\n";
      if (store.GetString("playerData") != record)
        out += "the record did not read: " + store.GetString("playerData") + "\n";
      if (store.GetInt("guide_") != 1) out += "the flag did not read\n";
      // Saves are still accepted and read back during the session; the check after the child ends
      // shows that they did not reach the file.
      if (!store.SetString("playerData", R"({"gold":0})")) out += "a save in the session failed\n";
      if (store.GetString("playerData") != R"({"gold":0})") out += "the session lost its own save\n";
      if (log.Count(LogLevel::Warning, "will not be kept") != 1) out += "not exactly one warning\n";
      if (log.Count(LogLevel::Error, "") != 0) out += "an error was logged: " + log.Lines()[0].text + "\n";
      return out;
    });
    EXPECT_EQ(failures, "");
    // In the last case this name is a directory, and remove_all deletes a file or a directory
    // alike.
    fs::remove_all(path + "-wal");
    // Limits and a changed user end with the child, but mode bits are stored on disk, so the
    // parent has to restore access before it opens the store again.
    fs::permissions(dir, fs::perms::all);
    EXPECT_EQ(KeyValueStore(path).GetString("playerData"), record) << "the file keeps the player's record";
  }
}

TEST_F(KeyValueStoreTest, AStoreThatCannotBeWrittenIsReadWithTheNewestRowOfEachKey) {
  ASSERT_EQ(bm::test::RunSql(path,
                             "CREATE TABLE kv(key TEXT, value);"
                             "INSERT INTO kv VALUES('gold', 1), ('gold', 2)"),
            "");
  fs::permissions(dir, fs::perms::all);
  const std::string failures = InChild([&]() -> std::string {
    // This table calls for a rebuild that cannot be written, so the store has to choose the newest
    // row while reading: 2, which was inserted after 1.
    if (!LoseWriteAccess(dir, {path})) return "could not set up the case";
    LogCapture log;
    KeyValueStore store(path);
    std::string out;
    if (!store.readOnly()) out += "not read-only\n";
    if (store.GetInt("gold") != 2) out += "read " + std::to_string(store.GetInt("gold")) + "\n";
    if (log.Count(LogLevel::Warning, "one entry per key") != 1) out += "the rebuild was not said\n";
    for (const auto& line : log.Lines())
      if (line.level == LogLevel::Error) out += "an error was logged: " + line.text + "\n";
    return out;
  });
  EXPECT_EQ(failures, "");
  // Removing the files in TearDown needs write access to the folder, which the child may have
  // taken away.
  fs::permissions(dir, fs::perms::all);
}

TEST_F(KeyValueStoreTest, StoreLockedByAnotherCopyFailsTheSaveButKeepsTheFile) {
  KeyValueStore store(path);
  store.SetInt("blockId", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without writing anything, and holds it until the
  // ROLLBACK below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  // A lock is a passing condition, so the save fails and the store stays on its file, unlike a
  // refused disk write, which moves the session into memory.
  EXPECT_FALSE(store.SetInt("blockId", 2));
  EXPECT_EQ(log.Count(LogLevel::Error, "blockId"), 1);
  EXPECT_EQ(store.GetInt("blockId"), 1) << "readers are not blocked";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_FALSE(store.inMemory());
  EXPECT_TRUE(store.SetInt("blockId", 3));
  EXPECT_EQ(KeyValueStore(path).GetInt("blockId"), 3);
}

TEST_F(KeyValueStoreTest, DefaultStoreIsReplaceableAndOpensInTheDataFolder) {
  auto temp = std::make_unique<KeyValueStore>(dir + "/other.db");
  // The address is taken before the move; finding it again behind Default() shows that SetDefault
  // keeps the very object it was given.
  KeyValueStore* raw = temp.get();
  KeyValueStore::SetDefault(std::move(temp));
  EXPECT_EQ(&KeyValueStore::Default(), raw);
  KeyValueStore::Default().SetInt("x", 5);

  KeyValueStore::ResetDefault();
  // The folder is set between the reset and the next Default() call, because that call opens the
  // new store and fixes its path.
  Paths::SetDataDir(dir + "/data");
  EXPECT_EQ(KeyValueStore::Default().path(), dir + "/data/store.db");
  EXPECT_FALSE(KeyValueStore::Default().HasKey("x")) << "a different file";
  Paths::SetDataDir("");
}

// The browser writes its files out after each commit: it is told of every
// transaction that reached the file (a single set, a whole Transact, nested
// ones once), of none that was rolled back, and of nothing once the store
// stopped keeping the file.
TEST_F(KeyValueStoreTest, EveryCommitToTheFileIsToldOnceAndNothingElse) {
  std::vector<std::string> told;
  // The callback is a static member and captures a local vector by reference, so it must be
  // cleared before this test returns.
  KeyValueStore::onCommit = [&](const std::string& p) { told.push_back(p); };
  {
    KeyValueStore store(path);
    told.clear();  // whatever opening the file committed
    store.SetInt("a", 1);
    store.SetString("b", "x");
    store.DeleteKey("a");
    EXPECT_EQ(told, std::vector<std::string>(3, path)) << "each set is its own transaction";
    told.clear();
    EXPECT_TRUE(store.Transact([&] {
      store.SetInt("c", 1);
      store.Transact([&] { store.SetInt("d", 2); });
    }));
    EXPECT_EQ(told.size(), 1u) << "one transaction, however nested";
    told.clear();
    // The exception passes through Transact to the caller after the rollback; it is not turned
    // into a false result.
    EXPECT_THROW(store.Transact([&] {
      store.SetInt("e", 1);
      throw std::runtime_error("no");
    }),
                 std::runtime_error);
    EXPECT_TRUE(told.empty()) << "rolled back";
    EXPECT_FALSE(store.HasKey("e"));

    LogCapture log;
    EXPECT_TRUE(store.StopKeeping("the browser refused its storage"));
    EXPECT_TRUE(store.readOnly());
    EXPECT_EQ(log.Count(LogLevel::Warning, "the browser refused its storage"), 1);
    EXPECT_TRUE(store.SetInt("f", 6));
    EXPECT_EQ(store.GetInt("f"), 6) << "the session goes on in memory";
    EXPECT_TRUE(told.empty()) << "nothing reaches the file any more";
  }
  KeyValueStore::onCommit = nullptr;
  KeyValueStore reopened(path);
  EXPECT_EQ(reopened.GetInt("c"), 1);
  EXPECT_FALSE(reopened.HasKey("f")) << "made after the store stopped keeping the file";
}

TEST_F(KeyValueStoreTest, AStoreKeptNowhereRunsAsOnAReadOnlyDisk) {
  {
    KeyValueStore seed(path);
    seed.SetInt("gold", 40);
  }
  Paths::SetDataDir(dir);
  KeyValueStore::unkeptReason = "storage refused";
  // Default() opens the store while the reason is set. Clearing it right afterwards leaves this
  // store read-only and lets later ones open normally.
  KeyValueStore& store = KeyValueStore::Default();
  KeyValueStore::unkeptReason.clear();
  EXPECT_TRUE(store.readOnly());
  EXPECT_EQ(store.GetInt("gold"), 40) << "what was kept is read";
  store.SetInt("gold", 50);
  // The reference above is not valid after this call. The 50 went with the session, so the file
  // still gives 40.
  KeyValueStore::ResetDefault();
  Paths::SetDataDir("");
  EXPECT_EQ(KeyValueStore(path).GetInt("gold"), 40);
}

// --- Transactions ------------------------------------------------------------

// Makes every write of `key` to the file fail from now on, as a disk that
// refuses one page would; the store's own connection keeps working otherwise.
void RefuseWritesOf(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Triggers are part of the database file, so they also act on the store's open connection.
  // RAISE(ABORT) undoes the one statement and leaves its transaction open, so the rollback is up
  // to the store.
  const std::string sql = "CREATE TRIGGER refuse_insert BEFORE INSERT ON kv WHEN NEW.key = '" + key +
                          "' BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                          "CREATE TRIGGER refuse_delete BEFORE DELETE ON kv WHEN OLD.key = '" +
                          key + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;";
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST_F(KeyValueStoreTest, ATransactionStoresAllOfItsWritesOrNone) {
  std::ofstream(dir + "/blocked") << "x";
  // The same cases run on a file and in memory, where no database file is there to undo the
  // writes, so both ways of keeping entries must give the same result.
  for (bool memory : {false, true}) {
    SCOPED_TRACE(memory ? "in memory" : "on file");
    KeyValueStore store(memory ? dir + "/blocked/store.db" : path);
    ASSERT_EQ(store.inMemory(), memory);
    store.SetString("record", "old");
    store.SetInt("counter", 1);
    // Also checks that no transaction is left open, since one left behind would swallow the writes
    // that follow.
    auto expectHolds = [&](const std::string& record, int counter) {
      EXPECT_EQ(store.GetString("record"), record);
      EXPECT_EQ(store.GetInt("counter"), counter);
      EXPECT_FALSE(store.inTransaction());
    };

    EXPECT_TRUE(store.Transact([&] {
      EXPECT_TRUE(store.inTransaction());
      store.SetString("record", "new");
      EXPECT_EQ(store.GetString("record"), "new") << "reads inside see the writes";
      store.SetInt("counter", 2);
    }));
    expectHolds("new", 2);

    LogCapture log;
    struct Case {
      const char* what;
      std::function<void()> writes;
      bool throws;
    } cases[] = {
        {"the writes throw",
         [&] {
           store.SetString("record", "thrown");
           store.SetInt("counter", 3);
           throw std::runtime_error("no");
         },
         true},
        {"the outer one throws after an inner one finished",
         [&] {
           // The inner call reports success, yet its write is part of the outer transaction and is
           // undone with it: record goes back from "inner" to "new".
           EXPECT_TRUE(store.Transact([&] { store.SetString("record", "inner"); }));
           store.SetInt("counter", 4);
           throw std::runtime_error("no");
         },
         true},
        {"an inner one throws and the outer one carries on",
         [&] {
           store.SetInt("counter", 5);
           // Catching the inner exception does not rescue the outer transaction. The counter 5,
           // "half" and the later "after" are all dropped, and the outer call returns false.
           try {
             store.Transact([&] {
               store.SetString("record", "half");
               throw std::runtime_error("inner");
             });
           } catch (const std::runtime_error&) {
           }
           store.SetString("record", "after");
         },
         false},
        {"every entry is deleted",
         [&] {
           store.DeleteAll();
           throw std::runtime_error("no");
         },
         true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      bool threw = false;
      bool stored = true;
      try {
        stored = store.Transact(c.writes);
      } catch (const std::runtime_error&) {
        threw = true;
      }
      EXPECT_EQ(threw, c.throws);
      if (!c.throws) {
        EXPECT_FALSE(stored);
      }
      expectHolds("new", 2);
    }
    EXPECT_EQ(store.inMemory(), memory) << "a failure of the caller's is no reason to leave the file";
    // Four cases roll back but only one is logged: three hand their exception to the caller, while
    // the third ends normally and would otherwise give no reason for its false.
    EXPECT_EQ(log.Count(LogLevel::Error, "rolled back"), 1) << "the one that did not throw says so";

    // A nested transaction that succeeds after the failures shows that no mark of a failed one is
    // carried into the next.
    EXPECT_TRUE(store.Transact([&] {
      EXPECT_TRUE(store.Transact([&] { store.SetString("record", "both"); }));
      store.SetInt("counter", 6);
    }));
    expectHolds("both", 6);
    if (!memory) {
      KeyValueStore reopened(path);
      EXPECT_EQ(reopened.GetString("record"), "both");
      EXPECT_EQ(reopened.GetInt("counter"), 6);
    }
  }
}

TEST_F(KeyValueStoreTest, AWriteThatFailsInsideATransactionUndoesTheOthers) {
  KeyValueStore store(path);
  store.SetString("record", "old");
  store.SetInt("counter", 1);
  // The triggers are added after the first values are stored, so only the writes in the
  // transaction meet them.
  RefuseWritesOf(path, "counter");
  LogCapture log;
  // The lambda ignores the false from SetInt and returns normally, so the store itself has to
  // remember the failed write and undo the record that had succeeded.
  EXPECT_FALSE(store.Transact([&] {
    EXPECT_TRUE(store.SetString("record", "new"));
    EXPECT_FALSE(store.SetInt("counter", 2));
  }));
  EXPECT_EQ(store.GetString("record"), "old");
  EXPECT_EQ(store.GetInt("counter"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "rolled back, nothing of it is stored: cannot store \"counter\""), 1);
  KeyValueStore reopened(path);
  EXPECT_EQ(reopened.GetString("record"), "old");
  EXPECT_EQ(reopened.GetInt("counter"), 1);
}

TEST_F(KeyValueStoreTest, ATransactionStoresNothingWhileAnotherCopyHoldsTheFile) {
  KeyValueStore store(path);
  store.SetInt("counter", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  // Tells a callback that was not called from one whose writes were undone; the stored value would
  // look the same in both.
  bool ran = false;
  EXPECT_FALSE(store.Transact([&] {
    ran = true;
    store.SetInt("counter", 2);
  }));
  EXPECT_FALSE(ran) << "nothing is written without the lock";
  EXPECT_EQ(log.Count(LogLevel::Error, "rolled back"), 1);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_FALSE(store.inMemory());
  EXPECT_TRUE(store.Transact([&] { store.SetInt("counter", 3); }));
  EXPECT_EQ(KeyValueStore(path).GetInt("counter"), 3);
}

// --- A process killed in the middle of saving -------------------------------

uint32_t Fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  // Bytes are read as unsigned, so those above 127 are not sign-extended before the xor. The
  // product wraps at 32 bits by design.
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Two shapes of record alternate under each key, so a torn write would mix a
// long text with a short one. The payloads are made once: the child should
// spend its time inside the store, where a kill can hurt.
const std::string& Payload(int seq) {
  static const std::array<std::string, 2> shapes = [] {
    std::string longer, shorter;
    for (int i = 0; longer.size() < 3000; ++i) longer += std::to_string(i % 97) + ",";
    for (int i = 0; shorter.size() < 900; ++i) shorter += std::to_string(i % 89) + ";";
    return std::array<std::string, 2>{longer, shorter};
  }();
  // Even numbers get the long text and odd ones the short, so consecutive saves differ in length.
  // seq must not be negative, as -1 % 2 is -1 and would index outside the array.
  return shapes[seq % 2];
}

std::string MakeRecord(int seq, const std::string& key) {
  nlohmann::ordered_json j;
  j["key"] = key;
  j["seq"] = seq;
  j["payload"] = Payload(seq);
  // The sum covers the key, the number and the payload, so a record under the wrong key, or one
  // mixing parts of two saves, fails the check.
  j["sum"] = Fnv1a(key + std::to_string(seq) + Payload(seq));
  return j.dump();
}

// The sequence number of a whole record, or -1.
int CheckRecord(const std::string& text, const std::string& key) {
  // With exceptions turned off, unreadable text gives a discarded value, which is reported as -1
  // like any other broken record.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("seq") || !j.contains("payload") ||
      !j.contains("sum"))
    return -1;
  int seq = j["seq"].get<int>();
  // "key" is not among the fields tested above: on a non-const object the lookup adds a null for a
  // missing one, which differs from the expected key and also gives -1.
  if (j["key"] != key ||
      j["sum"].get<uint32_t>() != Fnv1a(key + std::to_string(seq) + j["payload"].get<std::string>()))
    return -1;
  return seq;
}

const std::vector<std::string> kCrashKeys = {"playerData", "roundData", "challenge"};

// Runs in the child until it is killed. The exit codes 3, 4 and 5 stand for no file, a failed save
// and a failed acknowledgement, and the parent prints the status if the child stops by itself.
[[noreturn]] void SaveForever(const std::string& path, int ackFd, bool together) {
  Log::SetStderrEnabled(false);
  KeyValueStore store(path);
  if (store.inMemory()) _exit(3);
  for (int seq = 1;; ++seq) {
    auto writes = [&] {
      for (auto& key : kCrashKeys)
        if (!store.SetString(key, MakeRecord(seq, key))) _exit(4);
      if (!store.SetInt("blockId", seq)) _exit(4);
    };
    if (!together)
      writes();
    else if (!store.Transact(writes))
      _exit(4);
    // Everything up to `seq` has returned from its set.
    if (write(ackFd, &seq, sizeof seq) != sizeof seq) _exit(5);
  }
}

TEST_F(KeyValueStoreTest, KilledWhileSavingLeavesEveryRecordWhole) {
  // The fixed seed repeats the same delays in each run, though where in a save the kill lands
  // still depends on timing.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayMs(20, 250);
  // Saved one by one, each record is whole; saved in one transaction, all of
  // them also come from the same save.
  for (int round = 0; round < 16; ++round) {
    const bool together = round % 2 == 1;
    SCOPED_TRACE("round " + std::to_string(round) + (together ? ", one transaction" : ", one by one"));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      // Does not return, so the child cannot run on into the parent's half of the test.
      SaveForever(path, fds[1], together);
    }
    close(fds[1]);

    int lastAck = 0;
    auto readAcks = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return;
      int seqs[256];
      ssize_t n = read(fds[0], seqs, sizeof seqs);
      // Only the newest number counts: 12 bytes are three ints, and seqs[2] is kept. At end of
      // file read gives 0 and lastAck stays as it is.
      if (n >= static_cast<ssize_t>(sizeof(int))) lastAck = seqs[n / sizeof(int) - 1];
    };
    // Wait for the first save, then let it run a random while before the kill.
    readAcks(5000);
    // Numbering restarts at 1 in each round while the file is reused, so one acknowledged save
    // guarantees that no record from the round before is left.
    ASSERT_GT(lastAck, 0) << "the child never saved";
    auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs(rng));
    while (std::chrono::steady_clock::now() < killAt) readAcks(2);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped on its own: " << status;
    // Acks still in the pipe were sent after their sets returned.
    for (int before = -1; before != lastAck;) {
      before = lastAck;
      readAcks(0);
    }
    close(fds[0]);

    LogCapture log;
    KeyValueStore store(path);
    ASSERT_FALSE(store.inMemory());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    for (auto& key : kCrashKeys) {
      int seq = CheckRecord(store.GetString(key), key);
      ASSERT_NE(seq, -1) << key << " is not a whole record";
      // One save ahead is allowed, because the kill can fall between storing a record and
      // acknowledging it. Saved one by one, playerData may hold save 8 while challenge still holds
      // 7.
      EXPECT_TRUE(seq == lastAck || seq == lastAck + 1)
          << key << " holds save " << seq << " but save " << lastAck << " had returned";
    }
    int blockId = store.GetInt("blockId", -1);
    EXPECT_TRUE(blockId == lastAck || blockId == lastAck + 1) << blockId << " vs " << lastAck;
    if (together) {
      for (auto& key : kCrashKeys)
        EXPECT_EQ(CheckRecord(store.GetString(key), key), blockId)
            << key << " is not from the counter's save";
    }
  }
}

}  // namespace
