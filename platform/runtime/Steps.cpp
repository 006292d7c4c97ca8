#include "platform/runtime/Steps.h"
#include <exception>

namespace platform {

void runSteps(std::initializer_list<StepRef> steps)
{
    for (const auto& s : steps)
        tryStep(s);
}

} // namespace platform
