/*
 * Runs lists of steps under two policies: runStepsBestEffort passes over each failure and goes on,
 * while runCommand stops at the first failure and returns it.
 */
#include "platform/runtime/Steps.h"

namespace platform {

RuntimeError asRuntimeError(const std::exception& e)
{
    // A runtime error passes through unchanged, keeping its own number and text.
    if (auto* r = dynamic_cast<const RuntimeError*>(&e))
        return *r;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return RuntimeError(7, QStringLiteral("Memoria insufficiente"));
    return RuntimeError(51, QString::fromLocal8Bit(e.what()));
}

void runStepsBestEffort(std::initializer_list<StepRef> steps)
{
    for (const auto& s : steps)
        bestEffort(s);
}

std::optional<RuntimeError> runCommand(std::initializer_list<StepRef> steps)
{
    for (const auto& s : steps)
        if (auto failed = failureOf(s))
            return failed;
    return std::nullopt;
}

} // namespace platform
