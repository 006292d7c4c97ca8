#include "platform/runtime/Steps.h"
#include <exception>

namespace platform {

bool tryStep(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void runSteps(std::initializer_list<std::function<void()>> steps)
{
    for (const auto& s : steps)
        tryStep(s);
}

} // namespace platform
