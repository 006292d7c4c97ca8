#pragma once
#include "host/Modules.h"

#include <QString>
#include <functional>

class QWidget;

namespace host {

// One look at a window: the window at its design size in one of its states.
struct WindowView {
    QString window; // the window's name ("Form2"), with the document kind where it has one
    QString state;  // the selected tab's caption ("Elenco", "Scheda"), or "" for a window without tabs
    QWidget* widget = nullptr;
};

// Opens every window the host offers, one after the other, at its design size
// (module windows, and the dialogs that a module or the member command shows
// modally), shows each in every tab it has (list and card) and calls `look`
// on each state; then closes the window again. Returns what could not be
// opened, one line per module.
QStringList tourWindows(const std::function<void(const WindowView&)>& look);

// Saves every view of tourWindows as "<window>[-<state>].png" in `folder`;
// returns the files written.
QStringList saveScreenshots(const QString& folder, QStringList* failures = nullptr);

} // namespace host
