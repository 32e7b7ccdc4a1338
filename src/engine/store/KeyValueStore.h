#pragma once
#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The persistent key-value store: 32-bit integers and texts under text keys,
// kept in one SQLite file. Every set outside a Transact is its own
// transaction and is on disk (in the write-ahead log) before it returns, so a
// killed process leaves each entry with either its old or its new whole value.
//
// A file that is not a database is moved aside as "<file>.corrupt-<time>" and
// a fresh store takes its place (one error line). So is a database whose "kv"
// table cannot be ours (no key or value column); one of another shape (say,
// without a unique key, where every save would add a row) is rebuilt with one
// entry per key, the newest row of each kept (one warning). A file that can be read
// but not written (read-only folder or file, a full disk, a log file that
// cannot be opened) gives the session its entries in memory, with one warning
// that progress will not be kept; the same happens when a write fails later.
// When no file can be read at all, the store starts empty in memory (an
// error). Main thread only.
class KeyValueStore {
 public:
  // Opens or creates the store in `path`; its folder is created when missing.
  explicit KeyValueStore(std::string path);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The value under `key`, or `defaultValue` when there is none or the entry
  // holds another kind of value (logged as a warning naming it).
  int GetInt(const std::string& key, int defaultValue = 0);
  std::string GetString(const std::string& key, const std::string& defaultValue = "");
  // Stores the value, replacing whatever the key held. False when it could
  // not be stored at all (logged).
  bool SetInt(const std::string& key, int value);
  bool SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key);

  // An entry as it is stored, for a reader that must tell the kinds apart:
  // another program may have written a blob, a real number or NULL.
  enum class Kind { Missing, Integer, Real, Text, Blob, Null };
  struct Entry {
    Kind kind = Kind::Missing;
    // A text's or a blob's bytes, a number's text form; empty for NULL.
    std::string bytes;
  };
  Entry GetEntry(const std::string& key);
  // "an integer", "a real number", "a text", "a blob", "NULL", "nothing".
  static const char* KindName(Kind kind);
  void DeleteKey(const std::string& key);
  // Removes every entry.
  void DeleteAll();

  // Runs `writes` as one transaction, so that entries which belong together
  // (a record and its counter, a gift and its flag) reach the store all
  // together or not at all, even when the process is killed in between.
  // Every set and delete made inside goes into it, and reads inside see them.
  // A Transact inside another joins the outer one: only the outermost
  // commits, and a failure anywhere inside rolls back the whole.
  // False, with nothing of it stored, when the store cannot start it (another
  // copy of the game holds the file), a write inside fails or the commit
  // fails; the outermost one logs why. When `writes` throws, everything is
  // rolled back and the exception goes on to the caller. `writes` should only
  // touch this store: when the file stops taking writes the store carries on
  // in memory (as a single set does) and runs `writes` once more there.
  // Works the same on the in-memory store.
  bool Transact(const std::function<void()>& writes);
  // True inside a Transact.
  bool inTransaction() const { return transactionDepth_ > 0; }

  // The file this store was asked to use.
  const std::string& path() const { return path_; }
  // True when the entries live in memory only (the file could not be used).
  bool inMemory() const { return inMemory_; }
  // True when the entries came from the file but changes are not written back.
  bool readOnly() const { return readOnly_; }

  // Stops writing the file: the session goes on in memory with what the store
  // holds, as on a read-only disk (one warning naming `why`). False when even
  // the copy in memory fails.
  bool StopKeeping(const std::string& why);

  // Told of every transaction a store commits to its file, from inside the
  // commit: a browser keeps its files only once they are written out to its
  // storage, which web/WebStorage does after the commit.
  static inline std::function<void(const std::string& path)> onCommit;
  // Why the files are kept nowhere (a browser that refused its storage), or
  // empty: the process-wide store then runs as on a read-only disk.
  static inline std::string unkeptReason;

  // The process-wide store: "store.db" in the data folder, opened on first use.
  static KeyValueStore& Default();
  // Replaces the process-wide store (tests use a temporary file); null closes
  // it, and the next Default() opens the data folder's store again.
  static void SetDefault(std::unique_ptr<KeyValueStore> store);
  static void ResetDefault() { SetDefault(nullptr); }

 private:
  enum class Open { Ok, NotADatabase, Failed };
  Open OpenFile(std::string& error);
  // The file's entries for a store that cannot write it: the file opened
  // read-only, or else a copy made in a scratch folder (named in `scratch`
  // for the caller to remove). Null with the reason when it cannot be read.
  sqlite3* OpenForReading(std::string& error, std::string& scratch);
  std::string ReadOnlyNotice(const std::string& why) const;
  // Switches to an in-memory store, starting with a copy of `copyFrom` if given.
  bool OpenMemory(sqlite3* copyFrom = nullptr);
  bool Prepare(std::string& error);
  void Close();
  // Checks the kv table of `db` (the file's, or a copy in memory) and
  // rebuilds one of another shape. SQLITE_OK, SQLITE_NOTADB when the table
  // cannot be ours, or the error of the rebuild; `error` says why.
  int KeepTableSound(sqlite3* db, std::string& error);
  // Moves the file aside; the name it now has, or "" with the reason.
  std::string SetAside(std::string& error);
  // Runs the lookup of `key` and hands its row, if any, to `onRow`.
  void Lookup(const std::string& key, const std::function<void(sqlite3_stmt*)>& onRow);
  // Write failed on the file: carry on in memory with what the file held.
  bool FallBackToMemory(const std::string& why);
  bool Write(const std::string& key, int* intValue, const std::string* textValue);
  // One attempt of the outermost Transact; `why` says what failed, and
  // `storeFault` whether SQLite itself failed (not a lock, not the caller).
  bool RunTransaction(const std::function<void()>& writes, std::string& why, bool& storeFault);

  std::string path_;
  bool inMemory_ = false;
  bool readOnly_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  // Open Transact calls; whether something inside the current one failed,
  // and whether that was the store's own fault (a lock is not).
  int transactionDepth_ = 0;
  bool transactionFailed_ = false;
  bool transactionStoreFault_ = false;
  std::string transactionError_;
};

}  // namespace engine
