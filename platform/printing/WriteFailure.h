#pragma once
#include "platform/runtime/FileFailure.h"
#include "platform/runtime/RuntimeError.h"

#include <QString>

namespace platform {

// A printout that did not reach its file: error 482 with a text that names
// the file and the cause. Windows tell its text as it is, never as a fault
// of the printer.
class PrintFileFailure : public RuntimeError {
public:
    // "Impossibile scrivere la stampa nel file <file>: <cause>": the file
    // could not be made.
    static PrintFileFailure notMade(const QString& file, const QString& cause);
    // "La stampa non è stata salvata nel file <file>: <cause>": its writing
    // failed; nothing of it took the name, an earlier file stays as it was.
    static PrintFileFailure notSaved(const QString& file, const QString& cause);
    // "La stampa è stata salvata nel file <file>, ma ...": the printout is
    // whole under its name, but the folder could not be synced after it, so
    // a power cut may bring the earlier file back. A printout all the same.
    static PrintFileFailure savedUnsynced(const QString& file, const QString& cause);

    // Whether the printout is in its file all the same.
    bool placed() const { return placed_; }

private:
    explicit PrintFileFailure(const QString& description, bool placed = false)
        : RuntimeError(482, description), placed_(placed)
    {
    }
    bool placed_;
};

// The steps of a printout as the windows run them, up to the first that
// fails: a printout is whole or none, and what was drawn before it goes.
// What failed is told once, at the end: a printout that did not reach its
// file by its own text, any other failure by the window's message. A
// printout in its file all the same is no failure: its text is a warning.
class PrintoutSteps {
public:
    // Runs a step; false when it, or one before it, failed.
    template <class Step>
    bool operator()(Step&& step)
    {
        if (failed())
            return false;
        try {
            step();
            return true;
        } catch (const PrintFileFailure& e) {
            if (e.placed()) {
                warning_ = e.description();
                return true;
            }
            told_ = e.description();
        } catch (const std::exception&) {
            failed_ = true;
        }
        // the next printout starts on a fresh document
        discard();
        return false;
    }
    bool failed() const { return failed_ || !told_.isEmpty(); }
    // Shows the failure, if any, in a critical message box: the file's own
    // text, else `otherwise`; else the warning, if any.
    void tell(const QString& otherwise, const QString& title) const;

private:
    static void discard();

    QString told_;
    QString warning_;
    bool failed_ = false;
};

} // namespace platform
