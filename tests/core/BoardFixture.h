#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "frame/EventManager.h"
#include "frame/Param.h"
#include "frame/Timer.h"
#include "frame/window/Window.h"
#include "game/Block.h"
#include "support/BoardInvariants.h"
#include "support/CleanWorld.h"

namespace bm::test {

// A shown window that writes down the board's UI events, and the gold events.
class EventRecorder : public Window {
 public:
  struct Heard {
    UIEventType type;
    std::string text;  // the text parameter, if any
    EventParam param;
  };
  std::vector<Heard> heard;
  std::vector<EventParam> gold;  // MgrEventType::AddGold payloads

  static constexpr int kGoldOwner = 7001;

  EventRecorder() {
    m_isShow = true;
    for (UIEventType t :
         {UIEventType::BreakLink, UIEventType::ShowGuideTip, UIEventType::OperateEnd, UIEventType::DoMerge,
          UIEventType::GetStar, UIEventType::ScoreUp, UIEventType::ShowGiftBag, UIEventType::ComboEft,
          UIEventType::Recycle20, UIEventType::GameOverAnima, UIEventType::HideBoomSkillMask,
          UIEventType::ReliveFinish})
      RegistEvent(t, [this, t](const EventParam& p) {
        heard.push_back({t, Param::Is<std::string>(p, 0) ? Param::Get<std::string>(p, 0) : "", p});
      });
    EventManager::instance().RegistEvent(
        MgrEventType::AddGold, [this](const EventParam& p) { gold.push_back(p); }, kGoldOwner);
  }
  ~EventRecorder() override {
    if (EventManager* bus = EventManager::TryInstance()) bus->RemoveEvent(MgrEventType::AddGold, kGoldOwner);
  }
  int Count(UIEventType type) const {
    int n = 0;
    for (auto& h : heard) n += h.type == type;
    return n;
  }
  std::vector<std::string> Texts(UIEventType type) const {
    std::vector<std::string> out;
    for (auto& h : heard)
      if (h.type == type) out.push_back(h.text);
    return out;
  }
  // Parameter i of every raise of the event, in order.
  template <class T>
  std::vector<T> Values(UIEventType type, size_t i) const {
    std::vector<T> out;
    for (auto& h : heard)
      if (h.type == type) out.push_back(Param::Get<T>(h.param, i));
    return out;
  }
};

// A fresh Normal_5 round with the shipped configuration, an empty board, and
// a headless App whose "board" node holds the block views.
class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorld();
    bool loaded = false;
    GameConfig::Init([&] { loaded = true; });
    ASSERT_TRUE(loaded);
    // The player of a first start: a record the game may save.
    GameData::initPlayerData();
    app_ = std::make_unique<engine::App>(engine::AppOptions{.headless = true});
    board_ = app_->root()->CreateChild("board");
    GameData::selectModel = GameModel::Normal_5;
    Logic().InitBlockPos();
    Logic().InitRoundData();
  }
  void TearDown() override {
    recorder_.reset();
    ResetWorld();
    app_.reset();
  }

  static LogicMgr& Logic() { return LogicMgr::instance(); }
  static _roundData& Round() { return *GameData::roundData; }

  // Puts a new record into the cell ("*" in pictures is a star, num 100).
  static BlockRef Put(int r, int c, int num) {
    auto b = std::make_shared<_block>();
    b->num = num;
    GameData::SetBlock(r, c, b);
    return b;
  }
  static BlockRef At(int r, int c) { return GameData::GetBlock(r, c); }
  static int Num(int r, int c) {
    BlockRef b = At(r, c);
    return b ? b->num : 0;
  }
  static void Link(const BlockRef& a, const BlockRef& b) { Logic().SetBlockBind(a->r, a->c, b->r, b->c); }

  // Fills the lowest rows from a picture written like the board log: the
  // first text is the highest row given, the last one row 0; cells are
  // separated by spaces, "-" is empty and "*" a star.
  static void Board(const std::vector<std::string>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      int r = static_cast<int>(rows.size() - 1 - i);
      std::istringstream cells(rows[i]);
      std::string cell;
      for (int c = 0; cells >> cell; ++c) {
        if (cell == "-") continue;
        Put(r, c, cell == "*" ? _block::kStarNum : std::stoi(cell));
      }
    }
  }

  static std::string Picture() { return GameData::BlockDataPicture(); }
  // The board picture of a board whose lowest rows are `rows` (written as
  // Board() takes them) and whose other rows are empty.
  static std::string Rows(const std::vector<std::string>& rows) {
    std::string text;
    for (int r = GameConfig::row - 1; r >= static_cast<int>(rows.size()); --r) text += "-|-|-|-|-|-\n";
    for (const std::string& row : rows) {
      std::istringstream cells(row);
      std::string cell;
      for (int c = 0; cells >> cell; ++c) {
        if (c) text += '|';
        text += cell;
      }
      text += '\n';
    }
    return text;
  }

  // A view for every record on the board.
  void ShowViews() {
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (BlockRef b = At(r, c); b && !Logic().GetBlockObj(b->id)) Block::Create(b->id, board_);
  }
  Block* View(int r, int c) { return At(r, c) ? Logic().GetBlockObj(At(r, c)->id) : nullptr; }

  // One frame of the game: the engine's step, then the timer pass.
  void Frame(float dt = 0.05f) {
    app_->Step(dt);
    Timer::instance().OnUpdate();
  }
  void Frames(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) Frame(0.05f);
  }
  // Frames until the board is at rest: nothing pressed, busy or pending and
  // the machinery idle. False when it is not at rest after `seconds`.
  bool Settle(float seconds = 10) {
    auto atRest = [] {
      LogicMgr& l = Logic();
      return l.CheckCanProceed() && l.waitToFall.empty() && l.waitToMerge.empty() &&
             l.waitToMergeRecord.empty();
    };
    for (float t = 0; t < seconds && !atRest(); t += 0.05f) Frame(0.05f);
    return atRest();
  }

  EventRecorder& Events() {
    if (!recorder_) recorder_ = std::make_unique<EventRecorder>();
    return *recorder_;
  }

  std::unique_ptr<engine::App> app_;
  engine::Node* board_ = nullptr;
  std::unique_ptr<EventRecorder> recorder_;
};

}  // namespace bm::test
