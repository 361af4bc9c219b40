#pragma once
// The one place that includes the coroutine header: libc++ 13 (used for the web
// build) only ships the experimental one.
#if __has_include(<coroutine>)
#include <coroutine>
namespace kc::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace kc::coro
#else
#include <experimental/coroutine>
namespace kc::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace kc::coro
#endif
