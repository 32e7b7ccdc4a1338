/*
 * Asks for a star rating and acts on it. The frame pops in, a star click lights the stars up to
 * that one in turn, and ShowVerdict then offers the submit button for a full rating, or shows
 * thanks and closes for a lower one. isAnima holds star clicks back while something plays, and
 * isVote allows one choice per showing. The tweens and sequences carry one tag, so hiding the
 * window can stop them together.
 */
#include "meta/VoteWindow.h"

#include "data/Storage.h"
#include "engine/core/LinkOpener.h"
#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"

namespace bm {
namespace {
constexpr int kOrder = 7;
// The tint's alpha while the frame pops in.
constexpr float kPopTint = 2.0f / 255.0f;
constexpr const char* kTag = "voteAnima";
}  // namespace

void VoteWindow::OnInit() {
  m_sortingOrder = kOrder;
  contentPanel = Find("frame");
  closeBtn = Find("bg");
  thxTip = Find("frame/thxTip");
  submitBtn = Find("frame/submitBtn");
  laterBtn = Find("frame/later");
  // The back action uses the later button, because the background node held in closeBtn has no
  // click action.
  backBtn = laterBtn;
  for (int i = 0; i < kStars; ++i) {
    const std::string star = "frame/star/" + std::to_string(i);
    // The outer node takes the click and its child is the lit picture, shown separately by Pop.
    starBtns[static_cast<size_t>(i)] = Find(star);
    starGroup[static_cast<size_t>(i)] = Find(star + "/select");
  }
  if (!submitBtn) engine::Log::Error("VoteWindow: the view lacks frame/submitBtn; five stars lead nowhere");
  Window::OnInit();
}

void VoteWindow::RegistEvents() {
  for (int i = 0; i < kStars; ++i)
    if (engine::Node* star = starBtns[static_cast<size_t>(i)])
      Register(star)->OnClick = [this, i](engine::Node*, const engine::PointerEventData*) { OnClickStar(i); };
  if (submitBtn)
    Register(submitBtn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) {
      OnClickSubmit();
    };
  if (laterBtn)
    Register(laterBtn)->OnClick = [](engine::Node*, const engine::PointerEventData*) {
      WindowManager::instance().CloseWindow(WindowType::VoteWindow);
    };
  // The background takes the touch so nothing under the window gets it, and does nothing.
  if (closeBtn) Register(closeBtn);
  Window::RegistEvents();
}

void VoteWindow::OnShow(const EventParam& param) {
  // Noted as soon as the window opens, whether or not the player goes on to rate.
  Storage::instance().SetVoteShow();
  isVote = false;
  starNum = 1;
  isAnima = true;
  SetShown(thxTip, false);
  SetShown(submitBtn, false);
  for (engine::Node* lit : starGroup) SetShown(lit, false);
  // Stops what an earlier showing left running, so that an old timed close cannot shut this one.
  engine::Tween::Kill(kTag);
  engine::Image* tint = ImageOf(closeBtn);
  if (tint) tint->color = engine::Color(1, 1, 1, kPopTint);
  if (contentPanel) {
    engine::Tween::KillTarget(contentPanel);
    contentPanel->localScale = {0, 0, 1};
    engine::Tween::Scale(contentPanel, 1.0f, kPopTime)
        .SetEase(engine::Ease::OutBounce)
        .SetTarget(contentPanel)
        .SetId(kTag)
        .OnComplete([this, tint] {
          if (tint) tint->color = engine::Color(1, 1, 1, 1);
          isAnima = false;
        });
  } else {
    // Without a frame there is no tween to complete, so its end state is set here; otherwise
    // isAnima would stay up and the stars would never respond.
    if (tint) tint->color = engine::Color(1, 1, 1, 1);
    isAnima = false;
  }
  Window::OnShow(param);
}

void VoteWindow::OnHide() {
  // Also cancels the verdict and the timed close still waiting, which could otherwise act on a
  // later showing.
  engine::Tween::Kill(kTag);
  Window::OnHide();
}

void VoteWindow::OnClickStar(int index) {
  if (isAnima || isVote || index < 0 || index >= kStars) return;
  isVote = true;
  // Indexes count from 0 and ratings from 1, so a click on index 2 gives a rating of 3.
  starNum = index + 1;
  PlayStarAnima();
}

void VoteWindow::Pop(engine::Node* go) {
  if (!go) return;
  SetShown(go, true);
  // An earlier tween on the same node would keep writing its scale against the new one.
  engine::Tween::KillTarget(go);
  go->localScale = {0, 0, 1};
  engine::Tween::Scale(go, 1.0f, kStarPop).SetEase(engine::Ease::OutBounce).SetTarget(go).SetId(kTag);
}

void VoteWindow::PlayStarAnima() {
  isAnima = true;
  for (engine::Node* lit : starGroup) SetShown(lit, false);
  auto seq = engine::Sequence::Create();
  for (int i = 0; i < starNum; ++i)
    seq.InsertCallback(kStarApart * static_cast<float>(i),
                       [this, i] { Pop(starGroup[static_cast<size_t>(i)]); });
  // For a rating of 3 the stars pop at 0, 1 and 2 times kStarApart, and the verdict follows
  // kVerdictWait after the last one starts. For a rating of 1 only kVerdictWait remains.
  seq.InsertCallback(kStarApart * static_cast<float>(starNum - 1) + kVerdictWait, [this] { ShowVerdict(); });
  seq.SetId(kTag);
}

void VoteWindow::ShowVerdict() {
  // Star clicks stay refused after this, because isVote is still set.
  isAnima = false;
  if (starNum == kStars) {
    SetShown(thxTip, false);
    Pop(submitBtn);
    return;
  }
  SetShown(submitBtn, false);
  Pop(thxTip);
  engine::Sequence::Create()
      .AppendInterval(kThanksClose)
      .AppendCallback([] { WindowManager::instance().CloseWindow(WindowType::VoteWindow); })
      .SetId(kTag);
}

void VoteWindow::OnClickSubmit() {
  // A link that cannot be opened only shows a message; the window closes in both cases.
  if (!engine::LinkOpener::Open(kStoreLink + storePackageId))
    WindowManager::instance().ShowFloatMsg(kStoreRefused);
  WindowManager::instance().CloseWindow(WindowType::VoteWindow);
}

}  // namespace bm
