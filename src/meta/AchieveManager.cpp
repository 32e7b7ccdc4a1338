/*
 * Works directly on the achievement list inside the player record, so a change made here is what
 * the next save writes. Progress reports and claims look up their entry by kind, change it, save
 * the record and raise the red-tip event. Finished decides what can be claimed, while Share gives
 * the ratio behind both the progress bar and the sort order.
 */
#include "meta/AchieveManager.h"

#include <algorithm>
#include <climits>

#include "core/GameData.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "frame/EventManager.h"

namespace bm {
namespace {

std::vector<AchieveData>& Achievements() { return GameData::playData.achieveData; }

bool Finished(const AchieveData& a) { return a.progress >= a.Target(); }

double Share(const AchieveData& a) {
  // A target of zero or less counts as fully done, which also keeps the division below from
  // dividing by zero.
  if (a.Target() <= 0) return 1;
  return static_cast<double>(a.progress) / a.Target();
}

}  // namespace

void AchieveManager::UpdateAchieveProgress(AchieveType type, int num) {
  if (AchieveData* a = GetAchieveData(type)) {
    switch (type) {
      case AchieveType::GoldCost:
        // Added in long long and capped at INT_MAX, since a plain int sum could overflow. Zero or
        // negative amounts change nothing.
        if (num > 0)
          a->progress =
              static_cast<int>(std::min<long long>(static_cast<long long>(a->progress) + num, INT_MAX));
        break;
      case AchieveType::Score5000:
        // Overwritten, not added to: the best score is already the total.
        a->progress = GameData::playData.bestScore;
        break;
      default:
        if (a->progress < INT_MAX) ++a->progress;
        break;
    }
  }
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
  Storage::instance().SavePlayerData();
}

AchieveData* AchieveManager::GetAchieveData(AchieveType type) {
  auto& list = Achievements();
  auto it = std::find_if(list.begin(), list.end(), [type](const AchieveData& a) { return a.type == type; });
  // The pointer leads into the vector itself. After Sort or a change in the list's size it may
  // point at another achievement or at nothing valid, so look it up again.
  return it == list.end() ? nullptr : &*it;
}

bool AchieveManager::IsAchieveFinish(AchieveType type) {
  const AchieveData* a = GetAchieveData(type);
  return a && Finished(*a);
}

bool AchieveManager::GetAchieveReward(AchieveType type) {
  AchieveData* a = GetAchieveData(type);
  if (!a || a->isReward || !Finished(*a)) return false;
  a->isReward = true;
  a->Finish();
  Storage::instance().SavePlayerData();
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
  return true;
}

float AchieveManager::GetAchieveProgress(AchieveType type) {
  const AchieveData* a = GetAchieveData(type);
  if (!a) return 0;
  // Progress may run past the target: 12 of 10 is a share of 1.2 and is returned as 1.
  return static_cast<float>(std::clamp(Share(*a), 0.0, 1.0));
}

std::string AchieveManager::GetAchieveContext(AchieveType type) {
  const char* line = nullptr;
  switch (type) {
    case AchieveType::Score5000:
      line = "最高分达到{0}分";
      break;
    case AchieveType::WatchVideo:
      line = "观看{0}次视频";
      break;
    case AchieveType::Merge20:
      line = "累计合成{0}数字20";
      break;
    case AchieveType::Combo5:
      line = "累计完成{0}次5连击";
      break;
    case AchieveType::GoldCost:
      line = "累计消耗{0}金币";
      break;
  }
  if (!line) return "";
  const AchieveData* a = GetAchieveData(type);
  return GameConfig::ShowCount(line, a ? a->Target() : 0);
}

int AchieveManager::GetRed() const {
  const auto& list = Achievements();
  return static_cast<int>(std::count_if(list.begin(), list.end(),
                                        [](const AchieveData& a) { return !a.isReward && Finished(a); }));
}

void AchieveManager::Sort() {
  auto& list = Achievements();
  // Reorders the stored list itself. Shares are not capped here, so 15 of 10 comes before 10 of
  // 10, and equal shares keep their order.
  std::stable_sort(list.begin(), list.end(),
                   [](const AchieveData& a, const AchieveData& b) { return Share(a) > Share(b); });
}

}  // namespace bm
