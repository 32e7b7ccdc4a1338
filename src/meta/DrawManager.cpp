/*
 * Grants, sells and spends the spins in the player record, and picks and pays prizes for two
 * wheels set up in the game config. A draw goes through DoDraw, GetDrawIdx, Prize and AddPrize in
 * that order. The pick uses the wheel's "chance" list and Prize its "reward" list, so both must
 * keep the same slot order. Buying and spending save the record before the red tip is told to
 * refresh.
 */
#include "meta/DrawManager.h"

#include <climits>
#include <string>

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "data/ItemType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "frame/EventManager.h"
#include "platform/AdManager.h"

namespace bm {
namespace {

// The sum is made in 64 bits and cut at INT_MAX, so a nearly full counter stays at the top instead
// of overflowing: INT_MAX - 1 plus 2 gives INT_MAX.
void AddCapped(int& value, int amount) {
  value = static_cast<int>(std::min<long long>(static_cast<long long>(value) + amount, INT_MAX));
}

}  // namespace

void DrawManager::Init() {
  Storage& storage = Storage::instance();
  // A player who still has spins gets nothing, and the day is not marked as used. The grant can
  // therefore still come later that day, once the spins are gone and this runs again.
  if (Player().spinNum != 0 || storage.IsGetTodayFreeDraw()) return;
  Player().spinNum = 1;
  Player().vipSpinNum = 3;
  storage.SavePlayerData();
  storage.SetTodayDraw();
}

bool DrawManager::BuySpinByVideo(std::function<void()> action) {
  return AdManager::instance().ShowVideo(kBuySpinPlacement, [action = std::move(action)] {
    AddCapped(Player().spinNum, kSpinsPerVideo);
    Storage::instance().SavePlayerData();
    EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
    // Runs last, so the action already reads the new spin count.
    if (action) action();
  });
}

bool DrawManager::DoDraw() {
  if (Player().spinNum <= 0) return false;
  Player().spinNum -= 1;
  Storage::instance().SavePlayerData();
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
  return true;
}

int DrawManager::GetDrawIdx() const { return WeightedPick(Weights(GameConfig::dailyDraw)); }

int DrawManager::GetHappyDrawIndex() const { return WeightedPick(Weights(GameConfig::happyDraw)); }

bool DrawManager::isRedTip() const { return Player().spinNum > 0; }

GameConfig::Pair DrawManager::Prize(const nlohmann::ordered_json& wheel, int i) {
  if (!wheel.is_object() || !wheel.contains("reward")) return {-1, 0};
  const auto& list = wheel["reward"];
  if (!list.is_array() || i < 0 || i >= static_cast<int>(list.size())) return {-1, 0};
  const auto& p = list[static_cast<size_t>(i)];
  if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer())
    return {-1, 0};
  return {p[0].get<int>(), p[1].get<int>()};
}

void DrawManager::AddPrize(const GameConfig::Pair& prize) {
  const int amount = std::max(0, prize[1]);
  switch (static_cast<ItemType>(prize[0])) {
    case ItemType::Time:
    case ItemType::Cut:
    case ItemType::Boom: {
      auto& props = Player().prop;
      // The item type doubles as the index into the stock; the size check keeps a short list from
      // being overrun.
      const auto at = static_cast<size_t>(prize[0]);
      if (at < props.size()) AddCapped(props[at].num, amount);
      break;
    }
    case ItemType::Gold:
      GoldBank::Deposit(amount);
      return;  // saved by the bank
    case ItemType::SpinNum:
      AddCapped(Player().spinNum, amount);
      break;
    default:
      engine::Log::Error("DrawManager: a prize of unknown item type " + std::to_string(prize[0]) +
                         " adds nothing");
      return;
  }
  Storage::instance().SavePlayerData();
}

// Walks the running sum until it passes r. With weights 10, 0, 30, an r of 0 to 9 gives slot 0 and
// 10 to 39 gives slot 2; slot 1 leaves the sum at 10, so it is never the first to pass r. Negative
// weights count as 0.
int DrawManager::PickByWeight(const std::vector<int>& weights, long long r) {
  long long sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += std::max(0, weights[i]);
    if (r < sum) return static_cast<int>(i);
  }
  return 0;
}

int DrawManager::WeightedPick(const std::vector<int>& weights) {
  long long total = 0;
  for (int w : weights) total += std::max(0, w);
  // The upper limit is needed because the total is cast to int as the exclusive end of the random
  // range.
  if (total <= 0 || total > INT_MAX) {
    engine::Log::Error("DrawManager: the draw's weights add up to " + std::to_string(total) +
                       "; the first prize is given");
    return 0;
  }
  return PickByWeight(weights, engine::Random::RangeExclusive(0, static_cast<int>(total)));
}

std::vector<int> DrawManager::Weights(const nlohmann::ordered_json& wheel) {
  std::vector<int> out;
  if (!wheel.is_object() || !wheel.contains("chance") || !wheel["chance"].is_array()) return out;
  // An entry that is no integer becomes weight 0 instead of being skipped, which keeps later
  // indices in line with the reward list.
  for (const auto& w : wheel["chance"]) out.push_back(w.is_number_integer() ? w.get<int>() : 0);
  return out;
}

}  // namespace bm
