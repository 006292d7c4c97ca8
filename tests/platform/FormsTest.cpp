/*
 * Tests the form layer: a single-window holder that loads its window once and forgets it on close,
 * design sizes in twips or pixels, control order, fractional font sizes, modal shows answered from
 * inside their loop, picture loading and painting, display queries, and the guard that turns a
 * failing user event into a message box. SingleWindowTest zeroes Window's statics and hooks MsgBox
 * so prompts are recorded rather than shown. Its TearDown unloads any window left and runs
 * deferred deletes, so each test starts with no window.
 */
#include "support/Modal.h"
#include "support/WidgetDriver.h"

#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/TabStrip.h"

#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A registry-like window: its load may fail, and it refuses to close while
// "Salva" is enabled, as the registry windows do.
class Window : public Form {
public:
    // Counts onLoad calls over every Window instance; SetUp zeroes it, so an expected 1 or 2
    // counts only that test's loads.
    static inline int loads = 0;
    // Makes onLoad raise ErrProvider; a test that sets it resets it before loading again.
    static inline bool failLoad = false;
    FCommand* salva;
    QStringList log;

    Window() : Form(nullptr, "Window")
    {
        // 11850 by 7860 twips; FormTest shows this gives 790 by 524 pixels (11850 / 15 = 790, 7860
        // / 15 = 524).
        setDesignSize(11850, 7860);
        salva = new FCommand(this, "BtnSalva", "Salva");
        // Salva starts disabled, so onQueryUnload lets the window close unless a test enables it.
        salva->setEnabled(false);
    }

protected:
    void onLoad() override
    {
        ++loads;
        if (failLoad)
            platform::raise(ErrProvider, "connessione non riuscita");
    }
    // Each refused close shows the message once and cancels, so Unload and close both return
    // false; RefusedCloseKeepsTheWindow counts two prompts for its two attempts.
    void onQueryUnload(bool& cancel) override
    {
        if (salva->isEnabled()) {
            MsgBox("I dati non sono stati salvati.", vbCritical, "Brenvik 2");
            cancel = true;
        }
    }
    void onUnload() override { log << "unload"; }
    void onResize() override { log << "resize"; }
};

// What an entry class's Main does with its single window.
qint32 Main() { return SingleWindow<Window>::get()->handle(); }

class SingleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window::loads = 0;
        Window::failLoad = false;
        // Records each prompt and answers vbOK at once, so no real message box blocks the test.
        setMsgBoxHook([this](const QString& p, int, const QString&) {
            shown << p;
            return int(vbOK);
        });
    }
    void TearDown() override
    {
        setMsgBoxHook(nullptr);
        // Salva is disabled first; otherwise onQueryUnload would cancel this Unload and the window
        // would outlive the test.
        if (Window* w = SingleWindow<Window>::existing()) {
            w->salva->setEnabled(false);
            w->Unload();
        }
        // An unloaded window is freed only by a deferred delete (see
        // ShownModallyItIsFreedOnlyOnceItsShowHasReturned), so this flush is what removes it
        // before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList shown;
};

TEST_F(SingleWindowTest, SecondMainGivesTheSameWindowWithoutLoadingAgain)
{
    const qint32 h = Main();
    EXPECT_EQ(Main(), h);
    EXPECT_EQ(Window::loads, 1);
    // The handle maps back to the very instance the holder keeps.
    EXPECT_EQ(windowFromHandle(h), SingleWindow<Window>::existing());
}

TEST_F(SingleWindowTest, MainAfterACloseLoadsAFreshWindow)
{
    Window* first = SingleWindow<Window>::get();
    EXPECT_TRUE(first->Unload());
    EXPECT_EQ(first->log, QStringList{"unload"});
    Window* second = SingleWindow<Window>::get();
    EXPECT_NE(second, first);
    EXPECT_EQ(Window::loads, 2);
}

TEST_F(SingleWindowTest, RefusedCloseKeepsTheWindow)
{
    Window* w = SingleWindow<Window>::get();
    w->salva->setEnabled(true);
    EXPECT_FALSE(w->Unload());
    EXPECT_FALSE(w->close());
    EXPECT_EQ(shown, (QStringList{"I dati non sono stati salvati.", "I dati non sono stati salvati."}));
    EXPECT_EQ(SingleWindow<Window>::get(), w);
    EXPECT_EQ(Window::loads, 1);
}

TEST_F(SingleWindowTest, FailedLoadReachesMainAndLeavesNoWindow)
{
    Window::failLoad = true;
    try {
        Main();
        // Reached only if Main returned instead of throwing.
        FAIL() << "the load's failure should reach Main";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrProvider);
    }
    // A failed load keeps no window, so the next Main loads again and loads reaches 2.
    EXPECT_EQ(SingleWindow<Window>::existing(), nullptr);
    Window::failLoad = false;
    Main();
    EXPECT_EQ(Window::loads, 2);
}

TEST(FormTest, DesignSizeAndScaleInTwipsOrPixels)
{
    Form f;
    f.setDesignSize(11850, 7860);
    EXPECT_EQ(f.size(), QSize(790, 524));
    // Scale is in twips by default; after switching to pixels ScaleWidth follows the widget's 790.
    EXPECT_DOUBLE_EQ(f.ScaleWidth(), 11850);
    EXPECT_DOUBLE_EQ(f.property("ScaleHeight").toDouble(), 7860);
    f.setScaleMode(ScaleMode::Pixels);
    EXPECT_DOUBLE_EQ(f.ScaleWidth(), 790);
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
}

TEST(FormTest, ResizeHookRunsOnceLoaded)
{
    Window w;
    drive::activate(&w);
    w.resize(400, 300);
    // A resize before loadForm does not reach onResize; only the one after it is logged.
    EXPECT_TRUE(w.log.isEmpty());
    w.loadForm();
    w.resize(500, 300);
    EXPECT_EQ(w.log, QStringList{"resize"});
}

TEST(FormTest, ControlsInDesignOrderWithTypeNames)
{
    Form f;
    auto* frame = new FFrame(&f, "Frame1");
    new FText(frame, "Codice");
    new FCommand(&f, "BtnNuovo");
    QStringList names;
    for (QWidget* c : f.Controls())
        names << c->objectName() + ":" + typeName(c);
    // Controls goes depth first in creation order: Codice, inside Frame1, comes before BtnNuovo.
    EXPECT_EQ(names, (QStringList{"Frame1:FFrame", "Codice:FText", "BtnNuovo:FCommand"}));
}

TEST(FormTest, FractionalFontSizesStay)
{
    FText t(nullptr, "T");
    // Quarter-point sizes must come back unrounded.
    for (double size : {8.25, 9.75, 12.75}) {
        setFontSize(&t, size);
        EXPECT_DOUBLE_EQ(fontSize(&t), size);
    }
}

class ModalTest : public ::testing::Test {
protected:
    // A dialog whose "OK" takes the typed text and closes it.
    struct Dialog : Form {
        QString chosen;
        FText* field;
        Dialog() : Form(nullptr, "Dialogo")
        {
            setDialog(true);
            field = new FText(this, "Campo");
            auto* ok = new FCommand(this, "BtnOK", "OK");
            // Unload here is what ends the modal loop, so showModal returns with chosen already
            // set.
            ok->onClick = [this] {
                chosen = field->text();
                Unload();
            };
        }
    };
};

TEST_F(ModalTest, TheAnswerRunsInsideTheModalLoopAndShowModalReturnsAfterIt)
{
    test::ModalAnswers answers([](Form& dialog) {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isShownModally());
        drive::type(dialog.findChild<FText*>("Campo"), "Italia");
        test::press(dialog, "BtnOK");
    });
    Dialog dialog;
    dialog.showModal();
    // shown lists the objectName of each form the answer ran for.
    EXPECT_EQ(answers.shown(), QStringList{"Dialogo"});
    EXPECT_EQ(dialog.chosen, "Italia");
    EXPECT_TRUE(dialog.isUnloaded());
    EXPECT_FALSE(dialog.isShownModally());
}

// The close of a window shown modally frees nothing: a window on the stack is
// never freed, a window on the heap stays for its owner, which reads it after
// the show, however many events run meanwhile.
TEST_F(ModalTest, AWindowOutlivesItsModalCloseUntilItsOwnerLetsItGo)
{
    test::ModalAnswers answers([](Form& dialog) {
        drive::type(dialog.findChild<FText*>("Campo"), "Roma");
        test::press(dialog, "BtnOK");
    });
    {
        Dialog onStack;
        onStack.showModal();
        // Deferred deletes run before chosen is read, proving the close scheduled nothing for an
        // object on the stack.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(onStack.chosen, "Roma");
    }
    QPointer<Dialog> alive;
    {
        ModalWindow<Dialog> owned(new Dialog);
        alive = owned.get();
        owned.show();
        // Events and deferred deletes both run, yet the dialog must stay while owned holds it.
        QEventLoop().processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(alive);
        EXPECT_EQ(owned->chosen, "Roma");
    }
    // The dialog is freed only when owned leaves its scope.
    EXPECT_FALSE(alive);
    EXPECT_EQ(answers.shown().size(), 2);
}

TEST_F(SingleWindowTest, ShownModallyItIsFreedOnlyOnceItsShowHasReturned)
{
    QPointer<Window> window = SingleWindow<Window>::get();
    test::ModalAnswers answers([](Form& w) { w.close(); });
    // The answer closes the window; after showModal returns it is unloaded but still alive, and is
    // freed only at the deferred delete below.
    window->showModal();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isUnloaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    // the next one is loaded afresh
    EXPECT_NE(SingleWindow<Window>::get(), nullptr);
}

TEST_F(ModalTest, ADialogLeftOpenByTheAnswerIsHidden)
{
    // The answer neither closes nor unloads; showModal still returns, leaving the form hidden and
    // loaded.
    test::ModalAnswers answers([](Form&) {});
    Form dialog;
    dialog.showModal();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isUnloaded());
}

TEST(PictureTest, EmptyPathGivesNoPictureAndABadFileRaises)
{
    EXPECT_TRUE(LoadPicture("").isNull());
    QTemporaryDir dir;
    const QString missing = dir.filePath("manca.bmp");
    const QString bad = dir.filePath("rotta.jpg");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    struct Case { QString path; int error; };
    // A missing file and a file that is no picture raise different error numbers.
    for (const Case& c : {Case{missing, 53}, Case{bad, 481}}) {
        try {
            LoadPicture(c.path);
            ADD_FAILURE() << qPrintable(c.path);
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
}

TEST(PictureTest, TiledAtNaturalSizeOrStretchedOnce)
{
    QImage tile(2, 2, QImage::Format_RGB32);
    tile.fill(Qt::white);
    tile.setPixelColor(0, 0, Qt::red);
    const QPixmap pic = QPixmap::fromImage(tile);

    QImage tiled(5, 5, QImage::Format_RGB32);
    tiled.fill(Qt::black);
    {
        QPainter p(&tiled);
        // Tiling the 2x2 picture over 5x5 puts a red pixel at 0, 2 and 4 on each axis; column and
        // row 4 hold the red corner of a tile cut by the edge.
        paintPicture(p, tiled.rect(), pic, true);
    }
    // A red corner at every multiple of the picture's size, up to the edge.
    for (int y = 0; y <= 4; y += 2)
        for (int x = 0; x <= 4; x += 2)
            EXPECT_EQ(tiled.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
    EXPECT_EQ(tiled.pixelColor(1, 1), QColor(Qt::white));

    QImage stretched(10, 10, QImage::Format_RGB32);
    {
        QPainter p(&stretched);
        // Stretching 2x2 to 10x10 makes each source pixel a 5x5 block: (2,2) falls in the red
        // block 0..4, (7,7) in a white block 5..9.
        paintPicture(p, stretched.rect(), pic, false);
    }
    EXPECT_EQ(stretched.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(stretched.pixelColor(7, 7), QColor(Qt::white));
}

TEST(PictureTest, ImageTakesItsPictureSizeUnlessStretched)
{
    QPixmap pic(30, 20);
    pic.fill(Qt::blue);
    Image img(nullptr, "Image1");
    img.resize(100, 100);
    img.setStretch(true);
    img.setPicture(pic);
    // While stretched the image keeps its own size; clearing Stretch through the property resizes
    // it to the picture's 30 by 20.
    EXPECT_EQ(img.size(), QSize(100, 100));
    img.setProperty("Stretch", false);
    EXPECT_EQ(img.size(), QSize(30, 20));
    EXPECT_EQ(typeName(&img), "Image");
}

TEST(DisplayTest, ScreenAndSystemColours)
{
    EXPECT_GT(screenWidthPixels(), 0);
    EXPECT_GT(screenHeightPixels(), 0);
    EXPECT_TRUE(systemColour(SystemColour::ActiveTitleBar).isValid());
    EXPECT_NE(systemColour(SystemColour::ActiveTitleBar), systemColour(SystemColour::ActiveTitleBarText));
}

} // namespace

namespace {

struct Shown {
    QString prompt;
    int buttons;
};

// A window whose load raises a tab's click, which fails.
class TabWindow : public Form {
public:
    TabStrip* tabs;
    bool loadSawFailure = false;
    TabWindow() : Form(nullptr, "TabWindow")
    {
        tabs = new TabStrip(this, "TabStrip1");
        tabs->addTab("Elenco");
        tabs->addTab("Scheda");
        // Every click of a tab raises, whichever tab is chosen.
        tabs->onClick = [] { platform::raise(ErrProvider, "tabella mancante"); };
    }

protected:
    void onLoad() override
    {
        try {
            // A failure raised from the load's own code reaches that code as an exception and
            // shows no message, as the test checks after loadForm.
            tabs->selectTab(2);
        } catch (const RuntimeError&) {
            loadSawFailure = true;
        }
    }
};

} // namespace

TEST(EventGuardTest, AUserEventFailsIntoAMessageAndCodeHearsTheFailuresOfTheEventsItRaises)
{
    std::vector<Shown> shown;
    setMsgBoxHook([&](const QString& prompt, int buttons, const QString&) {
        shown.push_back({prompt, buttons});
        return int(vbOK);
    });
    TabWindow w;
    w.loadForm();
    EXPECT_TRUE(w.loadSawFailure); // raised by the load's own code
    EXPECT_TRUE(shown.empty());

    // a command whose handler raises the failing tab click from its code
    auto* cmd = new FCommand(&w, "Command1", "Vai");
    bool handlerSawFailure = false;
    cmd->onClick = [&] {
        try {
            w.tabs->selectTab(1);
        } catch (const RuntimeError& e) {
            handlerSawFailure = true;
            // Rethrown so the failure passes to the guard around the command's click, which turns
            // it into one message; click itself does not throw.
            throw;
        }
    };
    EXPECT_NO_THROW(cmd->click());
    EXPECT_TRUE(handlerSawFailure);
    ASSERT_EQ(shown.size(), 1u);
    // The message names the error number and the raised text, with OK-only and critical buttons.
    EXPECT_EQ(shown[0].prompt, QString("Errore di run-time '%1':\n\ntabella mancante").arg(int(ErrProvider)));
    EXPECT_EQ(shown[0].buttons, vbOKOnly | vbCritical);

    // the user's click on a tab: the same guard
    EXPECT_NO_THROW(drive::click(w.tabs->tabBar(), w.tabs->tabBar()->tabRect(1).center()));
    EXPECT_EQ(shown.size(), 2u);
    // The hook is removed so later tests reach the real MsgBox.
    setMsgBoxHook(nullptr);
}
