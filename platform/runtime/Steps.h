#pragma once
#include <functional>
#include <initializer_list>

namespace platform {

// Runs one step and swallows its failure; returns whether it went through.
bool tryStep(const std::function<void()>& step);

// Runs every step in order; a failing step is skipped and the next one runs.
// Only for the routines that are meant to carry on past their own failures.
void runSteps(std::initializer_list<std::function<void()>> steps);

} // namespace platform
