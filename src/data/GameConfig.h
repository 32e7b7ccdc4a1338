#pragma once
#include <array>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/LoadCallbacks.h"
#include "engine/core/Math.h"

namespace bm {

// A configuration or language text that cannot be used; the message names the
// member that was refused.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every tuning value of the game: board geometry fixed here, and the economy,
// line timing, number ranges, links, opening boards and reward tables read once
// at start-up from the built-in "Config/config", plus the language table.
class GameConfig {
 public:
  using Pair = std::array<int, 2>;

  // The configuration version recorded in the store when the configuration loads.
  static constexpr const char* kConfigVersion = "2021.12.14.10.37";

  // Fixed class values.
  static inline int colunm = 6;
  static inline int row = 8;
  static inline int blockSize = 109;
  static inline float startX = -270.5f;
  static inline float startY = -402.5f;
  static inline float Broder_left = -305;
  static inline float Broder_right = 305;
  static inline float Broder_up = 387;
  static inline float Broder_down = -434;
  static inline int maxStarProgress = 6;
  static inline int buy3SpinPrice = 180;
  static inline int timeProWidth = 610;
  static inline int timeProHeight = 18;
  static inline engine::Color score_color_normal{0.015686275f, 0.45882353f, 1, 1};
  static inline engine::Color score_color_pass{1, 0.015686275f, 0.29803923f, 1};
  static inline int relivePrice = 100;

  // Values read from the configuration text; empty until loaded.
  static inline std::vector<int> videoGoldRange;     // "earnCoinByVideo"
  static inline std::vector<int> goldShortageRange;  // "earnGoldByCoinShortage"
  static inline std::vector<int> propPrice;          // by ItemType: Time, Cut, Boom
  static inline std::map<int, int> lineTime;         // phase -> seconds between lines
  static inline std::map<int, Pair> numRange;        // highest number or phase -> [lo, hi]
  static inline nlohmann::ordered_json connect;
  static inline nlohmann::ordered_json initState;
  static inline std::vector<std::vector<Pair>> signReward;
  static inline std::vector<Pair> vipSignReward;
  static inline nlohmann::ordered_json happyDraw;
  static inline nlohmann::ordered_json dailyDraw;
  static inline nlohmann::ordered_json challengeCfg;
  static inline std::map<int, std::vector<int>> taskCfg;     // TaskType -> [target, reward]
  static inline std::map<int, std::vector<int>> achieveCfg;  // AchieveType -> [target, reward]
  static inline std::map<std::string, std::string> languageContext;

  // Loads the language table, then the configuration; calls resolve after a
  // successful load. A failure is logged (message, then where it happened) and
  // handed to reject; whatever was parsed before it stays, resolve is skipped.
  static void Init(const ResolveFunc& resolve, const RejectFunc& reject = nullptr);
  // Builds languageContext from "Config/language(chinese)". Throws ConfigError.
  static void LoadLanguageCfg();
  // Loads the English table (Chinese text -> English) into engine::Texts; a
  // table that does not load is logged and leaves every text Chinese. Runs
  // before any view is built, so ahead of Init.
  static void LoadEnglishTable();
  // Reads the built-in configuration text and passes it on; once that has
  // gone through, keeps a copy as "config.txt" in the data folder and records
  // the configuration version (a text that fails writes nothing).
  static void ReadCfgFromLocal(const std::function<void(const std::string&)>& func);
  // Parses and checks the configuration text member by member, in file-format
  // order. Throws ConfigError naming the first member it refuses; the members
  // before it keep their new values, the rest keep what they had.
  static void LoadGameCfg(const std::string& jsonText);

  // The display text of a language key in the player's language, with "\n"
  // turned into line breaks; "" and a warning when the table lacks the key.
  static std::string GetContext(const std::string& key);
  // A line with a count in {0} (a task's or an achievement's), filled, in the player's
  // language. English says a count of 1 in a form of its own ("Spin the wheel once", not
  // "1 times"), kept in its table under the Chinese text followed by "|1"; Chinese has one form.
  static std::string ShowCount(const std::string& chinese, int count);
  // Seconds between lines at the current round phase.
  static int GetLineTime();
  // [lowest, highest] number of new blocks in the current round.
  static Pair GetNumRange();
  // [seeds max, seeds min, link attempts min, unused] at the current phase.
  static std::array<int, 4> GetLinkCfg();
  // Target of challenge step idx; 0 outside the table.
  static int GetChallengeTarget(int idx);
  // Reward pair of challenge step idx; [0, 0] outside the table.
  static Pair GetChallengeReward(int idx, bool isVip);
  static int GetChallengeMaxStar() { return 20; }

  // Back to the class defaults, nothing loaded (tests).
  static void Reset();
};

}  // namespace bm
