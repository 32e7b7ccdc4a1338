#include "core/GoldBank.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/GameData.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "frame/EventManager.h"

namespace bm {

namespace {
void DoGrant(int amount, const engine::Vec3& from, std::function<void()> then, MgrEventType flight, int displayId,
             const std::function<void()>& alsoSave) {
  if (amount < 0) {
    engine::Log::Error("GoldBank: a grant of " + std::to_string(amount) +
                       " gold refused; gold is spent, not granted");
    amount = 0;
  }
  auto grant = std::make_shared<GoldGrant>();
  grant->amount = amount;
  grant->goldBefore = GameData::playData.Gold();
  grant->from = from;
  grant->then = std::move(then);
  grant->displayId = displayId;
  if (amount > 0) {
    // Widened, so a huge purse stops at the top instead of wrapping below 0.
    const long long sum = static_cast<long long>(grant->goldBefore) + amount;
    GameData::playData.SetGold(static_cast<int>(std::min<long long>(sum, INT_MAX)));
  }
  if (alsoSave)
    Storage::instance().SaveTogether([&] {
      if (amount > 0) Storage::instance().SavePlayerData();
      alsoSave();
    });
  else if (amount > 0)
    Storage::instance().SavePlayerData();
  if (flight != MgrEventType::AddGold && flight != MgrEventType::AddGoldOnArea)
    flight = MgrEventType::AddGold;
  EventManager::instance().NotifyEvent(flight, Param::Make(amount, from, grant));
  if (grant->claimed) return;
  EventManager::instance().NotifyEvent(MgrEventType::RefreshGold);
  if (auto done = std::exchange(grant->then, nullptr)) done();
}
}  // namespace

void GoldBank::Grant(int amount, const engine::Vec3& from, std::function<void()> then, MgrEventType flight,
                     int displayId) {
  DoGrant(amount, from, std::move(then), flight, displayId, nullptr);
}

void GoldBank::GrantTogether(int amount, const engine::Vec3& from, const std::function<void()>& alsoSave,
                             std::function<void()> then) {
  DoGrant(amount, from, std::move(then), MgrEventType::AddGold, 0, alsoSave);
}

std::shared_ptr<GoldGrant> GoldBank::FromParam(const EventParam& param) {
  if (param.size() == 3 && Param::Is<std::shared_ptr<GoldGrant>>(param, 2))
    return Param::Get<std::shared_ptr<GoldGrant>>(param, 2);
  engine::Log::Error(
      "GoldBank: a gold flight was raised without a grant; gold is granted through GoldBank::Grant");
  return nullptr;
}

}  // namespace bm
