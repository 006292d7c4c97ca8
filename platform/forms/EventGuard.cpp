/*
 * Runs event handlers under a shared nesting counter. CodeRunning raises depth for its lifetime,
 * while UserEvents sets it to zero and restores it afterwards. runEvent catches failures only when
 * depth shows no enclosing handler or load, and shows them in a critical box.
 */
#include "platform/forms/EventGuard.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/runtime/RuntimeError.h"

#include <QCoreApplication>

namespace platform {

namespace {
int depth = 0; // handlers and loads running, outermost first

void showFailure(const QString& head, const QString& description)
{
    QString title = QCoreApplication::applicationName();
    if (title.isEmpty())
        title = QStringLiteral("Telvano");
    MsgBox(head + QStringLiteral(":\n\n") + description, vbOKOnly | vbCritical, title);
}
} // namespace

bool runEvent(const std::function<void()>& handler)
{
    if (!handler)
        return true;
    CodeRunning running;
    // runEvent's own CodeRunning makes depth 1 for a user's event; anything above 1 means an
    // enclosing handler or load, which receives the failure.
    if (depth > 1) {
        handler();
        return true;
    }
    try {
        handler();
        return true;
    } catch (const RuntimeError& e) {
        showFailure(QStringLiteral("Errore di run-time '%1'").arg(e.number()), e.description());
    } catch (const std::exception& e) {
        showFailure(QStringLiteral("Errore di run-time"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showFailure(QStringLiteral("Errore di run-time"), QStringLiteral("Errore sconosciuto"));
    }
    // Reached only after a failure was caught and shown.
    return false;
}

CodeRunning::CodeRunning() { ++depth; }
CodeRunning::~CodeRunning() { --depth; }

UserEvents::UserEvents() : saved_(depth) { depth = 0; }
UserEvents::~UserEvents() { depth = saved_; }

} // namespace platform
