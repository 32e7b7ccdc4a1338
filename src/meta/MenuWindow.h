#pragma once
#include <array>
#include <functional>
#include <string>

#include "core/GameEnums.h"
#include "engine/tween/Sequence.h"
#include "frame/window/SingletonWindow.h"
#include "game/DecorationClock.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace bm {

// The hub between rounds: passes the login gate, runs the day's resets, starts
// a round (resuming an unfinished one on the first showing), opens the four
// activities and, after a round, pops up in turn those with something to collect.
class MenuWindow : public SingletonWindow<MenuWindow> {
 public:
  // Where each activity's red tip comes from: its manager, unless a test scripts it.
  struct ActivityTips {
    std::function<bool()> sign, challenge, task, draw;
  };
  static ActivityTips ManagerTips();

  // The modes in the order their choosers stand beside the start button.
  static constexpr std::array<GameModel, 3> kModes = {GameModel::Normal_5, GameModel::Normal_10,
                                                      GameModel::Normal_15};
  static constexpr float kBreathBig = 1.1f;
  static constexpr float kBreathSmall = 0.98f;
  static constexpr float kBreathHalf = 1.5f;  // seconds of each half of a breath
  // Shown when a button's activity is not in the game yet.
  static constexpr const char* kComingSoon = "即将开放";

  engine::Node* startBtn = nullptr;
  engine::Node* menuBg = nullptr;
  engine::Node* leftGroup = nullptr;
  engine::Node* challengeBtn = nullptr;
  engine::Node* drawBtn = nullptr;
  engine::Node* signBtn = nullptr;
  engine::Node* taskBtn = nullptr;
  engine::Node* settingBtn = nullptr;
  engine::Node* logoPanel = nullptr;
  engine::Node* logoGo = nullptr;
  engine::Node* logoMask = nullptr;
  engine::Node* loginPanel = nullptr;
  engine::Node* menuEffect = nullptr;
  engine::Node* goldGo = nullptr;
  // One chooser per mode of kModes, under "mode"; each has a child "select".
  std::array<engine::Node*, 3> modeBtns{};
  bool hasBreath = false;  // the start button's endless breathing was created
  // The breath and the sparkles rest while another window stands over the
  // menu or the login waits (dimmed under it they would redraw the whole
  // overlay over their area every frame), and when the menu was left alone a
  // while (DecorationClock::kRestAfter).
  bool decorationResting = false;
  DecorationClock sparkleClock;  // the sparkles move 30 times a second
  int m_openTime = 0;            // showings while logged in since the process started
  bool m_isLogin = false;
  bool loginBusy = false;      // a login is under way: the login button does nothing meanwhile
  bool loginChecking = false;  // the server is checking the SDK's token
  // Counts logins and logouts, so a check answered after a logout lets no one in.
  int loginAttempt = 0;
  engine::Text* loginState = nullptr;  // "loginPanel/state": what the login is doing
  // The mode the start button starts; a locked mode is never kept here.
  GameModel chosenModel = GameModel::Normal_5;
  ActivityTips redTips = ManagerTips();

  std::string bundle() const override { return "Menu"; }
  void OnInit() override;
  void RegistEvents() override;
  // [false] skips the start-up check (resume or mode reset); no parameter runs it.
  void OnShow(const EventParam& param) override;
  // The Back key asks whether to leave the game.
  void OnUpdate() override;
  // Nothing over the menu took the back key: ask whether to leave the game.
  bool OnBack() override;

  void OnClickStart();
  // Leaves the menu for a round of `mode` (the challenge window starts its rounds here).
  void StartRound(GameModel mode);
  // Each activity button: its window when it exists, else a floating word that it is coming.
  void OnClickActivity(WindowType type, bool hidesGold);
  void OnClickSetting();
  // The publisher login through NativeApi: the SDK's login, then the token
  // check; once both pass, the user's saves are loaded and the menu shows its
  // content. Ignored while one is under way. Without an SDK, a local guest at once.
  void DoTavroLogin(const EventParam& param);
  // Told when the SDK's login fails, followed by its text.
  static constexpr const char* kLoginFailed = "登录失败:";
  // The login panel's line while the server checks the token, and what a press then says.
  static constexpr const char* kChecking = "正在验证登录…";
  static constexpr const char* kCheckingWait = "正在验证登录，请稍候";
  void RefreshRedTip();
  // After a round: the sign-in once after the first, later the chain of
  // activities with something to collect.
  void PopUpWindow();
  // Chooses the mode the start button starts; a locked mode is refused.
  void ChooseModel(GameModel mode);
  // Whether the player record lets the mode be chosen.
  static bool IsUnlocked(GameModel mode);

 private:
  // Leaves the menu for the game screen (a fresh round or the saved one).
  void OpenRound();
  void RefreshChallengeBtn();
  // The SDK's login answers, in the order the login sequence meets them.
  void OnLoginSuccess(const std::string& message);
  void OnLoginEnd();
  void OnLogout();
  // Both logins passed: the panel goes and the player's own record may show.
  void EnterLoggedIn();
  void RefreshModes();
  void StartBreath();
  // Whether a window other than the float window stands over the menu, or the login panel is up.
  bool Covered() const;
  void RestDecoration(bool rest);
  void LoadMenuEffect();
  void ColourMenuEffect();
  // Opens the chain's window at `step` (0 sign-in .. 3 spin wheel) or the first later one with a tip.
  void PopChain(int step);

  engine::Sequence breath_;
};

}  // namespace bm
