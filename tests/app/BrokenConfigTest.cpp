// A configuration or language table that does not load never costs the
// player their saves: the real program stops before it reads or writes them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Paths.h"
#include "support/StoreFile.h"
#include "support/ChildProcess.h"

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
  const std::string cmd = prefix + "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy BM_ASSETS_DIR='" + assets +
                          "' " + std::string(BM_BLOCKMERGE_EXE) + " " + bm::test::TestClockFlag() + " --data-dir '" + data + "' " + args + " 2>&1";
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

  for (const Case& c : cases) {
    const std::string assets = AssetsWith(root + "/assets", std::string("Config/") + c.file, c.text);
    for (const char* args : {"--offscreen --frames 20", "--play Normal_5 --frames 20",
                             "--headless --simulate 20", "--headless --print-board Normal_5"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + args);
      std::string output;
      EXPECT_EQ(RunGame(assets, data, args, output), 1) << output;
      EXPECT_NE(output.find(c.named), std::string::npos) << output;
      EXPECT_EQ(ReadEntries(data + "/store.db"), before);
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

// A start-up step that cannot finish once waited for ever without a word; now
// it says what is missing and the game goes on to its screen.
TEST(BrokenAssets, AMissingOrBrokenFloatViewIsSaidAndStartUpGoesOn) {
  const std::string notJson = "{\"name\": \"Float\", ";
  const std::string notAView = "[1, 2, 3]";
  const struct {
    const char* what;
    const std::string* text;
  } cases[] = {{"missing", nullptr}, {"cut short", &notJson}, {"not a view", &notAView}};
  const std::string root = std::string(BM_BINARY_DIR) + "/test-scratch/broken-float";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string assets = AssetsWith(root + "/assets", "Prefab/View/Float.json", c.text);
    fs::remove_all(root + "/data");
    std::string output;
    EXPECT_EQ(RunGame(assets, root + "/data", "--play Normal_5 --frames 30 --float-msg hello", output), 0) << output;
    EXPECT_NE(output.find("FloatWindow could not be made"), std::string::npos) << output;
    EXPECT_NE(output.find("CreatePanel::>>name-->Game"), std::string::npos) << "the game screen opens\n" << output;
  }
}

// A store the game may read but not write keeps the player's data and says,
// in the log and on screen, that progress is not kept.
TEST(ReadOnlyStore, ThePlayerPlaysOnWithTheirDataAndIsToldProgressIsNotKept) {
  const std::string data = ProfileIn(std::string(BM_BINARY_DIR) + "/test-scratch/read-only-store");
  const Entries before = ReadEntries(data + "/store.db");
  // Root writes anywhere, so as root the game runs as nobody; otherwise the
  // mode bits take write access away.
  std::string prefix;
  if (geteuid() == 0) {
    prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  } else {
    fs::permissions(data + "/store.db", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(data, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  std::string output;
  const int rc = RunGame(engine::Paths::AssetsDir(), data, "--play Normal_5 --frames 30", output, prefix);
  fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(rc, 0) << output;
  EXPECT_NE(output.find("will not be kept"), std::string::npos) << output;
  EXPECT_NE(output.find("float message: 存档无法写入"), std::string::npos) << output;
  EXPECT_EQ(output.find("cannot be read"), std::string::npos) << "nothing is taken for damaged\n" << output;
  EXPECT_EQ(ReadEntries(data + "/store.db"), before);
}

}  // namespace
