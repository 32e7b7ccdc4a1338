/*
 * Looks at save files from outside the game's store code: SQLite opens them directly to list
 * entries, run statements or check the file's structure. Each function opens and closes its own
 * connection, so nothing is held between calls. Failures come back in the result and not as
 * exceptions: as text from RunSql and IntegrityCheck, as an empty map from ReadEntries.
 */
#include "support/StoreFile.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/core/Paths.h"
#include "frame/Util.h"

namespace bm::test {

StoreEntries ReadEntries(const std::string& path) {
  StoreEntries out;
  sqlite3* db = nullptr;
  // Read-only, so looking at a missing file does not create it. A missing file, a missing `kv`
  // table and an empty one all give an empty map.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    // As a blob the value comes with its byte count, so one with a zero byte inside is not cut
    // short there.
    if (sqlite3_prepare_v2(db, "SELECT key, CAST(value AS BLOB) FROM kv", -1, &stmt, nullptr) == SQLITE_OK)
      while (sqlite3_step(stmt) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
            std::string(static_cast<const char*>(sqlite3_column_blob(stmt, 1)),
                        static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

std::string RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result;
  // Unlike the other two opens, this one creates a missing file. Rows a statement yields are
  // dropped, and an empty result means success.
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    result = std::string("cannot open: ") + sqlite3_errmsg(db);
  } else {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) result = msg ? msg : "failed";
    // SQLite allocated the message, so it must be freed by SQLite, after the copy into `result`.
    sqlite3_free(msg);
  }
  sqlite3_close(db);
  return result;
}

std::string SqlText(const std::string& text) {
  std::string out = "'";
  // A quote inside a literal is doubled: it's becomes 'it''s'.
  for (char ch : text) out += ch == '\'' ? std::string("''") : std::string(1, ch);
  return out + "'";
}

std::map<std::string, std::string> FolderDigests(const std::string& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  // With `ec` a missing folder gives an empty map. Subfolders are not entered, so changes inside
  // them do not show.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::string bytes;
    if (e.is_regular_file() && engine::Paths::ReadFile(e.path().string(), bytes))
      out[e.path().filename().string()] = std::to_string(bytes.size()) + " bytes, md5 " + Util::MD5(bytes);
  }
  return out;
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result;
  // Without the create flag a missing file is an error here, not a new empty database that would
  // pass the check.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    result = std::string("cannot open: ") + sqlite3_errmsg(db);
  } else {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
      result = std::string("cannot check: ") + sqlite3_errmsg(db);
    // One row "ok", or one row per problem found.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      if (!result.empty()) result += "; ";
      result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  // A failed open can still hand back a connection, which holds the error text, so it is closed on
  // both paths and only after the text is copied.
  sqlite3_close(db);
  return result;
}

}  // namespace bm::test
