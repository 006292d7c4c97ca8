#pragma once
#include <QString>
#include <functional>

namespace platform {

// Values of the old runtime's message box.
enum MsgBoxStyle {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};
enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// Shows a modal message box; returns the button chosen.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());

// Routes every message box to the hook (tests answer and record them); an
// empty hook restores the real dialog.
void setMsgBoxHook(std::function<int(const QString& prompt, int buttons, const QString& title)> hook);

} // namespace platform
