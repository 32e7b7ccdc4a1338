#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/LoadCallbacks.h"
#include "frame/Singleton.h"

namespace engine {
class KeyValueStore;
}

namespace bm {

// The only code that touches the key-value store. It saves and loads the
// player record, the unfinished round and the challenge record, and keeps
// one-time flags, per-day flags and counters (their key holds the day stamp,
// so they reset by themselves at local midnight, but never for a day before
// the latest one seen) and two day values.
//
// Every key joins a fixed text with the store key, the platform user id, so
// the player before login and every user each have their own entries. Day
// keys take the day stamp at the moment of each call.
class Storage : public Singleton<Storage> {
 public:
  // "" until the first Init, then GameData::tavroUserId as it was when Init last ran.
  std::string storeKey;

  // Takes the store key and loads the player record, the round with its
  // block-id counter ("blockID:" logged), the challenge record and the
  // tutorial state, then logs "本地数据加载完毕" and calls resolve. A failure
  // is logged as errors (message, then where it happened), the later steps
  // are skipped and reject gets it. Unreadable saved records are not
  // failures: they are kept aside and replaced (see LoadPlayer and friends).
  void Init(const ResolveFunc& resolve = nullptr, const RejectFunc& reject = nullptr);

  // The steps of Init. A saved text that cannot be read is copied to the
  // backup key (its key + ".corrupt" + the day stamp), logged as an error and
  // replaced: the player by what could be read of it, else a fresh record,
  // saved at once; the round (also an empty text, or one that fails the
  // whole-round check of GameData::loadRoundData) by no round; the challenge
  // by a fresh record. An empty player or challenge text is logged and
  // replaced the same way; nothing empty is ever kept aside. A value of
  // another SQLite type (another program may write one) is no text: a blob's
  // bytes are read as the text (and stored back as one); an integer or a real
  // number is kept aside as its text form and NULL is only logged, then each is
  // replaced as above. A record that reads but holds values that cannot
  // stand (a number past its range, a negative count, an unknown kind)
  // keeps its original text under the backup key, logs one warning naming
  // each replacement and is saved with the nearest sound values; the rest of
  // the record stays as saved.
  void LoadPlayer();
  void LoadRoundData();
  void LoadChallengeData();
  // isGuide from the tutorial flag; the tutorial starts at its first step.
  void LoadGuideData();

  // Records: K + "playerData" (then today's best and rounds), "challenge" + K,
  // K + "roundData" with K + "blockId". A player record that was never
  // loaded (GameData::playDataLoaded) is not saved: one error, nothing written.
  // The player record goes in one transaction with today's best and rounds. Gold the
  // board paid since the round was last saved is left out: it goes with the round.
  void SavePlayerData();
  void SaveChallengeData();
  // Saves the live round and the block-id counter in one transaction, with the gold its
  // blocks paid since the last save; nothing during the tutorial, nor while a move is
  // under way (OperateState Operate).
  void SaveRoundData();
  // Runs `writes` (saves of this class only, safe to run twice) as one transaction, so a
  // killed process keeps all of them or none; false when nothing of it was stored.
  bool SaveTogether(const std::function<void()>& writes);
  // Forgets the saved round and its block-id counter, saving the gold its blocks paid in
  // the same transaction; logs "deleteRoundDat".
  void DeleteRoundData();
  // The configuration version, "version_" + K; "0" when none was recorded.
  void SetLocalVersion(const std::string& version);
  std::string GetLocalVersion();

  // Today's best score. Nothing (or 0) stored today gives 200 once the best
  // score ever is above 200.
  void SetTodayBest(int score);
  int GetTodayBest();
  // Today's free spin of the wheel.
  void SetTodayDraw();
  bool IsGetTodayFreeDraw();
  // Rounds started today.
  int GetTodayPlayTime();
  // Video gold taken today.
  int GetTodayVedioGoldTime();
  void GainVideoGold();
  // True while today's free relive has not been used.
  bool IsFreeRelive();
  void SetFreeRelive();

  // Day values (Util::Today): when the tasks were dealt, and the last day the
  // game was entered. 0 when none is stored; unreadable text is logged and gives 0.
  int64_t GetTaskInitTime();
  void SetTaskTimeStamp();
  int64_t GetTodayLoginTime();
  void SetTodayLoginTime();

  // One-time flags.
  bool IsGuide();  // the tutorial is still to be played
  void SetGuided();
  bool IsGuideStar();  // the star tutorial has been seen
  void SetStarGuide();
  bool IsGuideCut();  // the scissors tutorial has been seen
  void SetCutGuide();
  void SetFirstHappyDraw();
  void SetFirstMake20();
  // True on the first call ever (per store key), false on every later one.
  bool IsFirstMake10();
  void SetVoteShow();
  // Whether the rating window was ever offered.
  bool IsVoteShow();

 private:
  // The refusal to save a player record that was never loaded is logged once.
  bool refusedUnloadedSave_ = false;
  static engine::KeyValueStore& Store();
  // The saved text of a record (see LoadPlayer); false, with the value kept
  // aside and `outcome` logged, when the key holds no text at all.
  bool RecordText(const std::string& key, std::string& text, const std::string& outcome);
  // Copies an unreadable saved text (unless empty) to its backup key and logs
  // why and what takes its place.
  void KeepAside(const std::string& key, const std::string& text, const std::string& why,
                 const std::string& outcome);
  // Copies a saved text to a backup key not yet used; the key, or "" when the
  // store would not take it.
  std::string BackUp(const std::string& key, const std::string& text);
  // Keeps the original text of a record whose values were mended and says
  // what was replaced.
  void ReportMended(const std::string& key, const std::string& text, const std::vector<std::string>& mended);
  // True (with an error logged) when the key holds an empty text.
  bool EmptyWhereSaved(const std::string& key, const std::string& text, const std::string& outcome);
  int64_t GetDayValue(const std::string& key);
  // The day stamp of the per-day flags and counters: today, or the latest day
  // seen while the clock stands behind it, so setting it back renews none of them.
  static std::string DayStamp();
  // Runs `roundWrites` (the saved round) in one transaction with the player record when
  // the board has paid coins since the round was last saved (GameData::boardGoldUnsaved).
  void TransactRound(const std::function<void()>& roundWrites);
};

}  // namespace bm
