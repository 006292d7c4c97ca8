/*
 * Walks every offered module through its entry point and hands each resulting window, once per tab
 * of its tab strip, to a callback; saveScreenshots uses that callback to write PNG files. Windows
 * a module opens modally reach the callback through a modal hook that is set again for each module
 * and closes them so that the modal call returns. An exception from a module becomes one failure
 * line, and the tour goes on with the next module.
 */
#include "host/WindowTour.h"

#include "platform/components/Component.h"
#include "platform/forms/Form.h"
#include "platform/forms/TabStrip.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace host {

namespace {

QString nameOf(const QWidget* w, const Module& m)
{
    // With no object name, the last part of the class name is used, so VaroltoBase.Fatture with
    // document kind DDT is named Fatture-DDT.
    QString name = w->objectName().isEmpty() ? QString(m.progId).section(QLatin1Char('.'), -1) : w->objectName();
    if (!m.tipoDoc.isEmpty())
        name += QLatin1Char('-') + m.tipoDoc;
    return name;
}

// Every state of a window: each tab of its tab strip in turn, or the window
// as it is.
void lookAt(QWidget* w, const Module& m, const std::function<void(const WindowView&)>& look)
{
    w->show();
    QApplication::processEvents();
    auto* tabs = w->findChild<platform::TabStrip*>(QStringLiteral("TabStrip1"));
    if (!tabs || tabs->tabCount() == 0) {
        look({nameOf(w, m), QString(), w});
        return;
    }
    for (int i = 1; i <= tabs->tabCount(); ++i) {
        // Once the strip is disabled, the remaining tabs are not visited.
        if (!tabs->isEnabled())
            break;
        tabs->selectTab(i);
        QApplication::processEvents();
        look({nameOf(w, m), tabs->tabCaption(i), w});
    }
}

} // namespace

QStringList tourWindows(const std::function<void(const WindowView&)>& look)
{
    QStringList failures;
    for (const Module& m : offeredModules()) {
        // a module that shows its window modally is seen through the hook
        platform::setModalHook([&](platform::Form& dialog) {
            lookAt(&dialog, m, look);
            dialog.close();
        });
        try {
            auto obj = platform::createObject(m.progId);
            if (m.picker) {
                obj->invoke(QStringLiteral("ShowSelectDialog"));
            } else {
                if (!m.tipoDoc.isEmpty())
                    obj->setProperty(QStringLiteral("TipoDoc"), m.tipoDoc);
                std::vector<platform::Variant> args{platform::Variant(qint32(0))};
                obj->invoke(QStringLiteral("Main"), args);
                // Main writes the window's handle back into the argument. The QPointer turns null
                // if the window is destroyed while it is being looked at.
                QPointer<QWidget> w = platform::windowFromHandle(args[0].toInt32());
                if (w) {
                    lookAt(w, m, look);
                    if (auto* f = qobject_cast<platform::Form*>(w.data()); f && !f->Unload())
                        delete w.data();
                    else if (w && !qobject_cast<platform::Form*>(w.data()))
                        w->close();
                }
            }
        } catch (const std::exception& e) {
            failures << m.caption + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
        }
        // Lets posted events, such as deferred deletions, run before the next module starts.
        QApplication::processEvents();
    }
    platform::setModalHook(nullptr);
    return failures;
}

QStringList saveScreenshots(const QString& folder, QStringList* failures)
{
    QDir().mkpath(folder);
    QStringList written;
    const QStringList failed = tourWindows([&](const WindowView& v) {
        QString name = v.window;
        if (!v.state.isEmpty())
            name += QLatin1Char('-') + v.state;
        // A view of window Form2 in tab Scheda cliente becomes Form2-Scheda_cliente.png; a failed
        // save is simply left out of the returned list.
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
        if (v.widget->grab().save(file))
            written << file;
    });
    if (failures)
        *failures = failed;
    return written;
}

} // namespace host
