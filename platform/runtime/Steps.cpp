#include "platform/runtime/Steps.h"
#include <exception>

namespace platform {

void runSteps(std::initializer_list<std::function<void()>> steps)
{
    for (const auto& s : steps)
        tryStep(s);
}

} // namespace platform
