#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace bm {

// Every singleton and static holder registers a reset here, so that each
// test can start from a clean world.
class Singletons {
 public:
  static void RegisterReset(std::function<void()> reset);
  // Runs every registered reset (newest first).
  static void ResetAll();
};

// The single process-wide instance of a manager, created at first use.
template <class T>
class Singleton {
 public:
  static T& instance() {
    if (!ms_instance) {
      ms_instance = std::make_unique<T>();
      if (!registered_) {
        registered_ = true;
        Singletons::RegisterReset([] { ms_instance.reset(); });
      }
    }
    return *ms_instance;
  }
  // The instance if it exists, without creating one (safe while it is being reset).
  static T* TryInstance() { return ms_instance.get(); }
  // Drops the instance; the next use builds a fresh one.
  static void Reset() { ms_instance.reset(); }

 protected:
  Singleton() = default;

 private:
  static inline std::unique_ptr<T> ms_instance;
  static inline bool registered_ = false;
};

}  // namespace bm
