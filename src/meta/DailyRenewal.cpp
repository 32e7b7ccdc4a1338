#include "meta/DailyRenewal.h"

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "frame/EventManager.h"
#include "frame/Util.h"
#include "meta/ChallengeManager.h"
#include "meta/DrawManager.h"
#include "meta/SignManager.h"
#include "meta/TaskManager.h"

namespace bm::DailyRenewal {

bool Run() {
  // A clock set back renews none of them: each day is counted once.
  if (!GameData::SeeToday()) return false;
  DrawManager::instance().Init();
  SignManager::instance().Init();
  LogicMgr::instance().Login();
  ChallengeManager::instance().InitTodayChallenge();
  TaskManager::instance().InitTask();
  return true;
}

bool IfDayTurned() {
  // Before a record is loaded there is no day of anyone's to renew.
  if (!GameData::playDataLoaded || Util::Today() <= GameData::playData.latestDayTime) return false;
  if (!Run()) return false;
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
  return true;
}

void DayWatch::Seen() {
  tick_ = 0;
  day_ = GameData::playData.latestDayTime;
}

bool DayWatch::Step(float dt) {
  tick_ += dt;
  if (tick_ < 1) return false;
  tick_ = 0;
  IfDayTurned();
  if (GameData::playData.latestDayTime == day_) return false;
  day_ = GameData::playData.latestDayTime;
  return true;
}

}  // namespace bm::DailyRenewal
