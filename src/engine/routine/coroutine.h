// The coroutine library types under their standard names. Some standard libraries still ship them
// only in <experimental/coroutine>; those names are brought into std here, so the routines are
// written once against the standard ones.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
