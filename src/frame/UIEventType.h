#pragma once

namespace bm {

// Events that reach the handlers of shown windows. The values are stored and
// compared as integers, so they never change.
enum class UIEventType : int {
  ShowFloatMsg = 1,
  ShowMsgBox = 2,
  DoMerge = 3,
  OperateEnd = 4,
  ScoreUp = 5,
  Restart = 6,
  BackToMain = 7,
  GetStar = 8,
  GameStart = 9,
  Relive = 10,
  GameOverEft = 11,
  ComboEft = 12,
  BreakLink = 13,
  UpdateBindBlock = 14,
  CastSkill = 15,
  StarSkillEft = 16,
  ShowMenuGold = 17,
  RefreshLeftTime = 18,
  HideBoomSkillMask = 19,
  ReliveFinish = 20,
  GuideFinish = 21,
  Recycle20 = 22,
  HideGuideFinish = 23,
  ShowGuideTip = 24,
  HideGuideTip = 25,
  ShowGiftBag = 26,
  GoldShortgaeHide = 27,
  GetHappyDrawReward = 28,
  ChallengeFlauntFinish = 29,
  RefreshChallengeTime = 30,
  UnlockProp = 31,
  UseProp = 32,
  StopStarGuide = 33,
  PopWindowClose = 34,
  HideMenuGold = 35,
  RefreshVipState = 36,
  RefreshRedTip = 37,
  GameOverAnima = 38,
};

}  // namespace bm
