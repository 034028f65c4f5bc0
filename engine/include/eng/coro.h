#pragma once
// One coroutine code path for both compilers we ship with: g++ has <coroutine>, while the libc++
// of the web toolchain only has <experimental/coroutine>.
#if __has_include(<coroutine>) && !defined(VANTOREL_FORCE_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#else
#error "No coroutine support in this standard library"
#endif
