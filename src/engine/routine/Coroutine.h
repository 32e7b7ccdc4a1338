#pragma once
// The coroutine support the routines use, wherever the standard library keeps it:
// the WebAssembly toolchain's library still has only the early, experimental
// header, with the same types under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
