#pragma once
// Tests reach a modal window from inside its own loop through one hook per window type: the
// window runs the hook once it is first shown. Without a hook nothing happens.
#include <functional>
#include <utility>

namespace mk::gui {

template <class Window>
std::function<void(Window&)>& TestHookOf() {
    static std::function<void(Window&)> hook;
    return hook;
}

template <class Window>
void SetTestHook(std::function<void(Window&)> hook) {
    TestHookOf<Window>() = std::move(hook);
}

template <class Window>
void RunTestHook(Window& window) {
    if (auto& hook = TestHookOf<Window>()) hook(window);
}

} // namespace mk::gui
