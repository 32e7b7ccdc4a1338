/*
 * Builds a login panel in code, collects a name from the keyboard and hands the result to the
 * callback given to Show. Key events arrive through a listener on Input and go to Type, Backspace
 * or Confirm, while the buttons call Confirm or Finish. A confirmed name, the guest button and the
 * close button all end in Finish, which takes down the nodes and the text entry before it reports.
 * name_ holds the real text; the field on screen is redrawn from it by Refresh.
 */
#include "desktop/DesktopLoginPanel.h"

#include <SDL.h>

#include "desktop/PanelParts.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Texts.h"
#include "engine/input/IPointerHandler.h"
#include "engine/input/Input.h"
#include "engine/render/Viewport.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CoverWindow.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr int kSortingOrder = 45;  // over the windows, under floating messages and a reward video
constexpr float kFieldWidth = 460, kFieldHeight = 90;
constexpr const char* kTitle = "登录";
constexpr const char* kHowTo = "字母、数字或下划线，最多16个";

using panel::AddImage;
using panel::Hex;

Text* AddText(Node* parent, const char* name, const std::string& value, int fontSize, Vec3 at, Color color,
              Vec2 size, bool bold = false) {
  Text* text = panel::AddText(parent, name, value, fontSize, at, color, size);
  text->bold = bold;
  return text;
}

Node* AddButton(Node* parent, const char* name, const char* sprite, const std::string& label, Vec3 at,
                unsigned textColor, std::function<void()> onClick) {
  Node* button = parent->CreateChild(name);
  button->localPosition = at;
  AddImage(button, sprite, {420, 100})->raycastTarget = true;
  AddText(button, "text", label, 34, {0, 3, 0}, Hex(textColor), {400, 90}, true);
  button->AddComponent<panel::Click>(std::move(onClick));
  return button;
}

bool Allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

DesktopLoginPanel::~DesktopLoginPanel() {
  // Destroying this object while the login is open ends it without a report.
  onEnd_ = nullptr;
  // Finish sets the id to 0, so a nonzero one means text entry was begun and not yet ended. The
  // listener holds `this` and must go with it.
  if (textListener_) {
    Input::Instance().RemoveTextListener(textListener_);
    Input::Instance().EndTextEntry();
  }
  if (IsShown()) Node::Destroy(panel_);
}

// life_ is tested before panel_ is dereferenced, because the node can be destroyed along with its
// parent, which leaves the pointer dangling.
bool DesktopLoginPanel::IsShown() const { return panel_ && !life_.expired() && !panel_->isDestroyed(); }
Node* DesktopLoginPanel::panel() const { return IsShown() ? panel_ : nullptr; }
Node* DesktopLoginPanel::loginButton() const { return IsShown() ? login_ : nullptr; }
Node* DesktopLoginPanel::guestButton() const { return IsShown() ? guest_ : nullptr; }
Node* DesktopLoginPanel::closeButton() const { return IsShown() ? close_ : nullptr; }
std::string DesktopLoginPanel::hint() const { return IsShown() && hint_ ? hint_->text : std::string(); }

// Works byte by byte: no byte of a multi-byte UTF-8 character passes Allowed, so such characters
// vanish whole. With 15 characters held, typing "a-b" adds the a, skips the dash and drops the b
// at the limit of 16.
std::string DesktopLoginPanel::Filter(const std::string& current, const std::string& typed) {
  std::string out = current;
  for (char c : typed)
    if (Allowed(c) && out.size() < kMaxName) out += c;
  return out;
}

bool DesktopLoginPanel::Show(Node* root, std::function<void(std::optional<std::string>)> onEnd) {
  // A refused call leaves before onEnd_ is replaced, so a login already on screen keeps its own
  // callback.
  if (IsShown() || !root) return false;
  onEnd_ = std::move(onEnd);
  // Cleared here and not in Finish, so typedName still gives the last name after the panel closes.
  name_.clear();

  panel_ = root->CreateChild("desktopLogin");
  life_ = panel_->lifetime();
  auto* canvas = panel_->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = kSortingOrder;
  // The dim catches every touch: nothing under the login is pressed meanwhile.
  AddImage(panel_, "Image/ui/dim", {Viewport::kDesignWidth + 280, Viewport::kDesignHeight + 400})
      ->raycastTarget = true;
  panel_->AddComponent<CoverWindow>();  // out to the window's edges at any shape

  Node* box = panel_->CreateChild("content");
  AddImage(box, "Image/ui/panel", {600, 640});
  Node* ribbon = box->CreateChild("title");
  ribbon->localPosition = {0, 320, 0};
  AddImage(ribbon, "Image/ui/ribbon", {460, 100});
  AddText(ribbon, "text", engine::Texts::Show(kTitle), 44, {0, 10, 0}, Hex(0x3A2400), {340, 70}, true);

  Node* field = box->CreateChild("name");
  field->localPosition = {0, 150, 0};
  AddImage(field, "Image/ui/goldPill", {kFieldWidth, kFieldHeight});
  field_ = AddText(field, "text", "", 34, {0, 0, 0}, Hex(0xFFFFFF), {420, 80});
  field_->face = FontFace::Latin;
  hint_ = AddText(box, "hint", engine::Texts::Show(kHowTo), 22, {0, 80, 0}, Hex(0xA9B1D6), {520, 36});

  login_ = AddButton(box, "login", "Image/ui/btnPrimary", engine::Texts::Show("登录"), {0, -40, 0}, 0x3A2400,
                     [this] { Confirm(); });
  guest_ = AddButton(box, "guest", "Image/ui/btnSecondary", engine::Texts::Show("游客试玩"), {0, -170, 0},
                     0x07303A, [this] { Finish(std::string()); });
  close_ = box->CreateChild("close");
  close_->localPosition = {262, 282, 0};
  AddImage(close_, "Image/ui/close", {72, 72})->raycastTarget = true;
  close_->AddComponent<panel::Click>([this] { Finish(std::nullopt); });

  textListener_ = Input::Instance().AddTextListener([this](const Input::TextInput& in) {
    if (in.backspace)
      Backspace();
    else if (in.enter)
      Confirm();
    else
      Type(in.text);
  });
  Input::Instance().BeginTextEntry(field->position(), {kFieldWidth, kFieldHeight, 0});
  Refresh();
  Log::Info("[desktop SDK] the login panel is shown");
  return true;
}

void DesktopLoginPanel::Type(const std::string& text) {
  if (!IsShown()) return;
  name_ = Filter(name_, text);
  Refresh();
}

void DesktopLoginPanel::Backspace() {
  if (!IsShown() || name_.empty()) return;
  name_.pop_back();  // only single-byte characters are ever kept
  Refresh();
}

void DesktopLoginPanel::Confirm() {
  if (!IsShown()) return;
  // An empty string is the guest's answer, so an empty field must not reach Finish from here; the
  // panel stays open and the hint asks for a name.
  if (name_.empty()) {
    if (hint_) {
      hint_->text = engine::Texts::Show(kAskName);
      hint_->color = Hex(0xFF4D6A);
    }
    return;
  }
  Finish(name_);
}

void DesktopLoginPanel::Refresh() {
  // A caret at the end shows where typing goes.
  if (field_) field_->text = name_ + "|";
}

// The name is taken by value, so it stays intact if the callback calls Show, which clears name_.
void DesktopLoginPanel::Finish(std::optional<std::string> name) {
  if (!IsShown()) return;
  Node::Destroy(panel_);
  panel_ = login_ = guest_ = close_ = nullptr;
  field_ = hint_ = nullptr;
  if (textListener_) Input::Instance().RemoveTextListener(textListener_);
  textListener_ = 0;
  Input::Instance().EndTextEntry();
  // Moved out and called last, when IsShown is already false, so the callback may call Show again
  // and set a new onEnd_ without overwriting the function being run.
  auto onEnd = std::move(onEnd_);
  onEnd_ = nullptr;
  if (onEnd) onEnd(std::move(name));
}

}  // namespace engine
