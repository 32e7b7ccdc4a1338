#pragma once
#include <string>

namespace bm {

// Base of every screen and popup. (The window framework grows around this.)
class Window {
 public:
  virtual ~Window() = default;

  bool m_isShow = false;
  bool m_isInit = false;
  bool m_isLoad = false;
  int m_sortingOrder = 0;
  std::string m_name;
};

}  // namespace bm
