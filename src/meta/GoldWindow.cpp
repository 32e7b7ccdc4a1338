/*
 * Shows the player's stored gold as a label and decides which grants send their coins to this
 * display. Both grant events end in Take, which filters them and passes the accepted ones to Fly;
 * that claims the grant, records a Flight and starts its routine. Flights share no counters, so
 * several can overlap, and a flight marked stopped no longer counts the coins that still land. The
 * canvas is raised when a flight starts and lowered when flights_ runs empty.
 */
#include "meta/GoldWindow.h"

#include <algorithm>
#include <string>

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "frame/EventManager.h"

namespace bm {

int GoldWindow::CoinValue(int amount) { return amount > kBigGrant ? kBigCoin : 1; }

// Up to 20 gold each coin stands for 1, above that for 5. A grant of 23 makes 23 / 5 = 4 coins for
// AddGold and (23 + 4) / 5 = 5 on an area, worth 20 and 25, so the coins' sum can miss the grant
// either way.
int GoldWindow::CoinCount(int amount, bool onArea) {
  if (amount <= 0) return 0;
  if (amount <= kBigGrant) return amount;
  return onArea ? (amount + kBigCoin - 1) / kBigCoin : amount / kBigCoin;
}

void GoldWindow::Awake() {
  FindParts();
  Register();
}

void GoldWindow::Start() { RefreshGold(); }

void GoldWindow::FindParts() {
  engine::Node* n = node();
  if (!n) return;
  goldIcon = n->Find("icon");
  engine::Node* text = n->Find("text");
  goldTxt = text ? text->GetComponent<engine::Text>() : nullptr;
  m_canvas = n->GetComponent<engine::Canvas>();
  if (!goldIcon || !goldTxt)
    engine::Log::Warning("GoldWindow on " + n->Path() + ": no \"icon\" or \"text\" child");
}

// The flag keeps a second call from registering the handlers twice. The instance id is the key by
// which OnDestroy takes them off again.
void GoldWindow::Register() {
  if (registered_ || !node()) return;
  registered_ = true;
  const int id = node()->instanceId();
  auto& bus = EventManager::instance();
  bus.RegistEvent(
      MgrEventType::RefreshGold, [this](const EventParam& p) { RefreshGold(p); }, id);
  bus.RegistEvent(
      MgrEventType::AddGold, [this](const EventParam& p) { AddGold(p); }, id);
  bus.RegistEvent(
      MgrEventType::AddGoldOnArea, [this](const EventParam& p) { AddGoldOnArea(p); }, id);
}

void GoldWindow::Update(float dt) {
  RoutineRunner::Update(dt);
  const long frame = engine::detail::RoutineFrame();
  // A gap in the frame numbers shows that updates were missed. With the last one at frame 100,
  // frame 101 is normal, while 105 stops flights started at 100 or before and spares one started
  // since. -1 means no update has run yet.
  if (lastUpdateFrame_ >= 0 && frame > lastUpdateFrame_ + 1) {
    // The node was inactive: the flights it had then end here, as if stopped when it went.
    for (auto& f : flights_)
      if (f->startFrame <= lastUpdateFrame_) {
        f->stopped = true;
        StopRoutine(f->routine);
      }
    std::erase_if(flights_, [](const auto& f) { return f->stopped; });
    if (flights_.empty()) SortAbove(false);
    RefreshGold();
  }
  lastUpdateFrame_ = frame;
}

void GoldWindow::OnDestroy() {
  if (registered_ && node() && EventManager::TryInstance()) {
    const int id = node()->instanceId();
    auto& bus = EventManager::instance();
    bus.RemoveEvent(MgrEventType::RefreshGold, id);
    bus.RemoveEvent(MgrEventType::AddGold, id);
    bus.RemoveEvent(MgrEventType::AddGoldOnArea, id);
  }
  registered_ = false;
  // A coin that lands after this finds its flight stopped, and Land then only recycles it without
  // touching this display's members.
  for (auto& f : flights_) f->stopped = true;
  flights_.clear();
  RoutineRunner::OnDestroy();
}

// Only the setting is copied. Child nodes, flights and registrations belong to one node, and the
// copy gets its own in Awake.
std::unique_ptr<engine::Component> GoldWindow::Clone() const {
  auto copy = std::make_unique<GoldWindow>();
  copy->offset = offset;
  return copy;
}

void GoldWindow::RefreshGold(const EventParam&) { ShowLabel(GameData::playData.Gold()); }

void GoldWindow::ShowLabel(int value) {
  if (goldTxt) goldTxt->text = std::to_string(value);
}

void GoldWindow::StopFlights() {
  for (auto& f : flights_) {
    f->stopped = true;
    StopRoutine(f->routine);
  }
  flights_.clear();
  SortAbove(false);
}

void GoldWindow::AddGold(const EventParam& param) { Take(param, false); }

void GoldWindow::AddGoldOnArea(const EventParam& param) { Take(param, true); }

void GoldWindow::Take(const EventParam& param, bool onArea) {
  auto grant = GoldBank::FromParam(param);
  if (!grant || !node() || node()->isDestroyed()) return;
  // Tested before the claim, so an inactive display leaves the grant free for another one to take.
  if (!node()->activeInHierarchy()) {
    StopFlights();
    return;
  }
  if (grant->claimed || !Mine(*grant)) return RefreshGold();
  Fly(grant, onArea);
}

bool GoldWindow::Mine(const GoldGrant& grant) const {
  return grant.displayId == 0 || (node() && grant.displayId == node()->instanceId());
}

int GoldWindow::FlightCount() const { return static_cast<int>(flights_.size()); }

void GoldWindow::SortAbove(bool on) {
  if (m_canvas) m_canvas->overrideSorting = on;
}

void GoldWindow::Fly(const std::shared_ptr<GoldGrant>& grant, bool onArea) {
  // Set before anything else, so a display that gets the same event later only refreshes its
  // label.
  grant->claimed = true;
  auto flight = std::make_shared<Flight>();
  flight->grant = grant;
  flight->preGoldValue = CoinValue(grant->amount);
  flight->num = CoinCount(grant->amount, onArea);
  // The label counts up from the balance before the grant: from 100, single coins show 101, 102
  // and so on.
  flight->curGold = grant->goldBefore;
  flight->startFrame = engine::detail::RoutineFrame();
  if (flight->num == 0) {
    // Nothing to fly: the flight is over as it starts.
    RefreshGold();
    // Emptied before the call, so the completion cannot run a second time through this grant.
    if (auto then = std::exchange(grant->then, nullptr)) then();
    return;
  }
  // Listed before its routine starts, so that a coin landing at once finds the flight there to
  // remove.
  flights_.push_back(flight);
  SortAbove(true);
  flight->routine = onArea ? StartRoutine([this, flight] { return BurstAndCollect(flight); })
                           : StartRoutine([this, flight] { return FlyToIcon(flight); });
}

// The component is added before the value is checked, so a malformed entry still gives a working
// display with the default offset.
void GoldWindow::ReadJson(engine::Node& node, const nlohmann::ordered_json& json) {
  auto* gold = node.AddComponent<GoldWindow>();
  if (!json.is_object()) {
    engine::Log::Warning("view node " + node.Path() + ", \"goldWindow\": not an object");
    return;
  }
  if (auto it = json.find("offset"); it != json.end()) {
    if (it->is_number())
      gold->offset = it->get<float>();
    else
      engine::Log::Warning("view node " + node.Path() + ", \"goldWindow\": \"offset\" is not a number");
  }
}

}  // namespace bm
