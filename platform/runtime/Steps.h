#pragma once
#include "platform/runtime/RuntimeError.h"

#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>

namespace platform {

// What a failure other than the runtime's own stands as: a lack of memory as
// error 7, anything else as error 51 with its own text.
RuntimeError asRuntimeError(const std::exception& e);

// Runs one step and hands back its failure instead of raising it; nothing
// when it went through. A template, so that a step run once per row costs no
// function object.
template <class Step>
std::optional<RuntimeError> failureOf(Step&& step)
{
    try {
        step();
        return std::nullopt;
    } catch (const RuntimeError& e) {
        return e;
    } catch (const std::exception& e) {
        return asRuntimeError(e);
    }
}

// Runs one step and passes over its failure; returns whether it went through.
// Only for what may stand without it: showing a card, filling a list, laying
// out a window. A command that must be whole uses runCommand or failureOf.
template <class Step>
bool bestEffort(Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A step as the runners take it: the callable itself, not a copy, so that a
// list of steps costs no allocation. It lives until the call ends.
class StepRef {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, StepRef>>>
    StepRef(F&& f) // NOLINT: a lambda stands for a step as it is
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* o) { (*static_cast<std::remove_reference_t<F>*>(o))(); })
    {
        // written in place: a step that is a variable could be changed by a
        // step before it, while this one refers to it
        static_assert(std::is_rvalue_reference_v<F&&>, "a step is written in place");
    }
    void operator()() const { call_(object_); }

private:
    void* object_;
    void (*call_)(void*);
};

// Runs every step in order; a failing step is skipped and the next one runs.
// Only for the routines that are meant to carry on past their own failures:
// loading and laying out a window, the schema upgrades that tell each failure.
void runStepsBestEffort(std::initializer_list<StepRef> steps);

// The steps of a command that must be done whole: run in order up to the
// first that fails, whose failure is handed back (nothing when all went
// through). What the steps before it wrote stays: writes that must hold
// together go in one transaction, rolled back by the caller.
std::optional<RuntimeError> runCommand(std::initializer_list<StepRef> steps);

} // namespace platform
