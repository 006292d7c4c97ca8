/*
 * Host fixture that drives the main window over a fresh database: openHost builds and shows it,
 * menu, entries and choose reach the menus by caption with the "&" removed, and shown returns the
 * form on top of the frame's stack. TearDown deletes every open module window, then the host
 * window, and only then runs the database fixture's teardown.
 */
#pragma once
#include "support/SuiteTest.h"

#include "host/MainWindow.h"
#include "platform/forms/Form.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <memory>

// The host's frame on a fresh database, driven through its menus.
namespace {

// The caption is taken by value, so removing every "&" works on a copy: "A&zienda" becomes
// "Azienda".
QString plain(QString caption) { return caption.remove(QLatin1Char('&')); }

class Host : public test::DatabaseTest {
protected:
    void TearDown() override
    {
        if (host) {
            for (platform::Form* w : host->openWindows())
                delete w;
            host.reset();
        }
        DatabaseTest::TearDown();
    }

    void openHost()
    {
        host = std::make_unique<host::MainWindow>();
        host->show();
        QApplication::processEvents();
    }

    // Returns null when no area's plain caption matches.
    QMenu* menu(const QString& title) const
    {
        for (QAction* a : host->menuBar()->actions())
            if (plain(a->text()) == title)
                return a->menu();
        return nullptr;
    }
    // An unknown area gives an empty list; separators are skipped.
    QStringList entries(const QString& title) const
    {
        QStringList out;
        if (QMenu* m = menu(title))
            for (QAction* a : m->actions())
                if (!a->isSeparator())
                    out << a->text();
        return out;
    }
    // The ASSERT here returns only from choose, not from the test, so a test that calls choose
    // goes on after a missing area.
    void choose(const QString& area, const QString& caption)
    {
        QMenu* m = menu(area);
        ASSERT_NE(m, nullptr) << area;
        for (QAction* a : m->actions())
            if (plain(a->text()) == caption) {
                a->trigger();
                // Running events before returning lets the chosen module reach the front before
                // the caller reads it.
                QApplication::processEvents();
                return;
            }
        // This point is reached only when no entry of the area has the caption.
        FAIL() << caption.toStdString();
    }
    platform::Form* shown() const
    {
        auto* frame = host->findChild<QStackedWidget*>(QStringLiteral("Cornice"));
        // Returns null when the stack's current widget is not a Form.
        return qobject_cast<platform::Form*>(frame->currentWidget());
    }

    std::unique_ptr<host::MainWindow> host;
};

} // namespace
