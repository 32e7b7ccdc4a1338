#include "data/Storage.h"

#include <charconv>
#include <stdexcept>
#include <vector>

#include "core/GameData.h"
#include "data/GameConfig.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "frame/Util.h"

namespace bm {
namespace {
// The first tutorial step (GuideStep GuideMerge2).
constexpr int kFirstGuideStep = 0;

// The glue goes in only once out has text, so {"a", "b"} with "; " gives "a; b".
std::string Join(const std::vector<std::string>& names, const char* glue = ", ") {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : glue) + n;
  return out;
}

// The first few replacements, so a record with thousands of bad entries
// still gives one readable line.
std::string Summary(const std::vector<std::string>& mended) {
  constexpr size_t kShown = 4;
  if (mended.size() <= kShown) return Join(mended, "; ");
  std::vector<std::string> shown(mended.begin(), mended.begin() + kShown);
  // With six entries the first four are listed, followed by "and 2 more".
  return Join(shown, "; ") + "; and " + std::to_string(mended.size() - kShown) + " more";
}
}  // namespace

engine::KeyValueStore& Storage::Store() { return engine::KeyValueStore::Default(); }

void Storage::Init(const ResolveFunc& resolve, const RejectFunc& reject) {
  storeKey = GameData::tavroUserId;
  // The records in memory are replaced by the saved ones, which hold no unsaved coin.
  GameData::boardGoldUnsaved = 0;
  // Where the load was when it failed, logged in place of a stack trace.
  std::string stage = "LoadPlayer";
  auto fail = [&](const std::exception& e) {
    engine::Log::Error(std::string("[Storage Init] ") + e.what());
    engine::Log::Error("[Storage Init] at Storage.Init > " + stage);
    if (reject) reject(e);
  };
  try {
    LoadPlayer();
    stage = "LoadRoundData";
    LoadRoundData();
    stage = "LoadChallengeData";
    LoadChallengeData();
    stage = "LoadGuideData";
    LoadGuideData();
    stage = "resolve";
    engine::Log::Info("本地数据加载完毕");
    if (resolve) resolve();
  } catch (const std::exception& e) {
    fail(e);
  } catch (...) {
    fail(std::runtime_error("unknown failure"));
  }
}

// Returns the key the copy was stored under, or "" when the store refused the write; callers word
// their log message by that.
std::string Storage::BackUp(const std::string& key, const std::string& text) {
  std::string backup = key + ".corrupt" + Util::GetTodayTimeStamp();
  // A second bad text on the same day must not replace the first one.
  const std::string base = backup;
  // The first copy of a day has no suffix, the next ones end in "-2", "-3" and so on.
  for (int n = 2; Store().HasKey(backup); ++n) backup = base + "-" + std::to_string(n);
  return Store().SetString(backup, text) ? backup : "";
}

void Storage::KeepAside(const std::string& key, const std::string& text, const std::string& why,
                        const std::string& outcome) {
  // An empty backup would only hide that nothing was there to keep.
  const std::string backup = text.empty() ? "" : BackUp(key, text);
  engine::Log::Error("[Storage] the saved \"" + key + "\" cannot be read (" + why + "); " +
                     (text.empty()      ? std::string("there is no text to keep aside")
                      : !backup.empty() ? "its text is kept under \"" + backup + "\""
                                        : std::string("its text could not be kept aside")) +
                     "; " + outcome);
}

bool Storage::RecordText(const std::string& key, std::string& text, const std::string& outcome) {
  using Kind = engine::KeyValueStore::Kind;
  engine::KeyValueStore::Entry entry = Store().GetEntry(key);
  text = std::move(entry.bytes);
  if (entry.kind == Kind::Missing || entry.kind == Kind::Text) return true;
  const std::string holds =
      std::string("it holds ") + engine::KeyValueStore::KindName(entry.kind) + ", not a text";
  if (entry.kind == Kind::Blob) {
    // The bytes are what a text would hold; stored back as a text, the next
    // start reads them as any other.
    engine::Log::Warning("[Storage] the saved \"" + key + "\" is stored as a blob, not a text; its " +
                         std::to_string(text.size()) + " bytes are read as the text");
    Store().SetString(key, text);
    return true;
  }
  KeepAside(key, text, holds, outcome);
  return false;
}

void Storage::ReportMended(const std::string& key, const std::string& text,
                           const std::vector<std::string>& mended) {
  const std::string backup = BackUp(key, text);
  engine::Log::Warning("[Storage] the saved \"" + key +
                       "\" holds values that cannot stand: " + Summary(mended) + "; " +
                       (!backup.empty() ? "the original text is kept under \"" + backup + "\""
                                        : "the original text could not be kept aside") +
                       " and the record is saved with these values");
}

// GetString gives "" both for a missing key and for a stored empty text; HasKey tells them apart.
// A missing key is a normal first start and returns false without a log line. An empty text has
// nothing worth backing up.
bool Storage::EmptyWhereSaved(const std::string& key, const std::string& text, const std::string& outcome) {
  if (!text.empty() || !Store().HasKey(key)) return false;
  engine::Log::Error("[Storage] the saved \"" + key + "\" is empty; " + outcome);
  return true;
}

void Storage::LoadPlayer() {
  const std::string key = storeKey + "playerData";
  std::string text;
  if (!RecordText(key, text, "a fresh record takes its place") ||
      EmptyWhereSaved(key, text, "a fresh record takes its place")) {
    GameData::loadPlayerData("");
    SavePlayerData();
    return;
  }
  std::string why;
  std::vector<std::string> mended;
  try {
    GameData::loadPlayerData(text, &mended);
    if (mended.empty()) return;
    ReportMended(key, text, mended);
    SavePlayerData();
    return;
  } catch (const std::runtime_error& e) {
    why = e.what();
  }
  // Whatever still reads (gold, props, scores, ...) stays the player's.
  _playData salvaged;
  std::vector<std::string> dropped;
  mended.clear();
  if (_playData::Salvage(text, GameConfig::achieveCfg, salvaged, dropped, &mended)) {
    KeepAside(key, text, why,
              "the record goes on without " + Join(dropped) +
                  (mended.empty() ? "" : "; values that cannot stand are replaced: " + Summary(mended)));
    GameData::loadPlayerData(salvaged.ToJsonText());
  } else {
    KeepAside(key, text, why, "a fresh record takes its place");
    GameData::loadPlayerData("");
  }
  // Saved at once, so the next start does not meet the bad text again.
  SavePlayerData();
}

void Storage::LoadRoundData() {
  const std::string key = storeKey + "roundData";
  std::string text;
  bool loaded = RecordText(key, text, "no round is loaded");
  if (loaded) {
    try {
      // No round is deleted, never saved as "": an empty text is damage.
      if (text.empty() && Store().HasKey(key)) throw std::runtime_error("the text is empty");
      GameData::loadRoundData(text, Store().GetInt(storeKey + "blockId", 0));
    } catch (const std::exception& e) {
      KeepAside(key, text, e.what(), "no round is loaded");
      loaded = false;
    }
  }
  if (!loaded) {
    DeleteRoundData();
    GameData::blockId = 0;
  }
  engine::Log::Info("blockID:" + std::to_string(GameData::blockId));
}

void Storage::LoadChallengeData() {
  const std::string key = "challenge" + storeKey;
  std::string text;
  if (!RecordText(key, text, "a fresh challenge record takes its place") ||
      EmptyWhereSaved(key, text, "a fresh challenge record takes its place")) {
    GameData::initChallengeData();
    return;
  }
  std::vector<std::string> mended;
  try {
    GameData::loadChallengeData(text, &mended);
    if (!mended.empty()) {
      ReportMended(key, text, mended);
      SaveChallengeData();
    }
  } catch (const std::runtime_error& e) {
    KeepAside(key, text, e.what(), "a fresh challenge record takes its place");
    GameData::initChallengeData();
  }
}

void Storage::LoadGuideData() {
  GameData::isGuide = IsGuide();
  // guideStep is set only when the tutorial is still due; otherwise it keeps its value.
  if (GameData::isGuide) GameData::guideStep = kFirstGuideStep;
}

void Storage::SavePlayerData() {
  if (!GameData::playDataLoaded) {
    // Written now, this stand-in would replace the player's gold, bests and props for good.
    if (!refusedUnloadedSave_)
      engine::Log::Error("[Storage] the player record was never loaded; it is not saved over \"" + storeKey +
                         "playerData\"");
    refusedUnloadedSave_ = true;
    return;
  }
  // Coins whose blocks the saved round still holds are saved with that round, not before.
  std::string text;
  if (GameData::boardGoldUnsaved > 0) {
    _playData saved = GameData::playData;
    saved.SetGold(saved.Gold() - GameData::boardGoldUnsaved);
    text = saved.ToJsonText();
  } else {
    text = GameData::playData.ToJsonText();
  }
  // One transaction: today's best and rounds load from their day keys, so a record
  // kept without them would lose today's best at the next start.
  Store().Transact([&] {
    Store().SetString(storeKey + "playerData", text);
    SetTodayBest(GameData::playData.todayBestScore);
    // Kept beside today's best so that the count of today's rounds survives a restart.
    Store().SetInt("todayPlayTime_" + storeKey + DayStamp(), GameData::playData.todayPlayTime);
  });
}

void Storage::SaveChallengeData() {
  Store().SetString("challenge" + storeKey, GameData::challengeData.ToJsonText());
}

void Storage::SaveRoundData() {
  // The tutorial round is never saved: leaving it starts the tutorial again.
  if (GameData::isGuide) return;
  // Mid-move the blocks falling into a merge are off the grid and a further
  // 20 may still be due: the end of the move saves the board it settles on.
  if (GameData::operateState == OperateState::Operate) return;
  const std::string text = GameData::roundData ? GameData::roundData->ToJsonText() : "";
  // One transaction: a round saved without its counter would hand out its
  // ids again after a restart.
  TransactRound([&] {
    if (GameData::roundData)
      Store().SetString(storeKey + "roundData", text);
    else
      Store().DeleteKey(storeKey + "roundData");
    Store().SetInt(storeKey + "blockId", GameData::blockId);
  });
}

// Lets a caller group several writes so that they are kept or lost together; returns the result of
// the transaction.
bool Storage::SaveTogether(const std::function<void()>& writes) { return Store().Transact(writes); }

void Storage::DeleteRoundData() {
  engine::Log::Info("deleteRoundDat");
  // With the round gone, the coins its blocks paid are the player's for good.
  TransactRound([&] {
    Store().DeleteKey(storeKey + "roundData");
    Store().DeleteKey(storeKey + "blockId");
  });
}

void Storage::TransactRound(const std::function<void()>& roundWrites) {
  const int held = GameData::boardGoldUnsaved;
  const bool stored = Store().Transact([&] {
    roundWrites();
    if (held <= 0) return;
    GameData::boardGoldUnsaved = 0;
    SavePlayerData();
  });
  // Nothing was stored: the coins still wait for the round.
  if (!stored) GameData::boardGoldUnsaved = held;
}

void Storage::SetLocalVersion(const std::string& version) {
  Store().SetString("version_" + storeKey, version);
}

// A store without a recorded version reads as "0".
std::string Storage::GetLocalVersion() { return Store().GetString("version_" + storeKey, "0"); }

void Storage::SetTodayBest(int score) { Store().SetInt("todayBest_" + storeKey + DayStamp(), score); }

int Storage::GetTodayBest() {
  const int stored = Store().GetInt("todayBest_" + storeKey + DayStamp(), 0);
  if (stored == 0 && GameData::playData.bestScore > 200) return 200;
  return stored;
}

void Storage::SetTodayDraw() { Store().SetInt("todayDraw_" + storeKey + "_" + DayStamp(), 1); }

bool Storage::IsGetTodayFreeDraw() {
  return Store().GetInt("todayDraw_" + storeKey + "_" + DayStamp(), 0) != 0;
}

int Storage::GetTodayPlayTime() { return Store().GetInt("todayPlayTime_" + storeKey + DayStamp(), 0); }

int Storage::GetTodayVedioGoldTime() { return Store().GetInt("todayVideoGold_" + storeKey + DayStamp(), 0); }

void Storage::GainVideoGold() {
  const std::string key = "todayVideoGold_" + storeKey + DayStamp();
  Store().SetInt(key, Store().GetInt(key, 0) + 1);
}

bool Storage::IsFreeRelive() { return Store().GetInt("freeRelive" + DayStamp() + storeKey, 0) == 0; }

void Storage::SetFreeRelive() { Store().SetInt("freeRelive" + DayStamp() + storeKey, 1); }

std::string Storage::DayStamp() { return std::to_string(GameData::CountedDay()); }

// Reads a day number stored as decimal text. A missing key takes the default "0", so it gives the
// same result as a day that was never recorded.
int64_t Storage::GetDayValue(const std::string& key) {
  const std::string text = Store().GetString(key, "0");
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end check is what refuses
  // "19000x". Empty text and numbers too large for int64_t set ec.
  if (ec != std::errc() || end != text.data() + text.size()) {
    engine::Log::Error("[Storage] \"" + key + "\" holds \"" + text +
                       "\", which is not a day; it counts as never");
    return 0;
  }
  return value;
}

int64_t Storage::GetTaskInitTime() { return GetDayValue("TaskStamp" + storeKey); }

// Written as plain decimal text because GetDayValue accepts nothing else.
void Storage::SetTaskTimeStamp() { Store().SetString("TaskStamp" + storeKey, std::to_string(Util::Today())); }

int64_t Storage::GetTodayLoginTime() { return GetDayValue("TodaySign" + storeKey); }

void Storage::SetTodayLoginTime() {
  Store().SetString("TodaySign" + storeKey, std::to_string(Util::Today()));
}

// True while the tutorial is still to be done, the opposite sense of IsGuideStar and IsGuideCut,
// which turn true once their mark is set.
bool Storage::IsGuide() { return Store().GetInt("guide_" + storeKey, 0) == 0; }

void Storage::SetGuided() { Store().SetInt("guide_" + storeKey, 1); }

bool Storage::IsGuideStar() { return Store().GetInt("guideStar" + storeKey, 0) == 1; }

void Storage::SetStarGuide() { Store().SetInt("guideStar" + storeKey, 1); }

bool Storage::IsGuideCut() { return Store().GetInt("cutGuide" + storeKey, 0) == 1; }

void Storage::SetCutGuide() { Store().SetInt("cutGuide" + storeKey, 1); }

void Storage::SetFirstHappyDraw() { Store().SetInt("firstFreeHappyDraw" + storeKey, 1); }

void Storage::SetFirstMake20() { Store().SetInt("firstMake20" + storeKey, 1); }

// Asking also sets the mark, so only the first call returns true. Call it when the event happens
// and keep the result; a second call to check again returns false.
bool Storage::IsFirstMake10() {
  const std::string key = "firstMake10" + storeKey;
  const bool first = Store().GetInt(key, 0) == 0;
  Store().SetInt(key, 1);
  return first;
}

void Storage::SetVoteShow() { Store().SetInt("voteShow" + storeKey, 1); }

bool Storage::IsVoteShow() { return Store().GetInt("voteShow" + storeKey, 0) == 1; }

}  // namespace bm
