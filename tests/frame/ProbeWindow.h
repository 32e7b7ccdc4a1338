#pragma once
#include <functional>
#include <string>
#include <vector>

#include "frame/Param.h"
#include "frame/window/SingletonWindow.h"
#include "frame/window/WindowFactory.h"

namespace bm::test {

// What the probe windows saw, shared by every probe of a test.
struct ProbeLog {
  int constructed = 0;
  std::vector<std::string> calls;  // "Setting:init", "Setting:show 7", ...
  int Count(const std::string& call) const {
    int n = 0;
    for (auto& c : calls) n += c == call;
    return n;
  }
};

// A window class for framework tests: records its calls in a ProbeLog.
template <class Tag>
class ProbeWindowT : public SingletonWindow<ProbeWindowT<Tag>> {
 public:
  static inline ProbeLog* log = nullptr;
  static inline std::string bundleName;
  static inline int order = 0;
  static inline std::function<void()> onHide;  // runs inside OnHide
  static inline std::function<void()> onInit;  // runs inside OnInit, before the base

  ProbeWindowT() {
    if (log) ++log->constructed;
  }
  std::string bundle() const override { return bundleName; }
  void OnInit() override {
    this->m_sortingOrder = order;
    Note("init");
    if (onInit) onInit();
    Window::OnInit();
  }
  void RegistEvents() override {
    Note("regist");
    this->RegistEvent(UIEventType::ShowMsgBox, [](const EventParam&) {});
  }
  void OnShow(const EventParam& param) override {
    Window::OnShow(param);
    Note(param.empty() ? "show" : "show " + Param::Get<std::string>(param, 0));
  }
  void OnHide() override {
    Window::OnHide();
    Note("hide");
    if (onHide) onHide();
  }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }

  static void Install(WindowType type, ProbeLog& into, const std::string& bundle, int sortingOrder) {
    log = &into;
    bundleName = bundle;
    order = sortingOrder;
    onHide = nullptr;
    onInit = nullptr;
    WindowFactory::instance().SetConstructor(type, [] { return std::make_shared<ProbeWindowT<Tag>>(); });
  }

 private:
  void Note(const std::string& what) {
    if (log) log->calls.push_back(bundleName + ":" + what);
  }
};

struct FirstProbe {};
struct SecondProbe {};
using ProbeA = ProbeWindowT<FirstProbe>;
using ProbeB = ProbeWindowT<SecondProbe>;

// A plain view file: a root with a picture and a few named children.
inline std::string ProbeView(const std::string& name) {
  return R"({ "name": ")" + name + R"(", "size": [720, 1600], "pos": [0, 40],
    "children": [
      { "name": "a", "children": [ { "name": "leaf" } ] },
      { "name": "box", "children": [ { "name": "a", "text": { "text": "inner" } } ] },
      { "name": "btn", "size": [100, 100], "image": { "raycast": true } } ] })";
}

}  // namespace bm::test
