#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/routine/RoutineRunner.h"
#include "frame/Param.h"

namespace engine {
class Canvas;
class Node;
class Text;
}  // namespace engine

namespace bm {

struct GoldGrant;

// The gold display on a "Gold" node (view member "goldWindow"): shows the
// player's gold and flies the coins of grants made through GoldBank. It lives
// as long as its node; its registrations follow the node, not a window.
class GoldWindow : public engine::RoutineRunner {
 public:
  static constexpr const char* kPool = "gold";            // where the coins come from
  static constexpr const char* kFlyTag = "GoldFlyAnima";  // the coins' flight to the icon
  static constexpr int kBigGrant = 20;                    // above this, one coin stands for kBigCoin
  static constexpr int kBigCoin = 5;
  static constexpr float kBigCoinScale = 1.5f;
  static constexpr float kFlyTime = 0.5f;      // an AddGold coin to the icon
  static constexpr float kSpreadTime = 0.1f;   // an AddGoldOnArea coin bursting out, and the pause after
  static constexpr float kCollectTime = 0.3f;  // an AddGoldOnArea coin to the icon
  static constexpr float kThenDelay = 0.5f;    // after an AddGoldOnArea lands, before its completion
  static constexpr int kSpreadRadius = 120;    // AddGoldOnArea's burst radius (exclusive)

  engine::Node* goldIcon = nullptr;    // child "icon": where every coin lands
  engine::Text* goldTxt = nullptr;     // child "text": the gold label
  float offset = 80;                   // scatter radius of an AddGold flight's coins (local units)
  engine::Canvas* m_canvas = nullptr;  // the node's own canvas, raised while coins fly

  // Gold one coin stands for in a flight of `amount`.
  static int CoinValue(int amount);
  // Coins of an AddGold flight (large amounts rounded down) or an AddGoldOnArea one (rounded up).
  static int CoinCount(int amount, bool onArea);

  // Finds "icon", "text" and the canvas and registers RefreshGold and AddGold
  // handlers (and AddGoldOnArea) on the manager bus under the node's instance id.
  void Awake() override;
  // Shows the gold held now: a display made after the last refresh would show its view's 0.
  void Start() override;
  // Notices the node coming back after being inactive: stale flights stop, the label refreshes.
  void Update(float dt) override;
  // Takes the registrations off the bus and the routines down.
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override;

  // The label shows the player's gold. Parameters are ignored.
  void RefreshGold(const EventParam& param = {});
  // An AddGold grant: claimed and flown when the node is active in the hierarchy
  // and no other display took it; an inactive node stops its flights instead.
  void AddGold(const EventParam& param);
  // An AddGoldOnArea grant (burst, then collect): claimed when the node itself is active.
  void AddGoldOnArea(const EventParam& param);

  // Flights still running on this display.
  int FlightCount() const;

  // "goldWindow": {"offset": radius} or {} on a view node.
  static void ReadJson(engine::Node& node, const nlohmann::ordered_json& json);

 private:
  // One coin flight; several may run on one display at once.
  struct Flight {
    std::shared_ptr<GoldGrant> grant;
    int num = 0;           // coins of the flight
    int preGoldValue = 1;  // gold one coin stands for
    int curGold = 0;       // what the label shows while the coins land
    int collectNum = 0;    // coins landed so far
    long startFrame = 0;
    bool stopped = false;
    engine::RoutineHandle routine;
    std::vector<engine::Node*> goldList;  // an area flight's coins, in creation order
  };

  std::vector<std::shared_ptr<Flight>> flights_;
  long lastUpdateFrame_ = -1;
  bool registered_ = false;

  void FindParts();
  void Register();
  void StopFlights();
  // Claims and flies a grant unless another display has it or it names another.
  void Take(const EventParam& param, bool onArea);
  // Sends a coin to the icon in `seconds`; it lands on arrival.
  void SendToIcon(const std::shared_ptr<Flight>& flight, engine::Node* coin, float seconds, bool onArea);
  // The grant names no display, or this one.
  bool Mine(const GoldGrant& grant) const;
  void Fly(const std::shared_ptr<GoldGrant>& grant, bool onArea);
  engine::Routine FlyToIcon(std::shared_ptr<Flight> flight);
  engine::Routine BurstAndCollect(std::shared_ptr<Flight> flight);
  engine::Node* TakeCoin(const Flight& flight);
  void ShowLabel(int value);
  void Land(const std::shared_ptr<Flight>& flight, engine::Node* coin, bool onArea);
  void SortAbove(bool on);
};

}  // namespace bm
