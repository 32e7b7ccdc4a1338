#pragma once
#include <exception>
#include <functional>

namespace bm {

// Start-up and storage steps report completion through a resolve callable and
// failure through an optional reject callable.
using ResolveFunc = std::function<void()>;
using RejectFunc = std::function<void(const std::exception&)>;

}  // namespace bm
