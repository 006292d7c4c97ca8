#pragma once
#include <exception>
#include <initializer_list>
#include <memory>
#include <type_traits>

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

// A step as runSteps takes it: the callable itself, not a copy, so that a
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
// Only for the routines that are meant to carry on past their own failures.
void runSteps(std::initializer_list<StepRef> steps);

} // namespace platform
