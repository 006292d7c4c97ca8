/*
 * Shows the old runtime's message box through Qt. MsgBox puts the current subject before the text
 * and hands the result to the hook when one is set. Otherwise it builds a QMessageBox, taking the
 * icon from bits 0x70 of the style and the buttons with their Italian captions from bits 0x7, then
 * maps the clicked button back to the runtime's result. MsgBoxSubject saves the previous subject
 * and restores it when destroyed, so subjects nest.
 */
#include "platform/dialogs/MessageBox.h"

#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {
std::function<int(const QString&, int, const QString&)>& hook()
{
    static std::function<int(const QString&, int, const QString&)> h;
    return h;
}

QString& subject()
{
    static QString s;
    return s;
}
} // namespace

// A nested subject replaces the outer name rather than adding to it; the destructor puts the outer
// one back.
MsgBoxSubject::MsgBoxSubject(const QString& window) : previous_(subject()) { subject() = window; }

MsgBoxSubject::~MsgBoxSubject() { subject() = previous_; }

void setMsgBoxHook(std::function<int(const QString&, int, const QString&)> h) { hook() = std::move(h); }

int MsgBox(const QString& text, int buttons, const QString& title)
{
    // With subject "Clienti" and text "Salvare?" the prompt is "Clienti: Salvare?"; the hook
    // receives this prefixed prompt too.
    const QString prompt = subject().isEmpty() ? text : subject() + QStringLiteral(": ") + text;
    if (hook())
        return hook()(prompt, buttons, title);

    QMessageBox box(QApplication::activeWindow());
    box.setText(prompt);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    // vbCritical 16, vbQuestion 32, vbExclamation 48 and vbInformation 64 all lie within 0x70, so
    // vbYesNo | vbQuestion (36) gives 32 here and 4 in the button switch below.
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B { QMessageBox::StandardButton b; int result; const char* text; };
    std::vector<B> list;
    switch (buttons & 0x7) {
    case vbOKCancel: list = {{QMessageBox::Ok, vbOK, "OK"}, {QMessageBox::Cancel, vbCancel, "Annulla"}}; break;
    case vbYesNoCancel:
        list = {{QMessageBox::Yes, vbYes, "Sì"}, {QMessageBox::No, vbNo, "No"}, {QMessageBox::Cancel, vbCancel, "Annulla"}};
        break;
    case vbYesNo: list = {{QMessageBox::Yes, vbYes, "Sì"}, {QMessageBox::No, vbNo, "No"}}; break;
    default: list = {{QMessageBox::Ok, vbOK, "OK"}}; break;
    }
    QMessageBox::StandardButtons std;
    for (const auto& b : list)
        std |= b.b;
    box.setStandardButtons(std);
    // Captions are set after setStandardButtons because button() finds a standard button only once
    // it is on the box.
    for (const auto& b : list)
        box.button(b.b)->setText(QString::fromUtf8(b.text));
    const int chosen = box.exec();
    for (const auto& b : list)
        if (chosen == b.b)
            return b.result;
    // If exec's result matches none of the listed buttons, a box with only OK reports vbOK and any
    // other set reports vbCancel.
    return list.size() == 1 ? vbOK : vbCancel;
}

void tellNotDone(const QString& head, const RuntimeError& why, const QString& title)
{
    MsgBox(head + QStringLiteral(":\n") + why.description(), vbOKOnly | vbCritical, title);
}

} // namespace platform
