/*
 * Keeps the resets in a function-local static, built at first use, so registering works even
 * during another file's static initialisation.
 */
#include "frame/Singleton.h"

namespace bm {
namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

void Singletons::RegisterReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void Singletons::ResetAll() {
  auto& r = Resets();
  for (auto it = r.rbegin(); it != r.rend(); ++it) (*it)();
}

}  // namespace bm
