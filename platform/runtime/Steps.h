#pragma once
#include <exception>
#include <functional>
#include <initializer_list>

namespace platform {

// Runs one step and swallows its failure; returns whether it went through.
// A template, so that a step run once per row costs no function object.
template <class Step>
bool tryStep(Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Runs every step in order; a failing step is skipped and the next one runs.
// Only for the routines that are meant to carry on past their own failures.
void runSteps(std::initializer_list<std::function<void()>> steps);

} // namespace platform
