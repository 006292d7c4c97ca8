/*
 * Checks that the shared printer starts each document from its own defaults however the previous
 * one ended, and that printouts made one after another in one process match the same printouts
 * made alone, page for page and word for word. PrinterSettings snapshots what a document may
 * change, and printTo stores the PDF target that every print reads. DocumentEnd drives the printer
 * directly. PrintoutsInOneSession seeds a database, opens windows through their component Main,
 * captures reports through the preview hook, and compares files by their MediaBox entries and
 * pdftotext words.
 */
#include "support/Modal.h"
#include "support/PdfText.h"
#include "support/SuiteTest.h"
#include "support/UnwritableFiles.h"
#include "support/WidgetDriver.h"

#include "base/company-print/LabelFrm.h"
#include "platform/components/Component.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TabStrip.h"
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrintout.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <optional>

namespace {

// What a document may set, as the printer tells it.
struct PrinterSettings {
    QString fontName;
    double fontSize = 0;
    bool fontBold = false;
    double x = 0, y = 0;
    bool landscape = false;
    double width = 0, height = 0;

    static PrinterSettings of(platform::Printer& p)
    {
        return {p.FontName(), p.FontSize(), p.FontBold(), p.CurrentX(), p.CurrentY(), p.landscape(), p.ScaleWidth(),
                p.ScaleHeight()};
    }
    // Defaulted equality compares all eight fields exactly, doubles included, so a snapshot
    // matches the fresh one only if every value came back unchanged.
    bool operator==(const PrinterSettings&) const = default;
};

// Lets gtest print a mismatched snapshot, e.g. after setEverything: "Courier New 7 bold at 300,400
// landscape 8504x5669".
std::ostream& operator<<(std::ostream& os, const PrinterSettings& s)
{
    return os << s.fontName << ' ' << s.fontSize << (s.fontBold ? " bold" : "") << " at " << s.x << ',' << s.y
              << (s.landscape ? " landscape " : " portrait ") << s.width << 'x' << s.height;
}

// The TearDowns pass an empty string here to reset the target for later tests.
void printTo(const QString& file)
{
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), file);
}

class DocumentEnd : public test::SuiteTest {
protected:
    void TearDown() override
    {
        // Undoes what the tests set: recording back on, the notice hook removed, the PDF target
        // cleared, then the suite's own teardown.
        p.setRecording(true);
        platform::setPrintFileNoticeHook(nullptr);
        printTo(QString());
        SuiteTest::TearDown();
    }
    // Everything a label sheet and a landscape printout set, on a second page.
    void setEverything()
    {
        // Width comes before height; at 20 units per point, as the landscape PDF test checks, this
        // is about 283 by 425 points.
        p.setPaper(5669, 8504); // 10 x 15 cm
        p.setLandscape(true);
        p.setFontName(QStringLiteral("Courier New"));
        p.setFontSize(7);
        p.setFontBold(true);
        // Something is printed before NewPage so that the settings are left on a second page, not
        // the first.
        p.Print(QStringLiteral("prima pagina"));
        p.NewPage();
        p.setCurrentX(300);
        p.setCurrentY(400);
    }
    // The printer that platform::printer() returns, used both by these tests and by the code they
    // drive; whatever state a document leaves on it is what these tests check.
    platform::Printer& p = platform::printer();
};

// However a document ends, the next one starts where a fresh printer does:
// its own paper, portrait, its font, at the top of its first page.
TEST_F(DocumentEnd, EveryEndingGivesTheNextDocumentThePrintersOwnSettings)
{
    const QString good = pathOf(QStringLiteral("buona.pdf"));
    const test::UnwritableFiles unwritable(folder());
    struct Ending {
        const char* what;
        bool recording;
        QString file; // where the document goes without the recording back end
        std::function<void(platform::Printer&)> end;
    };
    // EndDoc sends the document and KillDoc throws it away; each is tried with recording on and
    // off.
    const auto sent = [](platform::Printer& p) { p.EndDoc(); };
    const auto thrownAway = [](platform::Printer& p) { p.KillDoc(); };
    std::vector<Ending> endings{
        {"recorded, sent", true, {}, sent},
        {"recorded, thrown away", true, {}, thrownAway},
        {"sent", false, good, sent},
        {"thrown away", false, good, thrownAway},
    };
    // One more ending per unwritable file case, with recording off so that the file is really
    // written.
    for (const auto& file : unwritable.files()) {
        // A file that cannot be made fails the first drawing, one that cannot
        // be written the sending; a label sheet goes on to EndDoc either way.
        endings.push_back({file.what, false, file.path, [](platform::Printer& p) {
                               // The error EndDoc raises for an unwritable file is swallowed; only
                               // the state left afterwards is checked.
                               try {
                                   p.EndDoc();
                               } catch (const platform::RuntimeError&) {
                               }
                           }});
    }
    // An empty hook takes the notice of the written file, so the endings that send to the good
    // file show nothing.
    platform::setPrintFileNoticeHook([](const QString&) {});
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        p.setRecording(e.recording);
        printTo(good);
        // Taken before anything is drawn, and EndDoc with nothing drawn writes no file, so this is
        // the baseline every ending must return to.
        const PrinterSettings fresh = PrinterSettings::of(p);
        p.EndDoc(); // nothing drawn: no file
        printTo(e.file);
        // With recording off, an unwritable file may make setEverything throw at its first
        // drawing; that is accepted only then, and the ending below still runs.
        try {
            setEverything();
            EXPECT_TRUE(p.landscape());
            // The paper turned as asked, measured as it is drawn.
            EXPECT_DOUBLE_EQ(p.ScaleWidth(), 8504);
            EXPECT_DOUBLE_EQ(p.ScaleHeight(), 5669);
        } catch (const platform::RuntimeError&) {
            EXPECT_FALSE(e.recording);
        }
        e.end(p);
        // The good target is restored, as when fresh was taken, before comparing, and the EndDoc
        // below again has nothing drawn.
        printTo(good);
        EXPECT_EQ(PrinterSettings::of(p), fresh);
        if (e.recording) {
            // Clearing the record and printing one line shows the next document starts on page 1,
            // not on the second page setEverything reached.
            p.clearRecorded();
            p.Print(QStringLiteral("dopo"));
            EXPECT_EQ(p.recorded(platform::PrintRecord::Kind::Text).at(0).page, 1);
        }
        p.EndDoc();
    }
}

// A paper turned to landscape prints on the page it is measured as.
TEST_F(DocumentEnd, APaperTurnedLandscapeIsDrawnAsMeasured)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    const QString file = test::printToPdf(folder(), [this] {
        p.setPaper(5669, 8504);
        p.setLandscape(true);
        // The text sits two line heights above the bottom, so it stays on the page only if the
        // height really is the turned 5669 and not 8504.
        p.setCurrentY(p.ScaleHeight() - 2 * p.TextHeight());
        p.Print(QStringLiteral("ultima"));
        p.EndDoc();
    });
    const auto words = test::pdfWords(file);
    ASSERT_EQ(words.size(), 1u);
    // Dividing by 20 gives PDF points: 8504 / 20 = 425.2 wide and 5669 / 20 = 283.45 high, each
    // within half a point.
    EXPECT_NEAR(words[0].pageWidth, 8504 / 20.0, 0.5);
    EXPECT_NEAR(words[0].pageHeight, 5669 / 20.0, 0.5);
    EXPECT_LT(words[0].bottom, words[0].pageHeight);
}

// Every printout of the windows, made one after another in one process (the
// host runs every window in one), each the same as when it is made alone.
class PrintoutsInOneSession : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base setup runs first so that the tables exist before the inserts.
        DatabaseTest::SetUp();
        // 300 articles under their minimum, ten to reorder, ten above their
        // maximum; one description long enough to turn a report's page.
        execute(QStringLiteral(
            "insert into articoli (Codice, Descrizione, [Scorta minima], riordino, [Scorta massima], giacenza, "
            "[Costo base]) with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "select 'AR' || substr('0000' || i, -5), 'Vite a testa esagonale ' || i, '10', '20', '100', "
            "case when i <= 300 then '5' when i <= 310 then '15' else '150' end, '1,00' from n")
                    .arg(Articles));
        // Codes come from 'AR' || substr('0000' || i, -5), e.g. i = 100 gives '0000100', then
        // AR00100; with i <= 300 its stock is 5, under the minimum of 10, so the long description
        // shows in the below-minimum list.
        execute("UPDATE articoli SET Descrizione = '" + LongDescription + "' WHERE Codice = 'AR00100'");
        execute("UPDATE articoli SET CBarre = '5901234123457' WHERE Codice = 'AR00001'");
        QStringList more;
        // 120 movements, one each for AR00001 to AR00120, on days 1 to 28 from 1 + i % 28; e.g. i
        // = 3 gives day 4, '(Scarico) Fattura' because i is odd, quantity 3 and amount 9.
        for (int i = 1; i <= 120; ++i)
            more << QStringLiteral("INSERT INTO MagazzinoC (data, causale, codice, quantità, imponibile, "
                                   "[codice listino]) VALUES (#3/%1/2005#, '%2', 'AR%3', '%4', '%5', '2')")
                        .arg(1 + i % 28)
                        .arg(i % 2 ? QStringLiteral("(Scarico) Fattura") : QStringLiteral("(Carico) Acquisto"))
                        .arg(i, 5, 10, QLatin1Char('0'))
                        .arg(i)
                        .arg(i * 3);
        for (int i = 1; i <= 40; ++i)
            more << QStringLiteral("INSERT INTO Clienti (Codice, [Ragione sociale]) VALUES ('CL%1', 'Cliente %2')")
                        .arg(i, 5, 10, QLatin1Char('0'))
                        .arg(i);
        // 60 invoices over 40 customers by 1 + i % 40, so some customers get two; e.g. i = 41 goes
        // to CL00002 with a total of 410.
        for (int i = 1; i <= 60; ++i)
            more << QStringLiteral("INSERT INTO fatture (data, [Tipo di documento], CodCliente, totale) VALUES "
                                   "(#3/%1/2005#, 'Fattura', 'CL%2', '%3')")
                        .arg(1 + i % 28)
                        .arg(1 + i % 40, 5, 10, QLatin1Char('0'))
                        .arg(i * 10);
        executeAll(more);
        execute("INSERT INTO Azienda ([Ragione sociale], Indirizzo, Telefono) VALUES ('Ferramenta Rossi', "
                "'Via Roma 1', '0543 1')");
        // With the file notice hooked away, any message the session test finds is something other
        // than that notice.
        platform::setPrintFileNoticeHook([](const QString&) {});
    }
    void TearDown() override
    {
        platform::setReportPreviewHook(nullptr);
        platform::setPrintFileNoticeHook(nullptr);
        printTo(QString());
        // Every window open() made is deleted through its handle, and the label dialog through its
        // single-window accessor, in case printLabels left one.
        for (qint32 h : handles_)
            delete platform::windowFromHandle(h);
        delete platform::SingleWindow<VaroltoBase::LabelFrm>::existing();
        DatabaseTest::TearDown();
    }

    platform::Form* open(const char* progId)
    {
        auto entry = platform::createObject(QString::fromLatin1(progId));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        handles_ << args[0].toInt32();
        auto* w = qobject_cast<platform::Form*>(platform::windowFromHandle(args[0].toInt32()));
        EXPECT_NE(w, nullptr) << progId;
        w->resize(w->size()); // laid out at its design size
        return w;
    }
    static void click(QWidget* w, const char* command)
    {
        auto* c = w->findChild<platform::FCommand*>(QString::fromLatin1(command));
        // ASSERT_NE returns only from click, so a missing command fails the test without clicking,
        // and the caller carries on.
        ASSERT_NE(c, nullptr) << command;
        c->click();
    }
    // The report that a command hands to the preview.
    static platform::LaidOutReport previewed(const std::function<void()>& show)
    {
        std::optional<platform::LaidOutReport> shown;
        // The hook copies whatever report reaches the preview; it is removed right after show() so
        // later previews do not write into this local, and an empty report comes back, with a
        // failure, if nothing was previewed.
        platform::setReportPreviewHook([&](const platform::LaidOutReport& r) { shown = r; });
        show();
        platform::setReportPreviewHook(nullptr);
        EXPECT_TRUE(shown.has_value());
        return shown.value_or(platform::LaidOutReport());
    }
    static void printFromPreview(const platform::LaidOutReport& report)
    {
        // A preview built from a captured report, printed through its own print button as a user
        // would.
        platform::ReportPreview preview(report);
        preview.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
    }
    // "Stampa etichette" on a sheet of the library, "Stampa...".
    static void printLabels()
    {
        // ModalAnswers runs this for modal forms shown while it lives; only the label dialog is
        // driven: it is activated, its third list entry chosen, Command2 clicked, and Command3
        // pressed when the dialog has one.
        test::ModalAnswers answers([](platform::Form& w) {
            if (auto* dialog = qobject_cast<VaroltoBase::LabelFrm*>(&w)) {
                drive::activate(dialog);
                dialog->findChild<platform::ListBox*>(QStringLiteral("List1"))->setCurrentRow(2); // A4 3 x 8
                click(dialog, "Command2");
                if (dialog->findChild<platform::FCommand*>(QStringLiteral("Command3")))
                    test::press(*dialog, QStringLiteral("Command3"));
            }
        });
        VaroltoBase::showLabelDialog(QStringLiteral("Articoli"));
    }

    // A printed file as its reader finds it: the size of every page, then
    // every word with its page and place, to a tenth of a point.
    static QStringList printedPages(const QString& file)
    {
        QStringList out;
        QFile pdf(file);
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly)) << file;
        // Each /MediaBox array in the raw file gives one "pagina" line, its inner whitespace
        // collapsed by simplified(), so page count and size are compared before any word.
        static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
        for (auto it = box.globalMatch(QString::fromLatin1(pdf.readAll())); it.hasNext();)
            out << QStringLiteral("pagina ") + it.next().captured(1).simplified();
        for (const test::PdfWord& w : test::pdfWords(file))
            out << QStringLiteral("p%1 %2,%3 %4").arg(w.page).arg(w.left, 0, 'f', 1).arg(w.top, 0, 'f', 1).arg(w.text);
        return out;
    }
    static void expectPrintedAs(const QString& file, const QStringList& expected)
    {
        const QStringList got = printedPages(file);
        // A size mismatch is reported, then only the first differing line of the common part, so
        // one shifted word yields one failure, not hundreds.
        EXPECT_EQ(got.size(), expected.size()) << "pages and words";
        for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
            if (got[i] != expected[i]) {
                ADD_FAILURE() << "\"" << got[i] << "\" in place of \"" << expected[i] << "\"";
                return;
            }
    }
    static QSet<QString> articleCodes(const QString& file)
    {
        // Only whole words of AR and five digits count, and the set keeps each code once, so a
        // code printed twice still counts once.
        static const QRegularExpression code(QStringLiteral("^AR\\d{5}$"));
        QSet<QString> out;
        for (const test::PdfWord& w : test::pdfWords(file))
            if (code.match(w.text).hasMatch())
                out << w.text;
        return out;
    }

    // The number of articles SetUp generates; the printouts listing every article expect this many
    // codes.
    static constexpr int Articles = 320;
    const QString LongDescription = QStringLiteral("Rondella piana zincata ") + QString(100, QLatin1Char('x'))
        + QStringLiteral(" FINE");

private:
    QList<qint32> handles_;
};

TEST_F(PrintoutsInOneSession, EachPrintoutIsTheSameAsWhenMadeAlone)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    // Both reports are captured once, before the session, so that each run prints them through a
    // fresh preview without reopening their windows.
    const platform::LaidOutReport customers = previewed([this] { click(open("VaroltoBase.Clienti"), "Command3"); });
    const platform::LaidOutReport letterhead = previewed([] {
        // The letterhead's modal forms are each answered by clicking Command1, then Command2.
        test::ModalAnswers answers([](platform::Form& w) {
            click(&w, "Command1");
            click(&w, "Command2");
        });
        auto entry = platform::createObject(QStringLiteral("VaroltoBase.CartaIntestata"));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
    });
    // Each statistic window is opened and run once here; the returned lambda only prints its text,
    // so the session run and the lone run print the same result.
    const auto statistic = [this](const char* progId) {
        platform::Form* w = open(progId);
        click(w, "Command1"); // "Esegui..."
        return [w] { click(w, "FCommand2"); }; // "Stampa testo..."
    };
    platform::Form* levels = open("VaroltoBase.ArticoliFuoriScorta");
    // Each tab of TabStrip1 picks one stock list; tabs 1 to 3 expect 300, 10 and 10 articles, as
    // SetUp seeded them.
    const auto levelsTab = [levels](int tab) {
        return [levels, tab] {
            levels->findChild<platform::TabStrip*>(QStringLiteral("TabStrip1"))->selectTab(tab);
            click(levels, "Command1");
        };
    };
    platform::Form* inventory = open("VaroltoBase.Inventario");
    platform::Form* movements = open("VaroltoBase.MagazzinoC");
    platform::Form* jobs = open("VaroltoBase.MagazzinoS");
    struct Printout {
        const char* name;
        std::function<void()> print;
        int articles = 0; // the article codes it lists, each once
    };
    // In the order of a session: paper of their own first, then the texts and lists.
    const Printout printouts[] = {
        {"label sheet", printLabels},
        {"customer list", [&] { printFromPreview(customers); }},
        {"letterhead", [&] { printFromPreview(letterhead); }},
        {"Statistiche fatture", statistic("Statistiche.Fatturato")},
        {"Statistiche vendite articoli", statistic("Statistiche.Vendite"), Articles},
        {"Statistiche acquisti", statistic("Statistiche.Acquisti"), Articles},
        {"Statistiche vendite per Clienti", statistic("Statistiche.Clienti")},
        {"job card", [&] { click(jobs, "FCommand6"); }},
        {"inventory", [&] { click(inventory, "Command1"); }, Articles},
        {"Sotto scorta minima", levelsTab(1), 300},
        {"Sotto livello di riordino", levelsTab(2), 10},
        {"Sopra la giacenza massima", levelsTab(3), 10},
        {"movement list", [&] { click(movements, "FCommand1"); }},
    };
    // One session: the printer's state carries from each printout to the next.
    clearMessages();
    // Recording off sends each printout to its own file named by its index, e.g. sessione-0.pdf
    // for the label sheet.
    platform::printer().setRecording(false);
    QStringList inSession;
    for (size_t i = 0; i < std::size(printouts); ++i) {
        inSession << pathOf(QStringLiteral("sessione-%1.pdf").arg(i));
        printTo(inSession.last());
        printouts[i].print();
    }
    platform::printer().setRecording(true);
    // gtest evaluates the streamed message only on failure, so front() is never read from an empty
    // list.
    EXPECT_TRUE(messages.empty()) << messages.front().prompt;
    for (size_t i = 0; i < std::size(printouts); ++i) {
        const Printout& p = printouts[i];
        SCOPED_TRACE(p.name);
        // Alone: from a printer as the program starts.
        const QString alone = test::printToPdf(folder(), p.print);
        // The lone file sets the expected pages and words, so no stored reference output is
        // needed.
        const QStringList expected = printedPages(alone);
        ASSERT_FALSE(expected.isEmpty());
        if (p.articles > 0) {
            EXPECT_EQ(articleCodes(alone).size(), p.articles);
            // Counting codes in the session file catches articles that were on no page, which the
            // line comparison would report only as its first shifted line.
            EXPECT_EQ(articleCodes(inSession[qsizetype(i)]).size(), p.articles) << "articles on no page";
        }
        expectPrintedAs(inSession[qsizetype(i)], expected);
    }
}

// A printout that failed, or was thrown away, leaves nothing of its paper
// and font to the next one.
TEST_F(PrintoutsInOneSession, AFailedPrintoutLeavesTheNextOneAsAlone)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    platform::Form* inventory = open("VaroltoBase.Inventario");
    const auto printInventory = [&] { click(inventory, "Command1"); };
    // The inventory printed alone is what every print after a failure must equal.
    const QStringList alone = printedPages(test::printToPdf(folder(), printInventory));
    ASSERT_FALSE(alone.isEmpty());
    const test::UnwritableFiles unwritable(folder());
    struct Failure {
        QString what;
        std::function<void()> fail;
    };
    std::vector<Failure> failures;
    // One label-sheet failure per unwritable case; the case is captured by value so that the
    // lambda keeps its path.
    for (const auto& file : unwritable.files())
        failures.push_back({QStringLiteral("label sheet to a ") + file.what, [file] {
                                printTo(file.path);
                                printLabels();
                            }});
    // A report whose drawing fails half-way, on its own paper in a font of its own.
    failures.push_back({QStringLiteral("report that fails"), [this] {
                            printTo(pathOf(QStringLiteral("rotta.pdf")));
                            platform::LaidOutReport r;
                            // The report sets its own paper and, through the first item, a bold
                            // 14-point Courier New, so a leak of either would change the inventory
                            // printed next.
                            r.paperWidth = 5669;
                            r.paperHeight = 8504;
                            r.pages.resize(1);
                            platform::ReportItem text;
                            text.kind = platform::ReportItem::Kind::Text;
                            text.rect = QRectF(100, 100, 3000, 300);
                            text.lineHeight = 300;
                            text.lines = QStringList{QStringLiteral("uno")};
                            text.font.name = QStringLiteral("Courier New");
                            text.font.size = 14;
                            text.font.bold = true;
                            r.pages[0].items.push_back(text);
                            text.font.size = 0; // refused by the printer
                            r.pages[0].items.push_back(text);
                            EXPECT_THROW(r.print(), platform::RuntimeError);
                        }});
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what.toStdString());
        // Recording is off through the failure and the next print, so both write real files, and
        // back on before the comparison.
        platform::printer().setRecording(false);
        f.fail();
        const QString next = pathOf(QStringLiteral("dopo.pdf"));
        // An older dopo.pdf is removed first so that a print that writes nothing cannot pass on
        // the old file.
        QFile::remove(next);
        printTo(next);
        printInventory();
        platform::printer().setRecording(true);
        expectPrintedAs(next, alone);
    }
}

} // namespace
