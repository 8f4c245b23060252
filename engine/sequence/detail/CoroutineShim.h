#pragma once
// The one place that knows where the coroutine library lives. Everything else names
// detail::coro::coroutine_handle, detail::coro::suspend_always, detail::coro::suspend_never and
// detail::coro::noop_coroutine.
//
// The desktop compilers ship <coroutine>. The web toolchain (emscripten 3.1.6: clang 14 with its
// own libc++) has only <experimental/coroutine>, whose names are the same in
// std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace detail {
namespace coro = std;
}  // namespace detail
#else
#include <experimental/coroutine>
namespace detail {
namespace coro = std::experimental;
}  // namespace detail
   // NOTE: clang 14 warns at every co_await that it found coroutine_traits in std::experimental.
   // The web check builds with -Werror, so a game file with a sequence in it would fail. The
   // warning is only about where the library lives, so it is turned off for the rest of any
   // file that includes this one, and only in this fallback branch.
#if defined(__clang__) && defined(__has_warning)
#if __has_warning("-Wdeprecated-experimental-coroutine")
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
#endif
