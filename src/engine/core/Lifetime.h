#pragma once
#include <memory>

namespace engine {

// A token that lets holders of a non-owning pointer (tweens, routines, callbacks)
// tell whether the owner still exists. Each owner has its own token: copying an
// owner gives the copy a fresh one, so a clone never looks alive through the original.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }

  // Expires when the owner is freed.
  std::weak_ptr<void> Watch() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

}  // namespace engine
