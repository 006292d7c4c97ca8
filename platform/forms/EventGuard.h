#pragma once
#include <functional>

namespace platform {

// Every event of a control or window runs through runEvent. An event that the
// user raised (no other handler and no load running) runs inside the guard: a
// failure of its handler ends the handler, is shown in a message box with the
// runtime's error, and the window stays as the handler left it; nothing
// reaches the event loop. An event raised by code (a handler selecting a tab,
// a load setting a text) passes its failure on to that code, as the old
// runtime did. Returns whether the handler ran to its end.
bool runEvent(const std::function<void()>& handler);

template <class... Args, class... Given>
bool runEvent(const std::function<void(Args...)>& handler, Given&&... args)
{
    if (!handler)
        return true;
    return runEvent(std::function<void()>([&] { handler(std::forward<Given>(args)...); }));
}

// Code that raises events and handles their failures itself: while one
// lives, events pass their failures on (a window's load).
class CodeRunning {
public:
    CodeRunning();
    ~CodeRunning();
    CodeRunning(const CodeRunning&) = delete;
    CodeRunning& operator=(const CodeRunning&) = delete;
};

// A modal window's own loop: the user's events in it are the user's again,
// whatever code opened the window.
class UserEvents {
public:
    UserEvents();
    ~UserEvents();
    UserEvents(const UserEvents&) = delete;
    UserEvents& operator=(const UserEvents&) = delete;

private:
    int saved_;
};

} // namespace platform
