/*
 * Adds gold to the player record first and then raises an event carrying a shared GoldGrant, so
 * the amount held never depends on an animation. Grants pass through Checked, AddUnsaved and
 * Raise, and differ in when the player record is saved: at once, together with other saves, or
 * later with the round. The balance is read before the gold is added, because the label starts
 * counting from it.
 */
#include "core/GoldBank.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "core/GameData.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "frame/EventManager.h"

namespace bm {

namespace {

// Refuses a negative grant with a log line; the amount to use.
int Checked(int amount) {
  if (amount >= 0) return amount;
  engine::Log::Error("GoldBank: a grant of " + std::to_string(amount) +
                     " gold refused; gold is spent, not granted");
  return 0;
}

// Adds in memory; the gold actually added (less than `amount` at the top of the purse).
int AddUnsaved(int amount) {
  if (amount <= 0) return 0;
  const int before = GameData::playData.Gold();
  // Widened, so a huge purse stops at the top instead of wrapping below 0.
  const long long sum = static_cast<long long>(before) + amount;
  GameData::playData.SetGold(static_cast<int>(std::min<long long>(sum, INT_MAX)));
  // Reads the purse back to report what really went in: with 10 left below INT_MAX, a grant of 25
  // returns 10.
  return GameData::playData.Gold() - before;
}

// Adds and saves; `alsoSave` (Storage saves only) goes into the same store transaction.
void Add(int amount, const std::function<void()>& alsoSave = nullptr) {
  AddUnsaved(amount);
  if (alsoSave)
    Storage::instance().SaveTogether([&] {
      // With an amount of 0, as after a refused grant, the player record is not saved here, but
      // alsoSave still runs.
      if (amount > 0) Storage::instance().SavePlayerData();
      alsoSave();
    });
  else if (amount > 0)
    Storage::instance().SavePlayerData();
}

void Raise(int amount, int goldBefore, const engine::Vec3& from, std::function<void()> then,
           MgrEventType flight, int displayId) {
  auto grant = std::make_shared<GoldGrant>();
  grant->amount = amount;
  grant->goldBefore = goldBefore;
  grant->from = from;
  grant->then = std::move(then);
  grant->displayId = displayId;
  // Any other event type is replaced by AddGold, so the payload goes out under one of the two gold
  // events.
  if (flight != MgrEventType::AddGold && flight != MgrEventType::AddGoldOnArea)
    flight = MgrEventType::AddGold;
  EventManager::instance().NotifyEvent(flight, Param::Make(amount, from, grant));
  // Read as soon as NotifyEvent returns, so a display has to set claimed while it handles the
  // event; a later claim would find `then` already run.
  if (grant->claimed) return;
  EventManager::instance().NotifyEvent(MgrEventType::RefreshGold);
  // Emptied before it is called, so whoever still shares the grant cannot run it a second time.
  if (auto done = std::exchange(grant->then, nullptr)) done();
}

}  // namespace

void GoldBank::Grant(int amount, const engine::Vec3& from, std::function<void()> then, MgrEventType flight,
                     int displayId) {
  amount = Checked(amount);
  const int before = GameData::playData.Gold();
  Add(amount);
  Raise(amount, before, from, std::move(then), flight, displayId);
}

void GoldBank::GrantTogether(int amount, const engine::Vec3& from, const std::function<void()>& alsoSave,
                             std::function<void()> then) {
  amount = Checked(amount);
  const int before = GameData::playData.Gold();
  Add(amount, alsoSave);
  Raise(amount, before, from, std::move(then), MgrEventType::AddGold, 0);
}

void GoldBank::GrantFromBoard(int amount, const engine::Vec3& from) {
  if (!GameData::roundData || GameData::isGuide) return Grant(amount, from);
  amount = Checked(amount);
  const int before = GameData::playData.Gold();
  // Counts what was really added, not what was asked for, so near the top of the purse the unsaved
  // share does not exceed the gold that came from the board.
  GameData::boardGoldUnsaved += AddUnsaved(amount);
  Raise(amount, before, from, nullptr, MgrEventType::AddGold, 0);
}

void GoldBank::Credit(int amount) { AddUnsaved(Checked(amount)); }

void GoldBank::Deposit(int amount) { Add(Checked(amount)); }

void GoldBank::Fly(int amount, const engine::Vec3& from, std::function<void()> then, MgrEventType flight,
                   int displayId) {
  amount = std::max(0, amount);
  // With 130 gold held and 30 flying, the label starts at 100; a flight larger than the purse
  // starts it at 0.
  const int before = std::max(0, GameData::playData.Gold() - amount);
  Raise(amount, before, from, std::move(then), flight, displayId);
}

std::shared_ptr<GoldGrant> GoldBank::FromParam(const EventParam& param) {
  // The size is checked before the third entry is looked at, as Raise puts the grant there.
  if (param.size() == 3 && Param::Is<std::shared_ptr<GoldGrant>>(param, 2))
    return Param::Get<std::shared_ptr<GoldGrant>>(param, 2);
  engine::Log::Error(
      "GoldBank: a gold flight was raised without a grant; gold is granted through GoldBank::Grant");
  return nullptr;
}

}  // namespace bm
