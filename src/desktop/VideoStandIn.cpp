/*
 * Shows a timed panel where a reward video would play and tells a callback whether it ran to its
 * end. Play builds the nodes under the given root and sets left_; the panel's own component then
 * takes each frame's time off left_. Running out and clicking the close button both lead to
 * Finish, which takes the panel down before it reports.
 */
#include "desktop/VideoStandIn.h"

#include <cmath>
#include <string>

#include "desktop/PanelParts.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Texts.h"
#include "engine/input/IPointerHandler.h"
#include "engine/render/Viewport.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CoverWindow.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

// Counts the panel's seconds down and takes the close button's click.
class VideoStandInPanel : public Component, public IPointerHandler {
 public:
  explicit VideoStandInPanel(VideoStandIn* owner) : owner_(owner) {}
  void Update(float dt) override {
    // A panel already taken down waits for the end of the frame; it counts no more.
    if (owner_->panel() != node()) return;
    owner_->left_ -= dt;
    // Finish zeroes left_ and drops the panel, so the label is not touched after it.
    if (owner_->left_ <= 0) {
      owner_->Finish(true);
      return;
    }
    // Rounded up: with 5 seconds the label reads 5 until 4.0 are left, and 1 through the last
    // second.
    if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(owner_->left_)));
  }
  Text* countdown = nullptr;

 private:
  VideoStandIn* owner_;
};

namespace {

constexpr int kSortingOrder = 1000;
constexpr const char* kTitle = "视频播放中";
constexpr const char* kHint = "看完即可领取奖励";

using panel::AddImage;
using panel::Hex;

Text* AddText(Node* parent, const char* name, const std::string& value, int fontSize, Vec3 at, Color color) {
  return panel::AddText(parent, name, value, fontSize, at, color, {560, static_cast<float>(fontSize) + 24});
}

}  // namespace

// Going away while the panel shows reports nothing. The panel must go too, since its component and
// its click handler both hold a pointer to this object.
VideoStandIn::~VideoStandIn() {
  onEnd_ = nullptr;
  if (!life_.expired() && panel_) Node::Destroy(panel_);
}

// The scene may free the panel on its own, so life_ is asked before panel_ is dereferenced. A
// panel flagged as destroyed but not yet freed already counts as gone.
bool VideoStandIn::IsPlaying() const { return panel_ && !life_.expired() && !panel_->isDestroyed(); }
Node* VideoStandIn::panel() const { return IsPlaying() ? panel_ : nullptr; }
Node* VideoStandIn::closeButton() const { return IsPlaying() ? close_ : nullptr; }
float VideoStandIn::secondsLeft() const { return IsPlaying() ? left_ : 0; }

bool VideoStandIn::Play(Node* root, std::function<void(bool watched)> onEnd) {
  // A refused call leaves the running panel's callback in place and drops the new one uncalled.
  if (IsPlaying() || !root) return false;
  left_ = seconds;
  onEnd_ = std::move(onEnd);

  panel_ = root->CreateChild("rewardVideo");
  life_ = panel_->lifetime();
  auto* canvas = panel_->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = kSortingOrder;
  // The dim catches every touch, so nothing under the video is pressed while it plays.
  Image* dim = AddImage(panel_, nullptr, {Viewport::kDesignWidth, Viewport::kDesignHeight});
  dim->color = Color(0, 0, 0, 0.6f);
  dim->raycastTarget = true;
  panel_->AddComponent<CoverWindow>();  // out to the window's edges at any shape

  Node* box = panel_->CreateChild("panel");
  AddImage(box, "Image/ui/panel", {560, 420})->color = Color(1, 1, 1, 1);
  AddText(box, "title", engine::Texts::Show(kTitle), 44, {0, 130, 0}, Hex(0xFFFFFF));
  auto* counter = panel_->AddComponent<VideoStandInPanel>(this);
  counter->countdown = AddText(box, "countdown", std::to_string(static_cast<int>(std::ceil(left_))), 72,
                               {0, 20, 0}, Hex(0xFFD166));
  AddText(box, "hint", engine::Texts::Show(kHint), 28, {0, -80, 0}, Hex(0xA9B1D6));

  close_ = box->CreateChild("close");
  close_->localPosition = {236, 166, 0};
  AddImage(close_, "Image/ui/close", {72, 72})->raycastTarget = true;
  close_->AddComponent<panel::Click>([this] { Finish(false); });
  Log::Info("[video] the stand-in plays for " + std::to_string(seconds) + " s");
  return true;
}

void VideoStandIn::Finish(bool watched) {
  // Whichever ending comes second, the click or the count, finds panel_ null and reports nothing.
  if (!IsPlaying()) return;
  Node::Destroy(panel_);
  panel_ = nullptr;
  close_ = nullptr;
  left_ = 0;
  // Taken out of the member before the call, so the callback may start the next Play without its
  // new onEnd_ being cleared here.
  auto onEnd = std::move(onEnd_);
  onEnd_ = nullptr;
  if (onEnd) onEnd(watched);
}

}  // namespace engine
