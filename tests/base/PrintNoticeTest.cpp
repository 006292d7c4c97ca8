/*
 * Checks that, with recording off, each window's print command writes a PDF to the file stored
 * under the Telvano/Stampa/PDF setting and shows one OK-only information box naming that file with
 * native separators. The fixture seeds one article and one customer, opens windows by calling a
 * component's Main with a handle argument, and deletes them in TearDown. A second test prints
 * three stock lists against each case from UnwritableFiles and hands the messages to that helper's
 * expectTold check.
 */
#include "support/SuiteTest.h"
#include "support/UnwritableFiles.h"

#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/forms/Form.h"
#include "platform/printing/Printer.h"
#include "platform/settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace {

// Without a printer every printout of the windows lands in a PDF file, and
// the user is told which one.
class PrintNotice : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        execute("INSERT INTO articoli (Codice, Descrizione, [Scorta minima], riordino, [Scorta massima], giacenza, "
                "[Costo base]) VALUES ('AR00001', 'Vite', '10', '20', '100', '1', '1,00')");
        execute("INSERT INTO Clienti (Codice, [Ragione sociale]) VALUES ('CL00001', 'Rossi Srl')");
        // Recording is off so that print commands write real PDF files, which the first test reads
        // back; TearDown turns it on again before the base teardown.
        platform::printer().setRecording(false);
    }
    void TearDown() override
    {
        // open() only collects windows, so each one it opened is deleted here.
        for (QWidget* w : windows)
            delete w;
        platform::printer().setRecording(true);
        DatabaseTest::TearDown();
    }

    platform::Form* open(const char* progId)
    {
        auto entry = platform::createObject(QString::fromLatin1(progId));
        // Main takes one Int32 argument by reference; after the call args[0] holds the handle of
        // the window it opened, which windowFromHandle turns back into a widget.
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        auto* w = qobject_cast<platform::Form*>(platform::windowFromHandle(args[0].toInt32()));
        windows.push_back(w);
        return w;
    }
    static void click(platform::Form* w, const char* command)
    {
        w->findChild<platform::FCommand*>(QString::fromLatin1(command))->click();
    }

    std::vector<QWidget*> windows;
};

TEST_F(PrintNotice, EveryPrintoutNamesItsPdfFile)
{
    struct Printout {
        const char* name;
        std::function<void()> print;
    };
    const Printout printouts[] = {
        {"stock-level list", [this] { click(open("VaroltoBase.ArticoliFuoriScorta"), "Command1"); }},
        {"inventory", [this] { click(open("VaroltoBase.Inventario"), "Command1"); }},
        {"movement list", [this] { click(open("VaroltoBase.MagazzinoC"), "FCommand1"); }},
        {"job card", [this] { click(open("VaroltoBase.MagazzinoS"), "FCommand6"); }},
        // The list report's preview, printed from its own modal loop.
        {"customer list",
         [this] {
             platform::Form* customers = open("VaroltoBase.Clienti");
             bool printed = false;
             // The preview runs a modal loop inside the Command3 click, so this zero-delay timer
             // finds it as the active modal widget, presses its print button and closes it so that
             // the click can return.
             QTimer::singleShot(0, [&] {
                 QWidget* preview = QApplication::activeModalWidget();
                 ASSERT_NE(preview, nullptr);
                 preview->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
                 printed = true;
                 preview->close();
             });
             click(customers, "Command3");
             QApplication::processEvents();
             EXPECT_TRUE(printed);
         }},
    };
    for (const Printout& p : printouts) {
        SCOPED_TRACE(p.name);
        // Each printout gets its own file named after it, e.g. "inventory.pdf", so a file left by
        // an earlier entry cannot satisfy the checks.
        const QString file = pathOf(QString::fromLatin1(p.name) + ".pdf");
        // Print commands take their PDF target from this setting, so it is saved before each
        // print.
        platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), file);
        clearMessages();
        p.print();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, "Stampa salvata nel file:\n" + QDir::toNativeSeparators(file));
        EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbInformation);
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        // A PDF begins with the "%PDF" header, so this shows the file holds a PDF and does not
        // merely exist.
        EXPECT_TRUE(pdf.read(4) == "%PDF");
    }
}

// A printout that cannot be written to its file says so, with the file and
// the cause, and leaves nothing of itself: the stock lists said nothing.
TEST_F(PrintNotice, APrintoutThatCannotBeWrittenIsToldAndLeavesNoFile)
{
    execute("INSERT INTO articoli (Codice, Descrizione, giacenza, [Costo base]) VALUES ('AR00002', 'Dado', '50', '2,00')");
    const struct {
        const char* name;
        const char* progId;
        const char* command;
    } printouts[] = {
        {"inventory", "VaroltoBase.Inventario", "Command1"},
        {"stock-level list", "VaroltoBase.ArticoliFuoriScorta", "Command1"},
        {"movement list", "VaroltoBase.MagazzinoC", "FCommand1"},
    };
    // Each window is opened once and then printed against every unwritable case in turn, with
    // messages cleared before each click.
    const test::UnwritableFiles unwritable(folder());
    for (const auto& p : printouts) {
        platform::Form* w = open(p.progId);
        for (const auto& file : unwritable.files()) {
            SCOPED_TRACE(std::string(p.name) + ", " + file.what);
            test::UnwritableFiles::printTo(file.path);
            clearMessages();
            click(w, p.command);
            test::UnwritableFiles::expectTold(file, messages);
        }
    }
}

} // namespace
