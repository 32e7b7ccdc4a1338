#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "data/GameConfig.h"
#include "frame/Singleton.h"

namespace bm {

// The spin wheel's spins (spinNum in the player record) and the weighted draw
// both prize wheels share.
class DrawManager : public Singleton<DrawManager> {
 public:
  static constexpr const char* kBuySpinPlacement = "101441539";
  static constexpr const char* kDoublePlacement = "101441547";
  static constexpr const char* kHappyDrawPlacement = "101441539";
  static constexpr int kSpinsPerVideo = 2;

  // The day's grant, run by the menu at every showing: with no spin left and
  // today's free spin not yet given, one spin (and three vip spins).
  void Init();
  // A reward video that buys kSpinsPerVideo spins; `action` runs after they are
  // added and saved. False when the video could not start.
  bool BuySpinByVideo(std::function<void()> action);
  // Uses one spin and saves; false when none is left.
  bool DoDraw();
  // Weighted picks over the "chance" weights of "dailyDraw" and "happyDraw".
  int GetDrawIdx() const;
  int GetHappyDrawIndex() const;
  // A spin is left.
  bool isRedTip() const;

  // Slot i of a wheel's "reward" list as [item type, amount]; [-1, 0] outside it.
  static GameConfig::Pair Prize(const nlohmann::ordered_json& wheel, int i);
  // Adds a prize to what the player owns and saves the record: gold (kept for
  // its flight, see GoldBank::Deposit), props, spins. An unknown type is logged.
  static void AddPrize(const GameConfig::Pair& prize);

  // The slot `r` falls in, for r in 0 .. sum of weights - 1: each slot covers
  // exactly its weight of those values, so a zero weight is never picked.
  static int PickByWeight(const std::vector<int>& weights, long long r);
  // A uniform r from the one random generator through PickByWeight; 0 (logged)
  // when the weights add up to nothing.
  static int WeightedPick(const std::vector<int>& weights);
  // A wheel's "chance" list; empty when it has none.
  static std::vector<int> Weights(const nlohmann::ordered_json& wheel);
};

}  // namespace bm
