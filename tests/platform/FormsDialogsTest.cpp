#include "platform/dialogs/CountryPicker.h"
#include "platform/dialogs/Desktop.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/Translations.h"

#include "support/WidgetDriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(FileDialogTest, OldFiltersBecomeQtFilters)
{
    struct Case { const char* old; const char* qt; };
    const Case cases[] = {
        {"Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif", "Tutti i file immagine (*.bmp *.jpg *.jpeg *.gif)"},
        {"File di testo (*.txt)|*.txt|Tutti i file|*.*", "File di testo (*.txt);;Tutti i file (*.*)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtFileFilter(c.old), c.qt) << c.old;
}

TEST(FileDialogTest, HookAnswersOpenAndSave)
{
    std::vector<FileDialogRequest> asked;
    setFileDialogHook([&](const FileDialogRequest& r) {
        asked.push_back(r);
        return r.save ? QString() : QStringLiteral("/tmp/foto.jpg");
    });
    EXPECT_EQ(GetOpenFileName("Selezionare un'immagine", "Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif"), "/tmp/foto.jpg");
    EXPECT_EQ(GetSaveFileName("Salva", "Testo|*.txt"), "");
    setFileDialogHook(nullptr);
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
        EXPECT_EQ(url.scheme(), "mailto");
        EXPECT_EQ(url.toString(), c.opened) << c.stored;
    }
}

TEST(DesktopTest, ProgramArgumentsStaySeparateAndReachNoShell)
{
    struct Started { QString program; QStringList args; QString folder; QStringList environment; };
    std::vector<Started> started;
    setStartProgramHook([&](const QString& p, const QStringList& a, const QString& f, const QStringList& e) {
        started.push_back({p, a, f, e});
        return true;
    });
    const QStringList args{"-", "/percorso con spazi/Report/Fattura/", "-", "Fattura; rm -rf ~"};
    EXPECT_TRUE(StartProgram("/opt/Pelmora/PelManager.exe", args, "/opt/Pelmora", {"PROVA=1"}));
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
    qputenv("BRENVIK_EREDITATA", "sì");
    ASSERT_TRUE(StartProgram("/bin/sh", {"-c", "printf '%s|%s' \"$BRENVIK_PROVA\" \"$BRENVIK_EREDITATA\" > seen.tmp && mv seen.tmp seen"},
                             dir.path(), {"BRENVIK_PROVA=uno = due"}));
    qunsetenv("BRENVIK_EREDITATA");
    QFile seen(dir.filePath("seen"));
    for (int i = 0; i < 500 && !seen.exists(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(seen.readAll()), QString::fromUtf8("uno = due|sì"));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("BRENVIK_PROVA"));
}

TEST(DesktopTest, HelpFileIsThePartBeforeTheTopic)
{
    struct Case { const char* page; const char* file; };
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
    QFile::setPermissions(prog, QFile::permissions(prog) | QFile::ExeOwner);
    QList<QUrl> opened;
    setOpenUrlHook([&](const QUrl& u) {
        opened << u;
        return true;
    });
    EXPECT_TRUE(OpenDocument(doc));
    EXPECT_FALSE(OpenDocument(prog));
    EXPECT_FALSE(OpenDocument(dir.filePath("manca.chm")));
    setOpenUrlHook(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
}

TEST(CountryPickerTest, HookAnswersAndTheListIsItalian)
{
    setCountryPickerHook([](const QString& current) { return current == "Italia" ? QString() : QStringLiteral("Svizzera"); });
    EXPECT_EQ(PickCountry("Francia"), "Svizzera");
    EXPECT_EQ(PickCountry("Italia"), "");
    setCountryPickerHook(nullptr);
    const QStringList names = countryNames();
    for (const char* n : {"Italia", "Germania", "Stati Uniti", "Regno Unito", "San Marino", "Città del Vaticano"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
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
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* search = dialog->findChild<QLineEdit*>();
            drive::type(search, QString::fromUtf8(c.typed));
            drive::key(search, c.key, QStringLiteral("\r"));
        });
        EXPECT_EQ(PickCountry(QString::fromUtf8(c.current)), QString::fromUtf8(c.chosen));
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(TranslationsTest, QtsOwnDialogsSpeakItalian)
{
    ASSERT_TRUE(platform::installItalianTranslations()) << "Qt's translations are not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Apri"));
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
}
