#pragma once
#include <any>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace bm {

// The payload of an event: the raiser lays out the values, the handler reads them
// back with Param::Get in the same order.
using EventParam = std::vector<std::any>;

// Typed access to event payloads at both ends.
class Param {
 public:
  // Builds a payload. Texts are stored as std::string and argument-less callables
  // as std::function<void()>, so the handler knows what type to ask for.
  template <class... Args>
  static EventParam Make(Args&&... args) {
    EventParam p;
    p.reserve(sizeof...(Args));
    (p.push_back(Box(std::forward<Args>(args))), ...);
    return p;
  }

  // True when entry i exists and holds a T (a text also counts as std::string).
  template <class T>
  static bool Is(const EventParam& param, std::size_t i) {
    return i < param.size() && Peek<T>(param[i]) != nullptr;
  }

  // Entry i as T. A missing entry or one of another type is logged and gives
  // `fallback`: a raiser and a handler that disagree must not take the game down.
  template <class T>
  static T Get(const EventParam& param, std::size_t i, T fallback = T{}) {
    if (i >= param.size()) {
      LogMissing(i, param.size(), typeid(T));
      return fallback;
    }
    if (const T* v = Peek<T>(param[i])) return *v;
    if constexpr (std::is_same_v<T, std::string>) {
      if (auto* s = std::any_cast<const char*>(&param[i])) return *s ? std::string(*s) : std::string();
    }
    LogWrongType(i, param[i].type(), typeid(T));
    return fallback;
  }

 private:
  template <class T>
  static const T* Peek(const std::any& a) {
    if (const T* v = std::any_cast<T>(&a)) return v;
    return nullptr;
  }

  template <class A>
  static std::any Box(A&& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_array_v<std::remove_reference_t<A>>) {
      return std::any(std::string(a));
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
      const char* text = a;
      return std::any(text ? std::string(text) : std::string());
    } else if constexpr (std::is_invocable_v<D&> && !std::is_same_v<D, std::function<void()>> &&
                         !std::is_same_v<D, std::any>) {
      return std::any(std::function<void()>(std::forward<A>(a)));
    } else {
      return std::any(std::forward<A>(a));
    }
  }

  static void LogMissing(std::size_t i, std::size_t size, const std::type_info& wanted);
  static void LogWrongType(std::size_t i, const std::type_info& held, const std::type_info& wanted);
};

}  // namespace bm
