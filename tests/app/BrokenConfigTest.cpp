// A configuration or language table that does not load never costs the
// player their saves: the real program stops before it reads or writes them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Paths.h"
#include "frame/Util.h"
#include "support/ChildProcess.h"
#include "support/StoreFile.h"

namespace fs = std::filesystem;

namespace {

using Entries = bm::test::StoreEntries;
using bm::test::ReadEntries;

// A used profile: gold, bests, props and an achievement level, written the
// way the store writes them.
void WriteProfile(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  nlohmann::ordered_json player = {
      {"gold", 4321},
      {"bestScore", 9050},
      {"prop", {{{"type", 0}, {"num", 3}}, {{"type", 1}, {"num", 2}}, {{"type", 2}, {"num", 5}}}},
      {"isUnlock10", true},
      {"achieveData", {{{"type", 0}, {"target", 5000}, {"progress", 7000}, {"targetIdx", 2}}}}};
  const std::string sql =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
      "INSERT INTO kv VALUES('playerData', '" +
      player.dump() + "'), ('guide_', 1), ('blockId', 12), ('challenge', '{\"progress\":2}');";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// `root`/data, emptied and holding the used profile.
std::string ProfileIn(const std::string& root) {
  const std::string data = root + "/data";
  fs::remove_all(data);
  fs::create_directories(data);
  WriteProfile(data + "/store.db");
  return data;
}

// The files of the data folder by name, size and digest, the lock file left
// out: taking the lock is not touching the saves.
std::map<std::string, std::string> SavedFiles(const std::string& data) {
  auto files = bm::test::FolderDigests(data);
  files.erase("game.lock");
  return files;
}

// An assets folder that is the game's own but for one changed file, given by
// its path below the folder; a null text leaves the file out.
std::string AssetsWith(const std::string& dir, const std::string& file, const std::string* text) {
  fs::remove_all(dir);
  // Real folders along the file's path, links to everything beside it.
  fs::path real = engine::Paths::AssetsDir(), copy = dir;
  fs::create_directories(copy);
  const fs::path rel = file;
  for (auto part = rel.begin(); part != rel.end(); ++part) {
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != *part) fs::create_symlink(e.path(), copy / e.path().filename());
    if (std::next(part) == rel.end()) break;
    real /= *part;
    copy /= *part;
    fs::create_directory(copy);
  }
  if (text) {
    FILE* f = std::fopen((fs::path(dir) / rel).c_str(), "wb");
    std::fwrite(text->data(), 1, text->size(), f);
    std::fclose(f);
  }
  return dir;
}

// Runs the game (after `prefix`, a command it runs under) with its output
// gathered; the exit code, or -1 when it did not exit.
int RunGame(const std::string& assets, const std::string& data, const std::string& args, std::string& output,
            const std::string& prefix = "") {
  const std::string cmd = prefix + "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy BM_ASSETS_DIR='" +
                          assets + "' " + std::string(BM_BLOCKMERGE_EXE) + " " + bm::test::TestClockFlag() +
                          " --data-dir '" + data + "' " + args + " 2>&1";
  output.clear();
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
  const int rc = pclose(pipe);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(BrokenConfig, NoBrokenConfigurationOrLanguageTableTouchesTheSaves) {
  std::string shipped;
  ASSERT_TRUE(engine::Paths::ReadFile(engine::Paths::AssetsDir() + "/Config/config.json", shipped));
  nlohmann::ordered_json missing = nlohmann::ordered_json::parse(shipped);
  missing.erase("Achieve");
  const std::string notJson = shipped.substr(0, shipped.size() / 2);
  const std::string noMember = missing.dump();
  const std::string deep = "{\"relivePrice\":" + std::string(40000, '[') + std::string(40000, ']') + "}";
  const std::string duplicateKey = R"({"Quit_Game": "a", "Quit_Game": "b"})";
  struct Case {
    const char* what;
    const char* file;
    const std::string* text;  // null: the file is missing
    const char* named;        // what the log names
  } cases[] = {
      {"configuration cut short", "config.json", &notJson, "not valid JSON"},
      {"configuration without a member", "config.json", &noMember, "config member \"Achieve\""},
      {"configuration nested too deeply", "config.json", &deep, "levels deep"},
      {"configuration missing", "config.json", nullptr, "Config/config"},
      {"language key twice", "language(chinese).json", &duplicateKey, "\"Quit_Game\""},
      {"language table missing", "language(chinese).json", nullptr, "Config/language(chinese)"},
  };
  const std::string root = std::string(BM_BINARY_DIR) + "/test-scratch/broken-config";
  const std::string data = ProfileIn(root);
  const Entries before = ReadEntries(data + "/store.db");
  ASSERT_EQ(before.size(), 4u);
  const auto files = SavedFiles(data);

  for (const Case& c : cases) {
    const std::string assets = AssetsWith(root + "/assets", std::string("Config/") + c.file, c.text);
    for (const char* args : {"--offscreen --frames 20", "--play Normal_5 --frames 20",
                             "--headless --simulate 20", "--headless --print-board Normal_5"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + args);
      std::string output;
      EXPECT_EQ(RunGame(assets, data, args, output), 1) << output;
      EXPECT_NE(output.find(c.named), std::string::npos) << output;
      EXPECT_EQ(ReadEntries(data + "/store.db"), before);
      EXPECT_EQ(SavedFiles(data), files);
      EXPECT_FALSE(fs::exists(data + "/config.txt"));
    }
  }

  // Mended, the same profile plays on and saves as ever.
  const std::string assets = AssetsWith(root + "/assets", "Config/none", nullptr);
  std::string output;
  ASSERT_EQ(RunGame(assets, data, "--headless --simulate 20", output), 0) << output;
  const Entries after = ReadEntries(data + "/store.db");
  const auto player = nlohmann::json::parse(after.at("playerData"));
  // Gold merged on the board in those moves is credited on top, never taken.
  EXPECT_GE(player["gold"].get<int>(), 4321);
  EXPECT_EQ(player["bestScore"], 9050);
  EXPECT_EQ(player["prop"][2]["num"], 5);
  EXPECT_GE(player["playTime"].get<int>(), 1) << "the round played is counted and saved";
  EXPECT_TRUE(fs::exists(data + "/config.txt"));
}

// A view or picture the game needs later, found broken only when a round
// ends, once left the game on a dead screen at every start: start-up refuses
// it by name, before any save is read or written.
TEST(BrokenAssets, AMissingOrBrokenViewOrPictureStopsTheStartBeforeTheSaves) {
  std::string picture;
  ASSERT_TRUE(engine::Paths::ReadFile(engine::Paths::AssetsDir() + "/Image/block/7.svg", picture));
  const std::string cutPicture = picture.substr(0, picture.size() / 2);
  const std::string empty;
  const std::string cutView = "{\"name\": \"Result\", ";
  const std::string notAView = "[1, 2, 3]";
  const struct {
    const char* what;
    const char* file;
    const std::string* text;  // null: the file is missing
    const char* named;
  } cases[] = {
      {"relive view missing", "Prefab/View/Relive.json", nullptr, "Prefab/View/Relive"},
      {"result view cut short", "Prefab/View/Result.json", &cutView, "Prefab/View/Result"},
      {"float view not a view", "Prefab/View/Float.json", &notAView, "Prefab/View/Float"},
      {"pooled effect cut short", "Prefab/FX/mergeEffect.json", &cutView, "Prefab/FX/mergeEffect"},
      {"picture of zero bytes", "Image/game/bg.svg", &empty, "Image/game/bg.svg"},
      {"picture cut short", "Image/block/7.svg", &cutPicture, "Image/block/7.svg"},
      {"picture a view shows missing", "Image/popup/ringBack.svg", nullptr, "Image/popup/ringBack"},
  };
  const std::string root = std::string(BM_BINARY_DIR) + "/test-scratch/broken-assets";
  const std::string data = ProfileIn(root);
  const auto files = SavedFiles(data);
  for (const auto& c : cases) {
    const std::string assets = AssetsWith(root + "/assets", c.file, c.text);
    for (const char* args : {"--play Normal_5 --frames 20", "--headless --simulate 20"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + args);
      std::string output;
      EXPECT_EQ(RunGame(assets, data, args, output), 1) << output;
      EXPECT_NE(output.find(c.named), std::string::npos) << output;
      EXPECT_EQ(SavedFiles(data), files);
      EXPECT_FALSE(fs::exists(data + "/config.txt"));
    }
  }
}

// The configuration is logged by its size and digest: echoed, a large member
// made a line of megabytes at every start.
TEST(LargeConfig, IsLoggedByItsSizeAndDigestNotItsText) {
  std::string shipped;
  ASSERT_TRUE(engine::Paths::ReadFile(engine::Paths::AssetsDir() + "/Config/config.json", shipped));
  nlohmann::ordered_json config = nlohmann::ordered_json::parse(shipped);
  config["notes"] = std::string(3 << 20, 'n');
  const std::string large = config.dump();
  const std::string root = std::string(BM_BINARY_DIR) + "/test-scratch/large-config";
  const std::string assets = AssetsWith(root + "/assets", "Config/config.json", &large);
  fs::remove_all(root + "/data");
  std::string output;
  ASSERT_EQ(RunGame(assets, root + "/data", "--headless --frames 5", output), 0) << output.substr(0, 2000);
  EXPECT_NE(output.find(std::to_string(large.size()) + " bytes, md5 " + bm::Util::MD5(large)),
            std::string::npos)
      << output.substr(0, 2000);
  size_t longest = 0;
  for (size_t at = 0, end; at < output.size(); at = end + 1) {
    end = std::min(output.find('\n', at), output.size());
    longest = std::max(longest, end - at);
  }
  EXPECT_LT(longest, 1000u);
}

// Takes write access to `data` away from the game: as root (who writes
// anywhere) by giving the command prefix that runs it as nobody, otherwise
// through the mode bits (given back by Writable).
std::string ReadOnlyFor(const std::string& data) {
  if (geteuid() == 0) return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(data + "/store.db", write, fs::perm_options::remove);
  fs::permissions(data, write, fs::perm_options::remove);
  return "";
}

void Writable(const std::string& data) { fs::permissions(data, fs::perms::owner_all, fs::perm_options::add); }

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A store the game may read but not write keeps the player's data and says,
// in the log and on screen, that progress is not kept.
TEST(ReadOnlyStore, ThePlayerPlaysOnWithTheirDataAndIsToldProgressIsNotKept) {
  const std::string data = ProfileIn(std::string(BM_BINARY_DIR) + "/test-scratch/read-only-store");
  const Entries before = ReadEntries(data + "/store.db");
  const std::string prefix = ReadOnlyFor(data);
  std::string output;
  const int rc = RunGame(engine::Paths::AssetsDir(), data, "--play Normal_5 --frames 30", output, prefix);
  Writable(data);
  EXPECT_EQ(rc, 0) << output;
  EXPECT_NE(output.find("will not be kept"), std::string::npos) << output;
  EXPECT_NE(output.find("float message: 存档无法写入"), std::string::npos) << output;
  EXPECT_EQ(output.find("cannot be read"), std::string::npos) << "nothing is taken for damaged\n" << output;
  EXPECT_EQ(ReadEntries(data + "/store.db"), before);
}

// Said once a run, whatever reopens the store: the simulator's reload check
// once read the file's old round back and took it for a save that failed.
TEST(ReadOnlyStore, EveryRunSaysOnceThatProgressIsNotKept) {
  const std::string data = ProfileIn(std::string(BM_BINARY_DIR) + "/test-scratch/read-only-once");
  const auto files = SavedFiles(data);
  const std::string prefix = ReadOnlyFor(data);
  const struct {
    const char* args;
    const char* done;  // what the run prints when it played through
  } runs[] = {
      {"--play Normal_5 --frames 30", "OnInit"},
      {"--headless --simulate 20", "saved round reloads equal"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.args);
    std::string output;
    EXPECT_EQ(RunGame(engine::Paths::AssetsDir(), data, run.args, output, prefix), 0) << output;
    EXPECT_NE(output.find(run.done), std::string::npos) << output;
    EXPECT_EQ(Occurrences(output, "will not be kept"), 1) << output;
  }
  Writable(data);
  EXPECT_EQ(SavedFiles(data), files);
}

}  // namespace
