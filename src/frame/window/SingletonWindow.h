#pragma once
#include "frame/Singleton.h"
#include "frame/window/Window.h"

namespace bm {

// Base of every window class: the window of type T most recently constructed
// is reachable as T::instance(). Windows are created only by the window factory.
template <class T>
class SingletonWindow : public Window {
 public:
  // Null until the window type has been created once. Kept as the base it was
  // stored as: the cast to T waits until T is whole (here, in a base
  // constructor, T does not exist yet).
  static T* instance() { return static_cast<T*>(ms_window); }
  static void instance(T* window) { ms_window = window; }

 protected:
  SingletonWindow() {
    ms_window = this;
    if (!registered_) {
      registered_ = true;
      Singletons::RegisterReset([] { ms_window = nullptr; });
    }
  }
  ~SingletonWindow() override {
    if (ms_window == this) ms_window = nullptr;
  }

 private:
  static inline Window* ms_window = nullptr;
  static inline bool registered_ = false;
};

}  // namespace bm
