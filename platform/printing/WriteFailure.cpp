/*
 * Builds the texts of a printout that missed its file, each naming the file with the platform's
 * own separators, and the two PrintoutSteps members that drop the printer's document after a
 * failed step and tell once how the steps ended.
 */
#include "platform/printing/WriteFailure.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/printing/Printer.h"

#include <QDir>

namespace platform {

PrintFileFailure PrintFileFailure::notMade(const QString& file, const QString& cause)
{
    return PrintFileFailure(
        QStringLiteral("Impossibile scrivere la stampa nel file %1: %2").arg(QDir::toNativeSeparators(file), cause));
}

PrintFileFailure PrintFileFailure::notSaved(const QString& file, const QString& cause)
{
    return PrintFileFailure(
        QStringLiteral("La stampa non è stata salvata nel file %1: %2").arg(QDir::toNativeSeparators(file), cause));
}

PrintFileFailure PrintFileFailure::savedUnsynced(const QString& file, const QString& cause)
{
    // Only this failure is placed, so PrintoutSteps keeps its text as a warning and goes on with
    // the next step.
    return PrintFileFailure(QStringLiteral("La stampa è stata salvata nel file %1, ").arg(QDir::toNativeSeparators(file))
                                + unsyncedMeaning(cause),
                            true);
}

void PrintoutSteps::discard()
{
    try {
        printer().KillDoc();
    } catch (const std::exception&) {
    }
}

void PrintoutSteps::tell(const QString& otherwise, const QString& title) const
{
    // A failure outranks a warning: the warning of a placed file shows only when no step failed.
    if (failed())
        MsgBox(told_.isEmpty() ? otherwise : told_, vbOKOnly | vbCritical, title);
    else if (!warning_.isEmpty())
        MsgBox(warning_, vbOKOnly | vbExclamation, title);
}

} // namespace platform
