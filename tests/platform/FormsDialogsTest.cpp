/*
 * Tests the platform's dialog and desktop helpers: Qt file filters, file dialogs, web and mail
 * links, program starting, help file paths, opening documents and folders, the country picker and
 * Qt's Italian translations. Most tests install a hook (file dialog, URL opening, program start,
 * country picker) that records each request and gives a set answer, then clear it with nullptr so
 * later tests get the real behaviour. Tests of the real dialogs queue a zero-delay timer before
 * the blocking call, so the callback runs inside the dialog's own modal loop and finds the dialog
 * as the active modal widget. Tests that start /bin/sh wait for a file the shell writes under a
 * temporary name and then renames, so the file they read is complete.
 */
#include "platform/dialogs/CountryPicker.h"
#include "platform/dialogs/Desktop.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/Translations.h"

#include "support/NoLauncher.h"
#include "support/SuiteTest.h"
#include "support/WidgetDriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using namespace platform;

namespace {

TEST(FileDialogTest, OldFiltersBecomeQtFilters)
{
    // Each case pairs a filter in the old form, with descriptions and patterns separated by '|'
    // and patterns by ';', with the Qt form of the same filter.
    struct Case { const char* old; const char* qt; };
    const Case cases[] = {
        {"Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif", "Tutti i file immagine (*.bmp *.jpg *.jpeg *.gif)"},
        {"File di testo (*.txt)|*.txt|Tutti i file|*.*", "File di testo (*.txt);;Tutti i file (*.*)"},
        {"", ""},
    };
    // The second case shows that a description already ending in its patterns is not given them
    // twice, and that filters are joined with ";;". An empty filter stays empty.
    for (const Case& c : cases)
        EXPECT_EQ(qtFileFilter(c.old), c.qt) << c.old;
}

TEST(FileDialogTest, HookAnswersOpenAndSave)
{
    // Records every request the hook receives, so the kind and title of each call can be checked
    // once the hook is gone.
    std::vector<FileDialogRequest> asked;
    setFileDialogHook([&](const FileDialogRequest& r) {
        asked.push_back(r);
        // A save request gets an empty answer, as a cancelled dialog gives, and an open request
        // gets a fixed path.
        return r.save ? QString() : QStringLiteral("/tmp/foto.jpg");
    });
    EXPECT_EQ(GetOpenFileName("Selezionare un'immagine", "Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif"), "/tmp/foto.jpg");
    EXPECT_EQ(GetSaveFileName("Salva", "Testo|*.txt"), "");
    // The hook is cleared before the ASSERT below. A failing ASSERT returns at once and would
    // otherwise leave the hook installed for the tests that follow.
    setFileDialogHook(nullptr);
    // The two requests arrive in call order: the open request first, then the save request.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(asked[0].title, "Selezionare un'immagine");
    EXPECT_TRUE(asked[1].save);
}

TEST(DesktopTest, StoredWebAddressesOpenOnlyAsHttpLinks)
{
    struct Case { const char* stored; const char* opened; };
    const Case cases[] = {
        {"www.brenvik.it", "http://www.brenvik.it"},
        {"  brenvik.it/listino  ", "http://brenvik.it/listino"},
        {"https://www.brenvik.it/a?b=1", "https://www.brenvik.it/a?b=1"},
        {"HTTP://brenvik.it", "http://brenvik.it"},
        {"www.brenvik.it:8080/x", "http://www.brenvik.it:8080/x"},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"C:\\Windows\\System32\\calc.exe", ""},
        {"/usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"ftp://brenvik.it", ""},
        {"mailto:info@brenvik.it", ""},
    };
    // The hook reports success, so the result of openWebAddress depends only on whether the
    // address was accepted.
    QStringList opened;
    setOpenUrlHook([&](const QUrl& u) {
        opened << u.toString();
        return true;
    });
    for (const Case& c : cases) {
        const QUrl url = webAddressUrl(c.stored);
        EXPECT_EQ(url.isValid() ? url.toString() : QString(), c.opened) << c.stored;
        EXPECT_EQ(openWebAddress(c.stored), url.isValid()) << c.stored;
    }
    setOpenUrlHook(nullptr);
    // Five of the twelve addresses are accepted. The count shows that refused addresses never
    // reach the hook.
    EXPECT_EQ(opened.size(), 5);
}

TEST(DesktopTest, EMailOpensAsAMailtoLinkAlsoWhenEmpty)
{
    struct Case { const char* stored; const char* opened; };
    const Case cases[] = {
        {"info@brenvik.it", "mailto:info@brenvik.it"},
        {"mailto:info@brenvik.it", "mailto:info@brenvik.it"},
        {"", "mailto:"},
    };
    for (const Case& c : cases) {
        const QUrl url = mailUrl(c.stored);
        // The scheme is mailto in every case. An empty address gives "mailto:", and an existing
        // "mailto:" prefix is not added again.
        EXPECT_EQ(url.scheme(), "mailto");
        EXPECT_EQ(url.toString(), c.opened) << c.stored;
    }
}

TEST(DesktopTest, ProgramArgumentsStaySeparateAndReachNoShell)
{
    // Holds all four values the hook receives, so each can be compared separately.
    struct Started { QString program; QStringList args; QString folder; QStringList environment; };
    std::vector<Started> started;
    setStartProgramHook([&](const QString& p, const QStringList& a, const QString& f, const QStringList& e) {
        started.push_back({p, a, f, e});
        return true;
    });
    // The arguments contain spaces and a semicolon. The test expects them back as the same four
    // separate list entries, unchanged.
    const QStringList args{"-", "/percorso con spazi/Report/Fattura/", "-", "Fattura; rm -rf ~"};
    EXPECT_TRUE(StartProgram("/opt/Pelmora/PelManager.exe", args, "/opt/Pelmora", {"PROVA=1"}));
    // An empty program name returns false. Because only one start is recorded below, it also never
    // reaches the hook.
    EXPECT_FALSE(StartProgram("", {}));
    setStartProgramHook(nullptr);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].args, args);
    EXPECT_EQ(started[0].folder, "/opt/Pelmora");
    EXPECT_EQ(started[0].environment, QStringList({"PROVA=1"}));
}

// The variables given reach the started program beside those it inherits,
// and only that program.
TEST(DesktopTest, AStartedProgramGetsItsOwnVariables)
{
    QTemporaryDir dir;
    // Set in this process before the start, so the started program inherits it.
    qputenv("BRENVIK_EREDITATA", "sì");
    // The value "uno = due" contains '=' itself, so only the first '=' may separate the name from
    // the value.
    ASSERT_TRUE(StartProgram("/bin/sh", {"-c", "printf '%s|%s' \"$BRENVIK_PROVA\" \"$BRENVIK_EREDITATA\" > seen.tmp && mv seen.tmp seen"},
                             dir.path(), {"BRENVIK_PROVA=uno = due"}));
    // Removes the inherited variable again, leaving this process's environment as it was before
    // the test.
    qunsetenv("BRENVIK_EREDITATA");
    QFile seen(dir.filePath("seen"));
    // Polls up to 500 times at 20 ms, about ten seconds, because StartProgram returns before the
    // shell has written anything.
    for (int i = 0; i < 500 && !seen.exists(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(seen.readAll()), QString::fromUtf8("uno = due|sì"));
    // The variable given for the started program never entered this process's own environment.
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("BRENVIK_PROVA"));
}

// The test program, as every program of the suite, ignores the signal of a
// file past the size limit; a program it starts gets the default back.
TEST(DesktopTest, AStartedProgramGetsTheDefaultActionOfAFileTooLarge)
{
    struct sigaction own {};
    // Passing nullptr as the new action only reads the current disposition and leaves it
    // unchanged.
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &own), 0);
    // Precondition of the test: this process ignores the signal sent for a file past the size
    // limit.
    ASSERT_EQ(own.sa_handler, SIG_IGN);
    QTemporaryDir dir;
    ASSERT_TRUE(StartProgram("/bin/sh", {"-c", "grep SigIgn /proc/$$/status > seen.tmp && mv seen.tmp seen"}, dir.path()));
    QFile seen(dir.filePath("seen"));
    for (int i = 0; i < 500 && !seen.exists(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    const QByteArray line = seen.readAll().simplified(); // "SigIgn: <mask in hexadecimal>"
    bool read = false;
    // The mask is read in base 16 from the text after the first space. Bit n-1 stands for signal
    // n, which is why the signal number is shifted by one less than itself.
    const qulonglong ignored = line.mid(line.indexOf(' ') + 1).toULongLong(&read, 16);
    ASSERT_TRUE(read) << line.constData();
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << line.constData();
}

TEST(DesktopTest, HelpFileIsThePartBeforeTheTopic)
{
    struct Case { const char* page; const char* file; };
    // The page's prefix and everything from "::" onwards are dropped, and backslashes become
    // slashes. A plain path comes back unchanged, and an empty page gives an empty file.
    const Case cases[] = {
        {"mk:@MSITStore:/srv/varolto/Guida/Guida.chm::/AClienti.htm", "/srv/varolto/Guida/Guida.chm"},
        {"mk:@MSITStore:C:\\Varolto\\Guida\\Guida.chm::/Fatture.htm", "C:/Varolto/Guida/Guida.chm"},
        {"ms-its:C:\\WINNT\\Help\\concepts.chm::/where_nw.htm", "C:/WINNT/Help/concepts.chm"},
        {"/srv/guida.chm", "/srv/guida.chm"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(helpFileOfPage(c.page), c.file) << c.page;
}

TEST(DesktopTest, DocumentsOpenButProgramsAndMissingFilesDoNot)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath("Guida.chm");
    const QString prog = dir.filePath("programma");
    for (const QString& path : {doc, prog}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The execute bit is the only difference between the program file and the document.
    QFile::setPermissions(prog, QFile::permissions(prog) | QFile::ExeOwner);
    QList<QUrl> opened;
    setOpenUrlHook([&](const QUrl& u) {
        opened << u;
        return true;
    });
    EXPECT_TRUE(OpenDocument(doc));
    EXPECT_FALSE(OpenDocument(prog));
    // The executable and the missing file are refused before any URL reaches the hook, so the hook
    // sees only the document, as a local-file URL.
    EXPECT_FALSE(OpenDocument(dir.filePath("manca.chm")));
    setOpenUrlHook(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
}

// Qt's own dialog through its own modal loop, on this system's locale (no
// Italian one is needed): its texts and columns are Italian; it starts in the
// data folder, then in the folder the user chose a file in last.
class RealFileDialog : public test::SuiteTest {};

TEST_F(RealFileDialog, SpeaksItalianAndStartsInTheDataFolderThenWhereTheUserChose)
{
    // Clears any hook left by other tests, so the real QFileDialog comes up.
    setFileDialogHook(nullptr);
    QDir(folder()).mkpath(QStringLiteral("Immagini"));
    const QString picture = pathOf(QStringLiteral("Immagini/logo.bmp"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two bytes are written, which is the size later checked through formattedDataSize(2).
        f.write("BM");
    }
    // Used only to format the expected size and dates, which are compared with what the dialog
    // shows on the system's own locale.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    struct Seen {
        QString folder, lookIn, fileName, open, cancel;
        QMap<QString, QStringList> rows; // name: size, type, date
    };
    // Looks at the dialog that comes up, then types `typed` and opens it, or
    // cancels when it is empty.
    auto look = [](Seen& seen, const QString& typed) {
        // The zero timer fires once GetOpenFileName has entered the dialog's modal loop. The
        // lambda captures seen by reference, which works because seen outlives the blocking call
        // that follows.
        QTimer::singleShot(0, [&seen, typed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // A failing ASSERT inside the callback returns from the callback only, not from the
            // test.
            ASSERT_NE(dialog, nullptr);
            seen.folder = dialog->directory().absolutePath();
            // These object names are those of the child widgets inside Qt's own, non-native file
            // dialog.
            seen.lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
            seen.fileName = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
            auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            seen.open = box->button(QDialogButtonBox::Open)->text();
            seen.cancel = box->button(QDialogButtonBox::Cancel)->text();
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QAbstractItemModel* model = view->model();
            // The model lists the folder in the background, so the test waits up to five seconds
            // for the first rows.
            EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 5000));
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                QStringList row;
                // Columns 1 to 3 hold the size, type and date; column 0 holds the name, which
                // becomes the map key.
                for (int c = 1; c <= 3; ++c)
                    row << model->index(r, c, view->rootIndex()).data().toString();
                seen.rows.insert(model->index(r, 0, view->rootIndex()).data().toString(), row);
            }
            if (typed.isEmpty()) {
                box->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            // The relative name is resolved against the folder the dialog is showing, which is the
            // data folder.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            box->button(QDialogButtonBox::Open)->click();
            if (dialog->isVisible()) { // the name was refused: the test fails, but ends
                ADD_FAILURE() << "not opened: " << typed.toStdString();
                dialog->reject();
            }
        });
    };

    Seen first;
    look(first, QStringLiteral("Immagini/logo.bmp"));
    EXPECT_EQ(GetOpenFileName(QStringLiteral("Selezionare un'immagine"), QStringLiteral("Tutti i file|*.*")), picture);
    // The first dialog starts in the data folder.
    EXPECT_EQ(QDir(first.folder), QDir(folder()));
    // Qt's own words in its Italian translation, however that words them
    // ("Cerca in:", "&Apri", ...): never its English ones.
    const auto expectItalian = [](const QString& shown, const char* english) {
        // After removing the '&' accelerator markers, each text must be non-empty and must differ
        // from Qt's English wording.
        EXPECT_FALSE(QString(shown).remove('&').trimmed().isEmpty()) << english;
        EXPECT_NE(QString(shown).remove('&'), QString::fromLatin1(english).remove('&'));
    };
    expectItalian(first.lookIn, "Look in:");
    expectItalian(first.fileName, "File &name:");
    expectItalian(first.open, "&Open");
    expectItalian(first.cancel, "Cancel");
    ASSERT_TRUE(first.rows.contains("Immagini"));
    // value(1) is the type column, which must not read "Folder".
    expectItalian(first.rows["Immagini"].value(1), "Folder");
    EXPECT_EQ(first.rows["Immagini"].value(2),
              italian.toString(QFileInfo(pathOf("Immagini")).lastModified(), QLocale::ShortFormat));

    Seen second;
    // An empty typed name makes the callback press Cancel, so GetOpenFileName returns an empty
    // string.
    look(second, QString());
    EXPECT_EQ(GetOpenFileName(QStringLiteral("Selezionare un'immagine"), QStringLiteral("Tutti i file|*.*")), "");
    // The second dialog starts in the folder of the file chosen in the first dialog.
    EXPECT_EQ(QDir(second.folder), QDir(pathOf("Immagini")));
    ASSERT_TRUE(second.rows.contains("logo.bmp"));
    EXPECT_EQ(second.rows["logo.bmp"][0], italian.formattedDataSize(2));
    EXPECT_EQ(second.rows["logo.bmp"][2], italian.toString(QFileInfo(picture).lastModified(), QLocale::ShortFormat));
}

// A desktop with no program to open what is asked: the user is told in
// Italian what could not be opened and why, once; what is no document, link
// or folder is refused without a word, as before.
class DesktopWithoutLauncher : public test::SuiteTest {};

TEST_F(DesktopWithoutLauncher, HelpLinksAndFoldersSayWhyNothingOpens)
{
    QDir(folder()).mkpath(QStringLiteral("Guida"));
    const QString help = pathOf(QStringLiteral("Guida/Guida.chm"));
    {
        QFile f(help);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("guida");
    }
    // Each case has a label for the trace, the call that should fail, and the opening words of the
    // message the user should see.
    struct Case { const char* what; std::function<bool()> open; QString told; };
    const std::vector<Case> cases = {
        {"help", [&] { return OpenDocument(help, QStringLiteral("la guida")); },
         "Impossibile aprire la guida \"" + help + "\": "},
        {"e-mail", [] { return openMail(QStringLiteral("info@ditta.it")); },
         "Impossibile aprire il collegamento \"mailto:info@ditta.it\": "},
        {"web", [] { return openWebAddress(QStringLiteral("www.ditta.it")); },
         "Impossibile aprire la pagina web \"http://www.ditta.it\": "},
        {"folder", [&] { return OpenFolder(folder()); }, "Impossibile aprire la cartella \"" + folder() + "\": "},
    };
    {
        test::NoLauncher desktop;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Empties the recorded messages, so each case counts only its own message.
            clearMessages();
            EXPECT_FALSE(c.open());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].prompt, c.told + "sul computer manca il programma che apre file e collegamenti "
                                                   "con l'applicazione scelta (xdg-open, del pacchetto xdg-utils).");
            // The message has only an OK button and the exclamation icon.
            EXPECT_EQ(messages[0].buttons, vbOKOnly | vbExclamation);
        }
        clearMessages();
        // An invalid address, a missing folder, a file given as a folder and a missing document
        // all fail without any message.
        EXPECT_FALSE(openWebAddress(QStringLiteral("javascript:alert(1)")));
        EXPECT_FALSE(OpenFolder(pathOf(QStringLiteral("manca"))));
        EXPECT_FALSE(OpenFolder(help));
        EXPECT_FALSE(OpenDocument(pathOf(QStringLiteral("manca.chm"))));
        EXPECT_TRUE(messages.empty());
    }
    // xdg-open is there but the desktop starts nothing (the launcher's hook
    // stands in for it)
    test::NoLauncher desktop(true);
    // This hook reports that the desktop started nothing, which leads to the other message text
    // below.
    setOpenUrlHook([](const QUrl&) { return false; });
    clearMessages();
    EXPECT_FALSE(OpenFolder(folder()));
    setOpenUrlHook(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Impossibile aprire la cartella \"" + folder()
                                      + "\": il desktop non ha avviato alcun programma per aprirlo.");
}

TEST(CountryPickerTest, HookAnswersAndTheListIsItalian)
{
    // For "Italia" the hook answers empty, as a cancelled picker does; for anything else it
    // answers "Svizzera".
    setCountryPickerHook([](const QString& current) { return current == "Italia" ? QString() : QStringLiteral("Svizzera"); });
    EXPECT_EQ(PickCountry("Francia"), "Svizzera");
    EXPECT_EQ(PickCountry("Italia"), "");
    setCountryPickerHook(nullptr);
    const QStringList names = countryNames();
    for (const char* n : {"Italia", "Germania", "Stati Uniti", "Regno Unito", "San Marino", "Città del Vaticano"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
    // Building a set from the names and comparing sizes shows that no name appears twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

// Typing a filter and pressing Enter in the real dialog, through its own
// modal loop: the first country left is the one chosen.
TEST(CountryPickerTest, EnterChoosesTheFirstCountryTheFilterLeaves)
{
    setCountryPickerHook(nullptr);
    struct Case { const char* current; const char* typed; int key; const char* chosen; };
    const Case cases[] = {
        {"Francia", "svizz", Qt::Key_Return, "Svizzera"},  // one country left
        {"", "germ", Qt::Key_Enter, "Germania"},            // nothing highlighted before
        {"Malta", "mal", Qt::Key_Return, "Guatemala"},      // the first of several, not the current
        {"Francia", "zzz", Qt::Key_Return, ""},             // nothing left: nothing chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Runs inside the picker's modal loop. The lambda captures c by reference, which works
        // because PickCountry blocks until the dialog has closed.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* search = dialog->findChild<QLineEdit*>();
            drive::type(search, QString::fromUtf8(c.typed));
            // The key event carries the text "\r" as well as the key code.
            drive::key(search, c.key, QStringLiteral("\r"));
        });
        EXPECT_EQ(PickCountry(QString::fromUtf8(c.current)), QString::fromUtf8(c.chosen));
        // Handles any events the closed dialog left behind before the next case opens a new one.
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(TranslationsTest, QtsOwnDialogsSpeakItalian)
{
    // Installation returns false when Qt's translation files cannot be found; the message says so.
    ASSERT_TRUE(platform::installItalianTranslations()) << "Qt's translations are not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Apri"));
    // The test expects installing the translations to also make Italian the default locale.
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
}
