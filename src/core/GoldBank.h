#pragma once
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "frame/MgrEventType.h"
#include "frame/Param.h"

namespace bm {

// One grant of gold on its way to a display. When a display sees it, the
// amount is already in the player record and saved.
struct GoldGrant {
  int amount = 0;              // gold added, 0 or more
  int goldBefore = 0;          // gold held before the grant: where the label starts counting
  engine::Vec3 from;           // world point the coins start from
  std::function<void()> then;  // runs once, when the coins have landed
  int displayId = 0;           // non-zero: only the display on the node of this instance id flies it
  bool claimed = false;        // a display is flying it; the others only refresh their label
};

// The one owner of gold grants, so a grant counts once whether none, one or
// two gold displays are listening; the displays only animate.
class GoldBank {
 public:
  // Adds `amount` to the player's gold (kept within 0..INT_MAX), saves the record,
  // then raises `flight` (AddGold or AddGoldOnArea) with [amount, from, grant]. The first display active in
  // the hierarchy claims it and flies the coins; when none does, `then` runs at once and every label
  // refreshes. A negative amount is logged and grants nothing (its `then` still runs). A window that has its
  // own display passes that node's instance id as `displayId`.
  static void Grant(int amount, const engine::Vec3& from, std::function<void()> then = nullptr,
                    MgrEventType flight = MgrEventType::AddGold, int displayId = 0);
  // Grant of a coin a block on the board pays (a gold block's merge, a 20 taken off): the
  // gold is added and flies at once, but it is saved with the next save of the round (the
  // end of the move), which no longer holds the block. Outside a saved round (none, or the
  // tutorial's) it is an ordinary Grant.
  static void GrantFromBoard(int amount, const engine::Vec3& from);
  // Adds `amount` to the player's gold in memory only, for a caller that saves the
  // player record at once with what the gold comes with; its coins fly later through Fly.
  static void Credit(int amount);
  // Adds `amount` to the player's gold and saves, raising no flight: for a prize
  // that must be kept the moment it is won, while its coins fly later through Fly.
  static void Deposit(int amount);
  // A flight of `amount` gold the record already holds (see Deposit): the same
  // event and claiming as Grant, counting the label up to the gold held now.
  static void Fly(int amount, const engine::Vec3& from, std::function<void()> then = nullptr,
                  MgrEventType flight = MgrEventType::AddGold, int displayId = 0);
  // Grant, with `alsoSave` (Storage saves only) written in the same store transaction as the
  // gold, for a gift that must never be kept without its mark, nor given twice.
  static void GrantTogether(int amount, const engine::Vec3& from, const std::function<void()>& alsoSave,
                            std::function<void()> then = nullptr);
  // The grant an AddGold or AddGoldOnArea payload carries; null (logged) for any other payload.
  static std::shared_ptr<GoldGrant> FromParam(const EventParam& param);
};

}  // namespace bm
