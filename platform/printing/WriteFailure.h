#pragma once
#include "platform/runtime/FileFailure.h"
#include "platform/runtime/RuntimeError.h"

#include <QByteArray>
#include <QString>

namespace platform {

// Writes `bytes` as the whole content of `path`, or fails leaving no part of
// it: a regular file is written beside its place and put there only once it
// is whole (a file already there stays as it was until then); a device named
// as the file (/dev/full) is written in place and never removed. On failure
// it gives the cause in Italian, else an empty text; `made` tells whether the
// file could be made at all, as opposed to not taking what was written.
QString writeFileWhole(const QString& path, const QByteArray& bytes, bool* made = nullptr);

// A printout that did not reach its file: error 482 with a text that names
// the file and the cause. Windows tell its text as it is, never as a fault
// of the printer.
class PrintFileFailure : public RuntimeError {
public:
    // "Impossibile scrivere la stampa nel file <file>: <cause>": the file
    // could not be made.
    static PrintFileFailure notMade(const QString& file, const QString& cause);
    // "La stampa non è stata salvata nel file <file>: <cause>": its writing
    // failed, and what was written of it is gone.
    static PrintFileFailure notSaved(const QString& file, const QString& cause);

private:
    explicit PrintFileFailure(const QString& description) : RuntimeError(482, description) {}
};

// The steps of a printout as the windows run them, up to the first that
// fails: a printout is whole or none, and what was drawn before it goes.
// What failed is told once, at the end: a printout that did not reach its
// file by its own text, any other failure by the window's message.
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
    // text, else `otherwise`.
    void tell(const QString& otherwise, const QString& title) const;

private:
    static void discard();

    QString told_;
    bool failed_ = false;
};

} // namespace platform
