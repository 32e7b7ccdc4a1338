#include "app/replay/SaveReport.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/GameData.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/store/KeyValueStore.h"
#include "frame/window/WindowManager.h"

namespace bm {
namespace {

struct Report {
  std::string path;           // the game's store file
  sqlite3* reader = nullptr;  // our own connection, reading what the file holds
  sqlite3_stmt* get = nullptr;
  bool committed = false;            // a commit since the file was last read
  std::string held;                  // the last "holds"
  std::vector<std::string> mayHold;  // printed since then
  bool loaded = false;
  bool roundSeen = false;
};

Report& R() {
  static Report r;
  return r;
}

void Print(const char* what, const std::string& state) {
  const std::string line = std::string("saves: ") + what + " " + state + "\n";
  std::fputs(line.c_str(), stdout);
  // Flushed per line: what a killed process printed must be in the file.
  std::fflush(stdout);
}

std::string Summary(const _playData& p) {
  // Appended piece by piece: g++ 12 warns falsely on a literal joined to a temporary.
  std::string s = "gold ";
  s += std::to_string(p.Gold());
  s += " props";
  for (const _prop& prop : p.prop) {
    s += ' ';
    s += std::to_string(prop.num);
  }
  s += " best ";
  s += std::to_string(p.bestScore);
  return s;
}

// Called inside every commit of the game's store, before it reaches the file. The
// player record a commit can carry is the one in memory: it is saved straight from there.
void BeforeCommit(const std::string& path) {
  const std::string wanted = "/store.db";
  if (path.size() < wanted.size() || path.compare(path.size() - wanted.size(), wanted.size(), wanted) != 0)
    return;
  Report& r = R();
  r.path = path;
  r.committed = true;
  if (!GameData::playDataLoaded) return;  // nothing saves an unloaded record
  const std::string s = Summary(GameData::playData);
  if (s != r.held && std::find(r.mayHold.begin(), r.mayHold.end(), s) == r.mayHold.end()) {
    r.mayHold.push_back(s);
    Print("may hold", s);
  }
}

// The player record in the file now; "" when there is none or it cannot be read.
std::string ReadHeld() {
  Report& r = R();
  if (!r.reader) {
    const int rc = sqlite3_open_v2(r.path.c_str(), &r.reader, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK || sqlite3_prepare_v2(r.reader, "SELECT value FROM kv WHERE key = ?1", -1, &r.get,
                                              nullptr) != SQLITE_OK) {
      sqlite3_close(r.reader);
      r.reader = nullptr;
      return "";
    }
  }
  const std::string key = Storage::instance().storeKey + "playerData";
  sqlite3_bind_text(r.get, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::string text;
  if (sqlite3_step(r.get) == SQLITE_ROW)
    if (const unsigned char* v = sqlite3_column_text(r.get, 0)) text = reinterpret_cast<const char*>(v);
  sqlite3_reset(r.get);
  return SaveReport::Describe(text);
}

std::string OneLine(std::string picture) {
  if (!picture.empty() && picture.back() == '\n') picture.pop_back();
  std::replace(picture.begin(), picture.end(), '\n', '/');
  return picture;
}

}  // namespace

std::string SaveReport::Describe(const std::string& playerText) {
  _playData p;
  std::string error;
  if (playerText.empty() || !_playData::FromJsonText(playerText, GameConfig::achieveCfg, p, error)) return "";
  return Summary(p);
}

bool SaveReport::InstallIfAsked() {
  const char* asked = std::getenv("BM_REPORT_SAVES");
  if (!asked || std::string(asked) != "1") return false;
  // Through the store's own commit hook, which a connection has only one of: the
  // browser's page keeps its files from there too. The game's store is picked by its
  // file name.
  engine::KeyValueStore::onCommit = [before = engine::KeyValueStore::onCommit](const std::string& path) {
    BeforeCommit(path);
    if (before) before(path);
  };
  return true;
}

void SaveReport::AfterFrame() {
  Report& r = R();
  if (r.committed && !r.path.empty()) {
    r.committed = false;
    const std::string s = ReadHeld();
    if (!s.empty() && (s != r.held || !r.mayHold.empty())) {
      r.held = s;
      r.mayHold.clear();
      Print("holds", s);
    }
  }
  if (!r.loaded && GameData::playDataLoaded) {
    r.loaded = true;
    Print("loaded", Summary(GameData::playData));
  }
  if (!r.roundSeen && GameData::roundData && WindowManager::instance().isShow(WindowType::GameWindow)) {
    r.roundSeen = true;
    std::string round = "tutorial";
    if (!GameData::isGuide) {
      round = "score ";
      round += std::to_string(GameData::roundData->score);
      round += " board ";
      round += OneLine(GameData::BlockDataPicture());
    }
    Print("round", round);
  }
}

}  // namespace bm
