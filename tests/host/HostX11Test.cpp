#include "HostWindow.h"

#include "platform/controls/FlatControls.h"
#include "support/NoLauncher.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <QMenu>
#include <QTest>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QScrollArea>
#include <QStatusBar>
#include <cmath>
#include <functional>

// The frame under a real X server: the ctest host_x11 runs these on the xcb
// platform under a server of its own (tests/run-under-xvfb).
namespace {

class HostX11 : public Host {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform";
        Host::SetUp();
    }

    // The server answers in its own time: events run until `done` holds.
    static bool waitFor(const std::function<bool()>& done, int ms = 3000)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    // Waits until the module in front fills the frame and no more events come.
    void settle()
    {
        waitFor([this] { return shown() && shown()->size() == host->frameArea()->viewport()->size(); });
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 200)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    void maximise()
    {
        const QSize before = host->size();
        host->showMaximized();
        // Without a window manager nobody answers the request: the frame is
        // placed over the screen as a window manager would place it.
        if (!waitFor([&] { return host->size() != before; }, 1000))
            host->setGeometry(host->screen()->availableGeometry());
        settle();
    }
};

TEST_F(HostX11, MaximisingEnlargesTheModuleAndLaysOutItsControlsForTheNewSize)
{
    // Modules that rescale on every resize, and modules that skip the second
    // resize after their load.
    const struct {
        const char* area;
        const char* module;
        const char* control;
    } cases[] = {
        {"Anagrafiche", "Clienti", "BtnNuovo"},
        {"Anagrafiche", "Articoli", "BtnNuovo"},
        {"Documenti", "Fattura", "BtnNuovo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        openHost();
        ASSERT_TRUE(waitFor([this] { return host->isVisible() && host->windowHandle()->isExposed(); }));
        choose(QString::fromLatin1(c.area), QString::fromLatin1(c.module));
        settle();
        platform::Form* w = shown();
        ASSERT_NE(w, nullptr);
        auto* probe = w->findChild<platform::FCommand*>(QString::fromLatin1(c.control));
        ASSERT_NE(probe, nullptr);
        const QSize design = w->minimumSize();
        const QSize normal = w->size();
        const QRect before = probe->geometry();
        const double fontBefore = probe->font().pointSizeF();

        maximise();
        const QSize viewport = host->frameArea()->viewport()->size();
        EXPECT_EQ(w->size(), viewport);
        ASSERT_GT(w->width(), normal.width() + 100);
        ASSERT_GT(w->height(), normal.height() + 50);

        // The layout keeper scales place and size across and down, the font
        // by the lesser of the two.
        const double rx = double(w->width()) / normal.width();
        const double ry = double(w->height()) / normal.height();
        const QRect after = probe->geometry();
        EXPECT_NEAR(after.x(), before.x() * rx, 2);
        EXPECT_NEAR(after.y(), before.y() * ry, 2);
        EXPECT_NEAR(after.width(), before.width() * rx, 2);
        EXPECT_NEAR(after.height(), before.height() * ry, 2);
        auto lesser = [&](QSize s) {
            return std::min(double(s.width()) / design.width(), double(s.height()) / design.height());
        };
        EXPECT_NEAR(probe->font().pointSizeF(), fontBefore * lesser(w->size()) / lesser(normal), 0.1);

        for (platform::Form* f : host->openWindows())
            delete f;
        host.reset();
    }
}

// The letter after a caption's "&", lower case, or none.
QChar altLetter(const QString& caption)
{
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toLower() : QChar();
}

TEST_F(HostX11, AModulesButtonsKeepTheirAltKeysAndF10ReachesTheMenus)
{
    openHost();
    ASSERT_TRUE(waitFor([this] { return host->isVisible() && host->windowHandle()->isExposed(); }));
    host->activateWindow();
    ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == host.get(); }));
    // a module that shows its window modally has no buttons in the frame
    platform::setModalHook([](platform::Form& dialog) { dialog.close(); });
    int pressed = 0;
    QStringList seen;
    for (const host::Module& m : host->modules()) {
        if (m.picker)
            continue;
        SCOPED_TRACE(m.caption.toStdString());
        choose(m.area, m.caption);
        settle();
        platform::Form* w = shown();
        if (!w || plain(host->windowTitle()) != host::titleFor(m.caption))
            continue;
        for (auto* b : w->findChildren<platform::FCommand*>()) {
            const QChar letter = altLetter(b->text());
            if (letter.isNull() || !b->isVisibleTo(w))
                continue;
            b->setEnabled(true); // Salva and Annulla wait for Nuovo...
            bool clicked = false;
            const auto onClick = std::exchange(b->onClick, [&clicked] { clicked = true; });
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : host.get();
            QTest::keyClick(focus, letter.toLatin1(), Qt::AltModifier);
            waitFor([&clicked] { return clicked; }, 1000);
            EXPECT_TRUE(clicked) << "Alt+" << letter.toLatin1() << " does not press " << plain(b->text());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Alt+" << letter.toLatin1() << " opens a menu";
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
            b->onClick = onClick;
            ++pressed;
            seen << plain(b->text());
        }
    }
    EXPECT_GE(pressed, 10) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("Salva")) << seen.join(", ").toStdString();

    // the menus stay a key away
    QTest::keyClick(host.get(), Qt::Key_F10);
    ASSERT_TRUE(waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    QApplication::activePopupWidget()->close();
    platform::setModalHook(nullptr);
}

TEST_F(HostX11, TheStatusLineNamesTheModuleInFrontAgainOnceAMenuCloses)
{
    openHost();
    ASSERT_TRUE(waitFor([this] { return host->isVisible() && host->windowHandle()->isExposed(); }));
    host->activateWindow();
    ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == host.get(); }));
    choose("Anagrafiche", "Clienti");
    settle();
    auto status = [this] { return host->statusBar()->currentMessage(); };
    ASSERT_EQ(status(), "Clienti");
    auto openAndClose = [&](const std::function<void()>& open, const char* how) {
        open();
        ASSERT_TRUE(waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
            << how;
        // down the menu and back, as a user looks through it
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        if (QApplication::activePopupWidget())
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        waitFor([] { return QApplication::activePopupWidget() == nullptr; });
        QTest::keyClick(host.get(), Qt::Key_Escape); // the menu bar lets go
        settle();
        EXPECT_EQ(status(), "Clienti") << how;
    };
    openAndClose([this] { QTest::keyClick(host.get(), Qt::Key_F10); }, "F10");
    // "S&trumenti": a letter that no button of the customers takes
    openAndClose([this] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : host.get(), 't', Qt::AltModifier); },
                 "Alt+T");
}

// F1 through the desktop's own services of the xcb platform: without
// xdg-open the user is told why the help does not open; with one, it is
// handed the help file and nothing is said.
TEST_F(HostX11, F1OpensTheHelpThroughTheDesktopOrSaysWhyNot)
{
    openHost();
    ASSERT_TRUE(waitFor([this] { return host->isVisible() && host->windowHandle()->isExposed(); }));
    host->activateWindow(); // the key goes to the active window's shortcuts
    ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == host.get(); }));
    choose("Anagrafiche", "Clienti");
    QDir(folder()).mkpath("Guida");
    const QString help = folder() + "/Guida/Guida.chm";
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    {
        test::NoLauncher desktop;
        clearMessages();
        QTest::keyClick(host.get(), Qt::Key_F1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].prompt.startsWith("Impossibile aprire la guida \"" + help + "\": sul computer manca"))
            << messages[0].prompt;
    }
    test::NoLauncher desktop(true);
    clearMessages();
    QTest::keyClick(host.get(), Qt::Key_F1);
    EXPECT_TRUE(waitFor([&] { return !desktop.opened().isEmpty(); }));
    EXPECT_EQ(QString::fromUtf8(desktop.opened()).trimmed(), QUrl::fromLocalFile(help).toString(QUrl::FullyEncoded));
    EXPECT_TRUE(messages.empty()) << messages[0].prompt;
}

} // namespace
