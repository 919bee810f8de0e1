#pragma once
// Runs a hook the caller cannot vouch for (a component's Update, a button's
// listeners, an ad's completion) so that a throw costs one error line and no
// more: the frame, the tween or the callback list goes on.
//
//   engine::CallLogged([&] { c->Update(); },
//                      [&] { return "Exception in Update of " + c->TypeName(); });
//
// The line reads "<context>: <what()>" for a std::exception and "<context>"
// for anything else thrown. `context` is a string, or a function that makes
// one, called only when something was thrown (paths cost nothing otherwise).
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// Logs the exception being handled; call it from inside a catch block.
void LogCurrentException(std::string_view context);
// Logs a stored exception (a coroutine's, rethrown later); null logs nothing.
void LogException(const std::exception_ptr& error, std::string_view context);

// True when `fn` returned, false when it threw (and the throw was logged).
template <typename Fn, typename Context>
bool CallLogged(Fn&& fn, Context&& context) {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        if constexpr (std::is_invocable_v<Context&>) {
            const std::string text(context());
            LogCurrentException(text);
        } else {
            LogCurrentException(std::string_view(context));
        }
        return false;
    }
}

}  // namespace engine
