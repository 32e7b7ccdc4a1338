#pragma once
#include <map>
#include <string>

namespace bm::test {

// A store file read straight through SQLite, as nothing of the game would:
// for a test that checks what a process left on disk.
using StoreEntries = std::map<std::string, std::string>;

// Every entry of the store file at `path`, values as their text (an integer as its digits);
// empty when the file does not open.
StoreEntries ReadEntries(const std::string& path);

// Runs `sql` on the store file at `path` through SQLite, as another program
// would write it; "" when it ran, else SQLite's reason.
std::string RunSql(const std::string& path, const std::string& sql);

// `text` as an SQL string literal.
std::string SqlText(const std::string& text);

// Every file right in `dir` by name, with its size and the MD5 of its bytes:
// equal before and after a run that may not write there.
std::map<std::string, std::string> FolderDigests(const std::string& dir);

// What SQLite's integrity check says of the file ("ok" when it is whole), or why it could not run.
// It opens the file for writing, so a journal left by a killed process is rolled back first.
std::string IntegrityCheck(const std::string& path);

}  // namespace bm::test
