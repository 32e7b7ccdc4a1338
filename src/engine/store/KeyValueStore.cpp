#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::unique_ptr<KeyValueStore>& DefaultSlot() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}

// A writer that waits longer than this for another process's lock gives up;
// the game would rather carry on than freeze.
constexpr int kBusyTimeoutMs = 1000;

bool IsNotADatabase(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs one statement text; on failure returns the error code and fills `error`.
int Exec(sqlite3* db, const char* sql, std::string& error) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    error = msg ? msg : sqlite3_errstr(rc);
    rc = sqlite3_extended_errcode(db);
  }
  sqlite3_free(msg);
  return rc;
}

// The first column of the first row of `sql` as text ("" when none).
int QueryText(sqlite3* db, const char* sql, std::string& out, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      out = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out.clear();
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    rc = sqlite3_extended_errcode(db);
  }
  sqlite3_finalize(stmt);
  return rc;
}

std::string LocalTimeStamp() {
  std::time_t t = static_cast<std::time_t>(Clock::NowSeconds());
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// A URI that opens `path` read-only without locks, index or log file.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (char ch : path) {
    if (ch == '%' || ch == '?' || ch == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(ch));
      uri += hex;
    } else {
      uri += ch;
    }
  }
  return uri + "?immutable=1";
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

struct Column {
  std::string name, type;
  bool notNull = false;
  int pk = 0;
};

std::vector<Column> ColumnsOfKv(sqlite3* db) {
  std::vector<Column> columns;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &stmt, nullptr) == SQLITE_OK)
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      auto text = [&](int i) {
        const unsigned char* t = sqlite3_column_text(stmt, i);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
      };
      columns.push_back({text(1), text(2), sqlite3_column_int(stmt, 3) != 0, sqlite3_column_int(stmt, 5)});
    }
  sqlite3_finalize(stmt);
  return columns;
}

bool Named(const Column& c, const char* name) { return sqlite3_stricmp(c.name.c_str(), name) == 0; }

bool HasRowid(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  const bool has = sqlite3_prepare_v2(db, "SELECT rowid FROM kv", -1, &stmt, nullptr) == SQLITE_OK;
  sqlite3_finalize(stmt);
  return has;
}

KeyValueStore::Kind GetKind(sqlite3_stmt* stmt) {
  switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_INTEGER:
      return KeyValueStore::Kind::Integer;
    case SQLITE_FLOAT:
      return KeyValueStore::Kind::Real;
    case SQLITE_TEXT:
      return KeyValueStore::Kind::Text;
    case SQLITE_BLOB:
      return KeyValueStore::Kind::Blob;
    default:
      return KeyValueStore::Kind::Null;
  }
}

std::string Start(const std::string& text) { return text.size() > 80 ? text.substr(0, 80) + "..." : text; }

}  // namespace

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
  std::string error;
  Open result = OpenFile(error);
  if (result == Open::NotADatabase) {
    std::string moveError;
    const std::string aside = SetAside(moveError);
    if (aside.empty()) {
      Log::Error("key-value store " + path_ + " cannot be read (" + error +
                 ") nor moved aside: " + moveError);
    } else {
      Log::Error("key-value store " + path_ + " cannot be read (" + error + "); it is kept as " + aside +
                 " and a fresh store replaces it");
      result = OpenFile(error);
    }
  }
  if (result == Open::Ok) return;
  // A file we can read but not write still gives this session the player's entries.
  std::string readError;
  std::string scratch;
  sqlite3* readable = OpenForReading(readError, scratch);
  if (readable && OpenMemory(readable)) {
    readOnly_ = true;
    Log::Warning(ReadOnlyNotice(error));
  } else if (readable) {
    Log::Error("key-value store: even an in-memory store failed; nothing will be kept");
  } else {
    Log::Error("cannot open key-value store " + path_ + ": " + error +
               (readError.empty() ? "" : "; nor read it: " + readError) +
               "; entries are kept in memory for this session only");
    if (!OpenMemory()) Log::Error("key-value store: even an in-memory store failed; nothing will be kept");
  }
  sqlite3_close_v2(readable);
  if (!scratch.empty()) {
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }
}

std::string KeyValueStore::ReadOnlyNotice(const std::string& why) const {
  return "the saved data in " + path_ + " can be read but not written (" + why +
         "); the game goes on with it, but progress made from now on will not be kept";
}

sqlite3* KeyValueStore::OpenForReading(std::string& error, std::string& scratch) {
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec)) {
    error = "";
    return nullptr;
  }
  auto usable = [&](sqlite3* db) {
    std::string count;
    return QueryText(db, "SELECT count(*) FROM kv", count, error) == SQLITE_OK;
  };
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK && usable(db))
    return db;
  sqlite3_close_v2(db);
  db = nullptr;
  // A write-ahead log needs its index file beside the store, which a read-only
  // folder cannot take: read a copy of the store and its log instead.
  std::string tmpl = (fs::temp_directory_path(ec) / "blockmerge-store-XXXXXX").string();
  if (ec || !mkdtemp(tmpl.data())) {
    error = "no scratch folder to read a copy in";
    return nullptr;
  }
  scratch = tmpl;
  const std::string copy = scratch + "/store.db";
  fs::copy_file(path_, copy, ec);
  // An unreadable log costs only the saves it held; the store itself still reads.
  std::error_code walEc;
  if (!ec && fs::is_regular_file(path_ + "-wal", walEc)) fs::copy_file(path_ + "-wal", copy + "-wal", walEc);
  if (!ec && sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK && usable(db))
    return db;
  sqlite3_close_v2(db);
  db = nullptr;
  // No room even for a copy (a full disk): read the store file as it stands,
  // without its log.
  if (sqlite3_open_v2(ImmutableUri(path_).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
          SQLITE_OK &&
      usable(db))
    return db;
  sqlite3_close_v2(db);
  return nullptr;
}

KeyValueStore::~KeyValueStore() { Close(); }

KeyValueStore::Open KeyValueStore::OpenFile(std::string& error) {
  std::error_code ec;
  fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return Open::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  auto fail = [&](int code) {
    Close();
    return IsNotADatabase(code) ? Open::NotADatabase : Open::Failed;
  };

  // WAL keeps a commit whole once its frames are written, and a killed process
  // cannot undo a write() the kernel already has. NORMAL skips the fsync per
  // commit: only a power cut could lose the last few saves, never tear one.
  // A browser's files are memory written out whole between frames, never
  // inside a transaction, and have no shared memory for a WAL index: there a
  // rollback journal, gone after each commit, leaves the file whole on its own.
#ifdef __EMSCRIPTEN__
  constexpr const char* kJournalMode = "delete";
#else
  constexpr const char* kJournalMode = "wal";
#endif
  std::string mode;
  if (int code = QueryText(db_, (std::string("PRAGMA journal_mode=") + kJournalMode).c_str(), mode, error);
      code != SQLITE_OK)
    return fail(code);
  if (mode != kJournalMode) Log::Warning("key-value store " + path_ + " runs in journal mode " + mode);
  if (int code = Exec(db_, "PRAGMA synchronous=NORMAL", error); code != SQLITE_OK) return fail(code);
  if (int code = Exec(db_, kSchema, error); code != SQLITE_OK) return fail(code);

  std::string check;
  if (int code = QueryText(db_, "PRAGMA quick_check", check, error); code != SQLITE_OK) return fail(code);
  if (check != "ok") {
    error = "integrity check: " + check.substr(0, check.find('\n'));
    return fail(SQLITE_CORRUPT);
  }
  // A file we may read but not write (read-only folder or file) would fail
  // every save; find out now, not at the first save. SQLite quietly opens a
  // write-protected file read-only, so ask it too.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    error = "the file is write-protected";
    return fail(SQLITE_READONLY);
  }
  if (int code = Exec(db_, "BEGIN IMMEDIATE", error); code != SQLITE_OK) return fail(code);
  Exec(db_, "ROLLBACK", error);
  if (int code = KeepTableSound(db_, error); code != SQLITE_OK) return fail(code);

  if (!Prepare(error)) {
    // The file is a database but not one of ours.
    return fail(SQLITE_NOTADB);
  }
  if (onCommit)
    sqlite3_commit_hook(
        db_,
        [](void* store) {
          if (onCommit) onCommit(static_cast<KeyValueStore*>(store)->path_);
          return 0;
        },
        this);
  inMemory_ = false;
  return Open::Ok;
}

bool KeyValueStore::OpenMemory(sqlite3* copyFrom) {
  sqlite3* mem = nullptr;
  if (sqlite3_open(":memory:", &mem) != SQLITE_OK) {
    sqlite3_close_v2(mem);
    return false;
  }
  // Start from what the file holds, so the session sees the player's entries.
  if (copyFrom) {
    int rc = SQLITE_ERROR;
    if (sqlite3_backup* backup = sqlite3_backup_init(mem, "main", copyFrom, "main")) {
      rc = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
    }
    if (rc != SQLITE_DONE)
      Log::Error(std::string("key-value store: the saved entries could not be copied into memory: ") +
                 sqlite3_errmsg(copyFrom));
  }
  Close();
  db_ = mem;
  inMemory_ = true;
  std::string error;
  if (Exec(db_, kSchema, error) != SQLITE_OK) {
    Log::Error("key-value store: in-memory store failed: " + error);
    Close();
    return false;
  }
  if (copyFrom && KeepTableSound(db_, error) != SQLITE_OK) {
    Log::Error("key-value store " + path_ + ": the saved entries cannot be used (" + error +
               "); this session starts without them");
    return OpenMemory();
  }
  if (!Prepare(error)) {
    Log::Error("key-value store: in-memory store failed: " + error);
    Close();
    return false;
  }
  return true;
}

int KeyValueStore::KeepTableSound(sqlite3* db, std::string& error) {
  std::string type, sql;
  if (int code =
          QueryText(db, "SELECT type FROM sqlite_schema WHERE name = 'kv' COLLATE NOCASE", type, error);
      code != SQLITE_OK)
    return code;
  if (int code = QueryText(db, "SELECT sql FROM sqlite_schema WHERE name = 'kv' COLLATE NOCASE", sql, error);
      code != SQLITE_OK)
    return code;
  const std::vector<Column> columns = ColumnsOfKv(db);
  const bool rowid = HasRowid(db);
  if (type == "table" && columns.size() == 2 && Named(columns[0], "key") &&
      sqlite3_stricmp(columns[0].type.c_str(), "TEXT") == 0 && columns[0].notNull && columns[0].pk == 1 &&
      Named(columns[1], "value") && columns[1].type.empty() && columns[1].pk == 0 && !rowid)
    return SQLITE_OK;
  auto has = [&](const char* name) {
    for (const Column& c : columns)
      if (Named(c, name)) return true;
    return false;
  };
  if (type != "table" || !has("key") || !has("value")) {
    error = "its kv " + type + " is not a key-value table: " + Start(sql);
    return SQLITE_NOTADB;
  }
  // Rows added later are the later saves. Without a rowid there is no
  // telling which is newer, so a key found twice stops the rebuild.
  std::string before, after;
  const std::string copy =
      rowid ? "INSERT OR REPLACE INTO kv_rebuilt(key, value) "
              "SELECT key, value FROM kv WHERE key IS NOT NULL ORDER BY rowid"
            : "INSERT INTO kv_rebuilt(key, value) SELECT key, value FROM kv WHERE key IS NOT NULL";
  int code = QueryText(db, "SELECT count(*) FROM kv", before, error);
  for (const std::string& step :
       {std::string("BEGIN IMMEDIATE"),
        std::string("CREATE TABLE kv_rebuilt(key TEXT PRIMARY KEY NOT NULL, value) "
                    "WITHOUT ROWID"),
        copy, std::string("DROP TABLE kv"), std::string("ALTER TABLE kv_rebuilt RENAME TO kv")})
    if (code == SQLITE_OK) code = Exec(db, step.c_str(), error);
  if (code == SQLITE_OK) code = QueryText(db, "SELECT count(*) FROM kv", after, error);
  if (code == SQLITE_OK) code = Exec(db, "COMMIT", error);
  if (code != SQLITE_OK) {
    std::string ignored;
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK", ignored);
    error = "its kv table (" + Start(sql) + ") cannot be rebuilt: " + error;
    return (code & 0xff) == SQLITE_CONSTRAINT ? SQLITE_NOTADB : code;
  }
  const long long left = std::atoll(before.c_str()) - std::atoll(after.c_str());
  Log::Warning("key-value store " + path_ + " kept its entries in a table of another shape (" + Start(sql) +
               "); it is rebuilt with one entry per key, the newest of each kept" +
               (left > 0 ? " (" + std::to_string(left) + " older rows left out)" : ""));
  return SQLITE_OK;
}

bool KeyValueStore::Prepare(std::string& error) {
  auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_);
    return false;
  };
  return prepare("SELECT value FROM kv WHERE key = ?1", &get_) &&
         prepare("INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", &set_) &&
         prepare("DELETE FROM kv WHERE key = ?1", &delete_);
}

void KeyValueStore::Close() {
  for (sqlite3_stmt** stmt : {&get_, &set_, &delete_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string KeyValueStore::SetAside(std::string& error) {
  std::string aside = path_ + ".corrupt-" + LocalTimeStamp();
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n)
    aside = path_ + ".corrupt-" + LocalTimeStamp() + "-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  if (ec) {
    error = ec.message();
    return "";
  }
  // The side files belong to the unreadable file, not to the fresh store.
  for (const char* suffix : {"-wal", "-journal"})
    if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, aside + suffix, ec);
  fs::remove(path_ + "-shm", ec);
  return aside;
}

bool KeyValueStore::StopKeeping(const std::string& why) {
  if (readOnly_ || inMemory_) return true;
  return db_ && FallBackToMemory(why);
}

bool KeyValueStore::FallBackToMemory(const std::string& why) {
  if (!OpenMemory(db_)) return false;
  readOnly_ = true;
  Log::Warning(ReadOnlyNotice(why) + " (entries are kept in memory for the rest of this session)");
  return true;
}

bool KeyValueStore::Write(const std::string& key, int* intValue, const std::string* textValue) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!db_) return false;
    sqlite3_stmt* stmt = textValue || intValue ? set_ : delete_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (intValue) sqlite3_bind_int(stmt, 2, *intValue);
    if (textValue)
      sqlite3_bind_text(stmt, 2, textValue->data(), static_cast<int>(textValue->size()), SQLITE_STATIC);
    int rc = sqlite3_step(stmt);
    std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    if (transactionDepth_ > 0) {
      // The transaction rolls back as a whole; Transact decides what follows.
      transactionFailed_ = true;
      const int primary = rc & 0xff;
      transactionStoreFault_ = transactionStoreFault_ || (primary != SQLITE_BUSY && primary != SQLITE_LOCKED);
      if (transactionError_.empty()) transactionError_ = "cannot store \"" + key + "\": " + error;
      return false;
    }
    // Another process holding the file (a second copy of the game) may let go;
    // a failing disk will not, so the session carries on in memory.
    int primary = rc & 0xff;
    bool locked = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    if (inMemory_ || locked || !FallBackToMemory(error)) {
      Log::Error("key-value store: cannot store \"" + key + "\": " + error);
      return false;
    }
  }
  return false;
}

const char* KeyValueStore::KindName(Kind kind) {
  switch (kind) {
    case Kind::Missing:
      return "nothing";
    case Kind::Integer:
      return "an integer";
    case Kind::Real:
      return "a real number";
    case Kind::Text:
      return "a text";
    case Kind::Blob:
      return "a blob";
    case Kind::Null:
      return "NULL";
  }
  return "an unknown kind";
}

void KeyValueStore::Lookup(const std::string& key, const std::function<void(sqlite3_stmt*)>& onRow) {
  if (!db_) return;
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW)
    onRow(get_);
  else if (rc != SQLITE_DONE)
    Log::Error("key-value store: cannot read \"" + key + "\": " + sqlite3_errmsg(db_));
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
}

KeyValueStore::Entry KeyValueStore::GetEntry(const std::string& key) {
  Entry entry;
  Lookup(key, [&](sqlite3_stmt* stmt) {
    entry.kind = GetKind(stmt);
    if (entry.kind == Kind::Null) return;
    // A number's text form comes from SQLite itself; texts and blobs keep every byte.
    const void* bytes = entry.kind == Kind::Integer || entry.kind == Kind::Real
                            ? sqlite3_column_text(stmt, 0)
                            : sqlite3_column_blob(stmt, 0);
    if (bytes)
      entry.bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
  });
  return entry;
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) {
  int result = defaultValue;
  Lookup(key, [&](sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(stmt, 0);
      if (v >= INT_MIN && v <= INT_MAX)
        result = static_cast<int>(v);
      else
        Log::Warning("key-value store: \"" + key + "\" holds " + std::to_string(v) +
                     ", not a 32-bit integer");
      return;
    }
    Log::Warning("key-value store: \"" + key + "\" holds " + KindName(GetKind(stmt)) +
                 ", not an integer; using the default");
  });
  return result;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
  std::string result = defaultValue;
  Lookup(key, [&](sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT) {
      const char* text = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
      result.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
      return;
    }
    Log::Warning("key-value store: \"" + key + "\" holds " + KindName(GetKind(stmt)) +
                 ", not a text; using the default");
  });
  return result;
}

bool KeyValueStore::SetInt(const std::string& key, int value) { return Write(key, &value, nullptr); }

bool KeyValueStore::SetString(const std::string& key, const std::string& value) {
  return Write(key, nullptr, &value);
}

bool KeyValueStore::HasKey(const std::string& key) {
  bool found = false;
  Lookup(key, [&](sqlite3_stmt*) { found = true; });
  return found;
}

void KeyValueStore::DeleteKey(const std::string& key) { Write(key, nullptr, nullptr); }

void KeyValueStore::DeleteAll() {
  if (!db_) return;
  std::string error;
  int rc = Exec(db_, "DELETE FROM kv", error);
  if (rc == SQLITE_OK) return;
  if (transactionDepth_ > 0) {
    transactionFailed_ = true;
    transactionStoreFault_ = transactionStoreFault_ || (rc & 0xff) != SQLITE_BUSY;
    if (transactionError_.empty()) transactionError_ = "cannot delete all entries: " + error;
    return;
  }
  if ((rc & 0xff) == SQLITE_BUSY) {
    Log::Error("key-value store: cannot delete all entries: " + error);
    return;
  }
  if (inMemory_ || !FallBackToMemory(error) || Exec(db_, "DELETE FROM kv", error) != SQLITE_OK)
    Log::Error("key-value store: cannot delete all entries: " + error);
}

bool KeyValueStore::Transact(const std::function<void()>& writes) {
  if (transactionDepth_ > 0) {
    // Joins the transaction already open; the outermost one commits.
    ++transactionDepth_;
    try {
      writes();
    } catch (...) {
      --transactionDepth_;
      // Half of these writes may have been made: the whole must not commit,
      // even if the caller catches this.
      transactionFailed_ = true;
      if (transactionError_.empty()) transactionError_ = "an inner transaction threw";
      throw;
    }
    --transactionDepth_;
    return !transactionFailed_;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!db_) {
      Log::Error("key-value store: no store to run a transaction on; nothing of it is stored");
      return false;
    }
    std::string why;
    bool storeFault = false;
    if (RunTransaction(writes, why, storeFault)) return true;
    // As for a single set: a lock held by another copy may pass, a failing
    // disk will not, so the session carries on in memory and writes again.
    // A failure of the caller's own (an inner transaction threw) is no
    // reason to leave the file.
    if (inMemory_ || !storeFault || attempt > 0 || !FallBackToMemory(why)) {
      Log::Error("key-value store: a transaction was rolled back, nothing of it is stored: " + why);
      return false;
    }
  }
  return false;
}

bool KeyValueStore::RunTransaction(const std::function<void()>& writes, std::string& why, bool& storeFault) {
  auto busy = [](int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
  };
  auto rollBack = [this] {
    std::string ignored;
    if (db_ && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK", ignored);
  };
  std::string error;
  // IMMEDIATE takes the write lock now: a lock held elsewhere fails here,
  // before any write, rather than at the commit.
  if (int rc = Exec(db_, "BEGIN IMMEDIATE", error); rc != SQLITE_OK) {
    why = "cannot begin: " + error;
    storeFault = !busy(rc);
    return false;
  }
  transactionDepth_ = 1;
  transactionFailed_ = false;
  transactionStoreFault_ = false;
  transactionError_.clear();
  try {
    writes();
  } catch (...) {
    transactionDepth_ = 0;
    transactionFailed_ = false;
    rollBack();
    throw;
  }
  transactionDepth_ = 0;
  if (transactionFailed_) {
    transactionFailed_ = false;
    why = transactionError_;
    storeFault = transactionStoreFault_;
    rollBack();
    return false;
  }
  if (int rc = Exec(db_, "COMMIT", error); rc != SQLITE_OK) {
    why = "cannot commit: " + error;
    storeFault = !busy(rc);
    rollBack();
    return false;
  }
  return true;
}

KeyValueStore& KeyValueStore::Default() {
  auto& slot = DefaultSlot();
  if (!slot) {
    slot = std::make_unique<KeyValueStore>(Paths::DataDir() + "/store.db");
    if (!unkeptReason.empty()) slot->StopKeeping(unkeptReason);
  }
  return *slot;
}

void KeyValueStore::SetDefault(std::unique_ptr<KeyValueStore> store) { DefaultSlot() = std::move(store); }

}  // namespace engine
