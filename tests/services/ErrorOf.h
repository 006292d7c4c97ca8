#pragma once
#include "platform/runtime/RuntimeError.h"

#include <functional>

namespace test {

// The runtime error number that f raises, or 0 when it goes through.
inline int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

} // namespace test
