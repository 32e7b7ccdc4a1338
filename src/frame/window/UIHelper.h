#pragma once
#include <memory>
#include <string>

#include "frame/Param.h"
#include "frame/Singleton.h"
#include "frame/window/WindowFactory.h"

namespace engine {
class Node;
}

namespace bm {

class Window;

// Node helpers of the window framework and the second step of window creation.
class UIHelper : public Singleton<UIHelper> {
 public:
  // The node at the relative path `goName` ("a/b") below `m_go`; null when
  // there is none or `m_go` is null.
  engine::Node* Find(engine::Node* m_go, const std::string& goName) const;
  // Hides a node by shrinking it to almost nothing, so it stays active (its
  // routines and tweens go on); showing restores scale 1, activating it first
  // if it was inactive. An inactive node asked to hide is left alone.
  void SetActive(engine::Node* go, bool isActive) const;
  // Loads the window's view, unless every window is being closed right now
  // (the creation is then given up and its type freed for later requests).
  // `failed` runs when the window is not made.
  void CreateWindow(std::shared_ptr<Window> win, WindowFactory::VoidHandle handle, bool isShow,
                    const EventParam& param, WindowFactory::VoidHandle failed = nullptr);
  // The same, shown, with no handle and no parameters.
  void CreateWindow(std::shared_ptr<Window> win);
};

}  // namespace bm
