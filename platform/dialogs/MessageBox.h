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

class RuntimeError;
// Tells in a critical box that a command was not done, and why: the head
// ("Impossibile eliminare il documento"), then the failure's own text.
void tellNotDone(const QString& head, const RuntimeError& why, const QString& title);

// While one lives, every message box names the window it speaks for before
// its text ("Clienti: I dati non sono stati salvati."): the host asks the
// close guards of modules that the user may not be looking at.
class MsgBoxSubject {
public:
    explicit MsgBoxSubject(const QString& window);
    ~MsgBoxSubject();
    MsgBoxSubject(const MsgBoxSubject&) = delete;
    MsgBoxSubject& operator=(const MsgBoxSubject&) = delete;

private:
    QString previous_;
};

// Routes every message box to the hook (tests answer and record them); an
// empty hook restores the real dialog.
void setMsgBoxHook(std::function<int(const QString& prompt, int buttons, const QString& title)> hook);

} // namespace platform
