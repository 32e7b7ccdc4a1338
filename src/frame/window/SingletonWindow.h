#pragma once
#include "frame/Singleton.h"
#include "frame/window/Window.h"

namespace bm {

// Base of every window class: the window of type T most recently constructed
// is reachable as T::instance(). Windows are created only by the window factory.
template <class T>
class SingletonWindow : public Window {
 public:
  // Null until the window type has been created once.
  static T* instance() { return ms_instance; }
  static void instance(T* window) { ms_instance = window; }

 protected:
  SingletonWindow() {
    ms_instance = static_cast<T*>(this);
    if (!registered_) {
      registered_ = true;
      Singletons::RegisterReset([] { ms_instance = nullptr; });
    }
  }
  ~SingletonWindow() override {
    if (ms_instance == static_cast<T*>(this)) ms_instance = nullptr;
  }

 private:
  static inline T* ms_instance = nullptr;
  static inline bool registered_ = false;
};

}  // namespace bm
