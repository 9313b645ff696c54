#pragma once
// The one place that names the coroutine library: g++ has <coroutine>, the
// browser build's libc++ 13 only <experimental/coroutine>.
#if __has_include(<coroutine>) && !defined(TAVRIK_FORCE_EXPERIMENTAL_CORO)
#include <coroutine>
namespace Tavrik::Engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace Tavrik::Engine::coro
#else
#include <experimental/coroutine>
namespace Tavrik::Engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Tavrik::Engine::coro
#endif
