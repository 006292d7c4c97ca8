/*
 * Tests the printed list of a registry. The fixture points the report environment at the scratch
 * database, replaces the preview with a hook that records each laid-out report, and connects a
 * DataAccess. Tests either call printRegistryList directly with a query and a title, or click
 * "Command3" in an open registry window. They then inspect the recorded report's items, pages,
 * fonts and positions, the messages shown, and whether the report connection is open. Some tests
 * also print or export to PDF and compare the text read back.
 */
#include "base/parties/RegistryReport.h"
#include "platform/components/Component.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/controls/FlatControls.h"
#include "platform/forms/Form.h"
#include "platform/printing/Printer.h"
#include "platform/reports/DataEnvironment.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/runtime/Variant.h"
#include "services/DataAccess.h"
#include "services/DbRecordset.h"
#include "platform/runtime/ScratchFolder.h"
#include "support/OtherScripts.h"
#include "support/PdfText.h"
#include "support/SmallDisk.h"
#include "support/SuiteTest.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPushButton>
#include <optional>

using platform::LaidOutReport;
using platform::ReportItem;

namespace {

// Each preview the code under test asks for lands in shown instead of a window. Whether the
// connection was open at that moment goes into connectionOpenWhileShown, which is overwritten by
// each preview.
class RegistryReportTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Closes any open connection and sets its connection string to the scratch database, as
        // SetUpClosesAnOpenConnectionAndPointsItAtTheScratchDatabase checks.
        VaroltoBase::pointReportEnvironment();
        platform::setReportPreviewHook([this](const LaidOutReport& r) {
            shown.push_back(r);
            connectionOpenWhileShown = connection().State() == platform::DataEnvironment::adStateOpen;
        });
        // printRegistryList takes da, so it must be connected before any test prints.
        da.Connect();
    }
    void TearDown() override
    {
        platform::setReportPreviewHook(nullptr);
        // Closes a connection a test left open, so that the next test's checks on a closed
        // connection start from a known state.
        if (connection().State() == platform::DataEnvironment::adStateOpen)
            connection().Close();
        DatabaseTest::TearDown();
    }

    static platform::DataEnvironment::Connection& connection()
    {
        return VaroltoBase::DataEnvironment1().Connection1();
    }

    // Parties with the given codes, in this order, into a registry table.
    void addParties(const QString& table, const QStringList& codes)
    {
        // All inserts go through one execute, with the statements separated by ';'. Each party is
        // named "Ditta " followed by its code.
        QString sql;
        for (const QString& c : codes)
            sql += QStringLiteral("insert into %1 (Codice, [Ragione sociale]) values ('%2', 'Ditta %2');").arg(table, c);
        execute(sql);
    }
    void print(const QString& table, const QString& title)
    {
        // Selects every column of the table, unlike
        // ATmpWithoutTheBoundFieldsShowsNothingAndClosesTheConnection, which selects only Codice.
        VaroltoBase::printRegistryList(da, rs, QStringLiteral("Select * from %1;").arg(table), title);
    }
    // back() needs a non-empty vector, so callers check shown.size() first.
    const LaidOutReport& last() const { return shown.back(); }
    // "Stampa elenco" of the customers, then in its preview "Stampa" to a
    // PDF and "Esporta PDF", each told; the page drawn on screen too.
    void printAndExportCustomers(QString& printed, QString& exported)
    {
        auto entry = platform::createObject(QStringLiteral("VaroltoBase.Clienti"));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        // The unique_ptr owns the registry window and deletes it when the helper returns.
        std::unique_ptr<QWidget> window(platform::windowFromHandle(args[0].toInt32()));
        ASSERT_NE(window, nullptr);
        window->findChild<platform::FCommand*>(QStringLiteral("Command3"))->click();
        ASSERT_FALSE(shown.empty());
        platform::ReportPreview preview(last());
        // Grabbing draws the preview's page on screen, so the on-screen drawing is exercised as
        // well.
        preview.grab();
        // printToPdf runs the click that prints and returns the file the print went to.
        printed = test::printToPdf(folder(), [&] { preview.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click(); });
        exported = pathOf(QStringLiteral("Elenco esportato.pdf"));
        // The file dialog hook answers with the chosen path, so "Esporta PDF" saves there without
        // asking.
        platform::setFileDialogHook([&](const platform::FileDialogRequest&) { return exported; });
        // Clears the messages so that only the export's confirmation is counted.
        clearMessages();
        preview.findChild<QPushButton*>(QStringLiteral("cmdPdf"))->click();
        platform::setFileDialogHook(nullptr);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, QStringLiteral("PDF salvato nel file:\n") + QDir::toNativeSeparators(exported));
    }
    // The codes printed across the whole report, in print order.
    QStringList codes() const { return last().texts(QStringLiteral("txtCodice")); }

    VaroltoData::DataAccess da;
    VaroltoData::DbRecordset rs;
    std::vector<LaidOutReport> shown;
    bool connectionOpenWhileShown = false;
};

// Zero-padded to five digits: codeRange(1, 3) gives CL00001, CL00002, CL00003. The bounds are
// inclusive.
QStringList codeRange(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("CL%1").arg(i, 5, 10, QLatin1Char('0'));
    return out;
}

TEST_F(RegistryReportTest, AnEmptyRegistryPrintsTheHeaderWithTitleAndDateAndNoParty)
{
    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(last().caption, QStringLiteral("Stampa elenco"));
    EXPECT_EQ(last().pages.size(), 1u);
    EXPECT_EQ(last().texts(QStringLiteral("Label39")), QStringList{QStringLiteral("Elenco clienti")});
    EXPECT_EQ(last().texts(QStringLiteral("Label40")),
              QStringList{QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))});
    EXPECT_TRUE(codes().isEmpty());
    // Shape1 is drawn once per card, so an empty registry has none.
    EXPECT_TRUE(last().items(QStringLiteral("Shape1")).empty());
    // the report reads Tmp only while it is shown
    EXPECT_TRUE(connectionOpenWhileShown);
    // The report closes the connection once the preview is done.
    EXPECT_EQ(connection().State(), platform::DataEnvironment::adStateClosed);
    EXPECT_TRUE(messages.empty());
}

TEST_F(RegistryReportTest, OnePartyFillsEveryBoxFromItsColumn)
{
    execute(QStringLiteral(
        "insert into clienti (Codice, [Ragione sociale], Cognome, Nome, Indirizzo, [Numero civico], cap, località, "
        "Nazione, telefono, fax, cellulare, [e-mail], [Pagina web], [Codice fiscale], [Partita Iva], immagine, note, "
        "gruppo) values ('CL00001', 'Ferramenta dell''Angolo', 'Rossi', 'Mario', 'Via Roma 1', 'TO', '10100', "
        "'Torino', 'Italia', '011 1234', '011 5678', '333 1234', 'info@angolo.it', 'www.angolo.it', "
        "'RSSMRA70A01L219X', '01234567890', 'foto.jpg', 'Paga a 30 giorni', 'Ingrosso')"));
    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));
    ASSERT_EQ(shown.size(), 1u);

    struct Case {
        const char* box;
        const char* label;
        const char* caption;
        QString value;
    };
    // Each box with its label, the label's caption and the value expected from the inserted row.
    const Case cases[] = {
        {"txtCodice", "Label2", "Codice:", "CL00001"},
        {"txtRagionesociale", "Label3", "Ragione sociale:", "Ferramenta dell'Angolo"}, // as typed
        {"txtCognome", "Label4", "Cognome:", "Rossi"},
        {"txtNome", "Label5", "Nome:", "Mario"},
        {"txtIndirizzo", "Label6", "Indirizzo:", "Via Roma 1"},
        {"txtNumerocivico", "Label7", "Provincia:", "TO"}, // the province lives in [Numero civico]
        {"txtCAP", "Label8", "CAP:", "10100"},
        {"txtLocalità", "Label9", "Località:", "Torino"},
        {"txtNazione", "Label10", "Nazione:", "Italia"},
        {"txtTelefono", "Label11", "Telefono:", "011 1234"},
        {"txtFax", "Label12", "Fax:", "011 5678"},
        {"txtCellulare", "Label13", "Cellulare:", "333 1234"},
        {"txtEmail", "Label14", "E-mail:", "info@angolo.it"},
        {"txtPaginaWeb", "Label15", "Pagina Web:", "www.angolo.it"},
        {"txtCodicefiscale", "Label16", "Codice fiscale:", "RSSMRA70A01L219X"},
        {"txtPartitaIva", "Label17", "Partita Iva:", "01234567890"},
        {"txtNote", "Label19", "Note:", "Paga a 30 giorni"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const auto boxes = last().items(QString::fromUtf8(c.box));
        const auto labels = last().items(QString::fromUtf8(c.label));
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(boxes[0]->text, c.value);
        EXPECT_EQ(labels[0]->text, QString::fromUtf8(c.caption));
        // label and box share a line of the card
        EXPECT_DOUBLE_EQ(labels[0]->rect.top(), boxes[0]->rect.top());
        EXPECT_EQ(boxes[0]->font.name, QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(boxes[0]->font.size, 8.25);
    }
    // columns that the template does not bind are not printed
    for (const ReportItem& it : last().pages[0].items)
        EXPECT_TRUE(it.text != QLatin1String("foto.jpg") && it.text != QLatin1String("Ingrosso"));

    // the band opens the card across the whole printable width
    const auto band = last().items(QStringLiteral("Shape1"));
    ASSERT_EQ(band.size(), 1u);
    EXPECT_DOUBLE_EQ(band[0]->rect.left(), 1440);
    // The page is 11906 twips wide, A4, with a 1440-twip (one-inch) margin on each side, so the
    // band is 9026 wide.
    EXPECT_DOUBLE_EQ(band[0]->rect.width(), 11906 - 2 * 1440);
    EXPECT_EQ(band[0]->fill, QColor(192, 192, 192));
    EXPECT_FALSE(band[0]->border);
    const auto title = last().items(QStringLiteral("Label39"));
    EXPECT_DOUBLE_EQ(title[0]->font.size, 24);
}

// Every caption prints whole on its line; a value wider than its box wraps
// inside it, pushing the lines below down, and the left column's values stay
// left of the line between the columns.
TEST_F(RegistryReportTest, CaptionsPrintWholeAndLongValuesStayInTheirBoxes)
{
    const QString name = QString::fromUtf8("Pasticceria D'Àngelo di Lucà Nicolò");
    const QString web = QStringLiteral("www.pasticceria-dangelo-di-luca-nicolo.example.it");
    execute(QStringLiteral("insert into clienti (Codice, [Ragione sociale], Cognome, [Pagina web], [Codice fiscale]) "
                           "values ('CL00001', '%1', 'Rossi', '%2', 'RSSMRA70A01L219X')")
                .arg(QString(name).replace("'", "''"), web));
    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));
    ASSERT_EQ(shown.size(), 1u);
    const auto divider = last().items(QStringLiteral("Line1"));
    ASSERT_EQ(divider.size(), 1u);
    const double lineX = divider[0]->line.x1();
    // Lines are measured with the report's default font, the one the layout wraps with.
    const QFont font = platform::reportFont(platform::ReportFont{});
    for (const ReportItem& it : last().pages[0].items) {
        // Only text in the detail section is checked. Headers and footers are laid out on their
        // own.
        if (it.kind != ReportItem::Kind::Text || it.section != QLatin1String("Command1_Dettaglio"))
            continue;
        SCOPED_TRACE(it.control.toStdString());
        // nothing of the text is lost, and every drawn line fits its box
        EXPECT_EQ(it.lines.join(QString()).remove(' '), QString(it.text).remove(' '));
        for (const QString& l : it.lines)
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(l), it.rect.width() + 1);
        if (it.control.startsWith(QLatin1String("Label"))) {
            EXPECT_EQ(it.lines.size(), 1);
        }
        if (it.rect.left() < lineX) {
            EXPECT_LT(it.rect.right(), lineX);
        }
    }
    const auto box = last().items(QStringLiteral("txtRagionesociale"));
    ASSERT_EQ(box.size(), 1u);
    EXPECT_GT(box[0]->lines.size(), 1);
    // the surname comes under the whole name, and the line runs down as far
    const auto surname = last().items(QStringLiteral("txtCognome"));
    // The surname starts no higher than the name's top plus its wrapped height (lines ×
    // lineHeight), allowing 15 units of slack.
    EXPECT_GE(surname[0]->rect.top(), box[0]->rect.top() + box[0]->lines.size() * box[0]->lineHeight - 15);
    // The divider reaches past the top of the Nazione box, so it follows the card as the card
    // grows.
    EXPECT_GT(divider[0]->line.y2(), last().items(QStringLiteral("txtNazione"))[0]->rect.top());
}

TEST_F(RegistryReportTest, OnlyTheFirst500RowsArePrintedInTheTablesOrder)
{
    // inserted from the last code back, so the table's order is not the codes' order
    QStringList all = codeRange(1, 600);
    std::reverse(all.begin(), all.end());
    addParties(QStringLiteral("clienti"), all);

    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));
    ASSERT_EQ(shown.size(), 1u);
    // Only 500 of the 600 are printed, in insertion order: CL00600 down to CL00101.
    EXPECT_EQ(codes(), all.mid(0, 500));
}

TEST_F(RegistryReportTest, NullColumnsPrintEmpty)
{
    // Only Codice is set. Every other column stays null, yet still prints as exactly one empty
    // text.
    execute(QStringLiteral("insert into clienti (Codice) values ('CL00001')"));
    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(codes(), QStringList{QStringLiteral("CL00001")});
    for (const char* box : {"txtRagionesociale", "txtNome", "txtNote", "txtPartitaIva"})
        EXPECT_EQ(last().texts(QString::fromUtf8(box)), QStringList{QString()}) << box;
}

TEST_F(RegistryReportTest, ANoteOverTheScratchColumnIsCutAndEveryPartyIsPrinted)
{
    QStringList inserts;
    for (const QString& c : codeRange(1, 505))
        inserts << QStringLiteral("insert into clienti (Codice, [Ragione sociale]) values ('%1', 'Ditta %1')").arg(c);
    executeAll(inserts);
    // 300 characters, ten digits repeated 30 times.
    const QString note = QStringLiteral("0123456789").repeated(30);
    execute(QStringLiteral("update clienti set note = '%1' where Codice = 'CL00003'").arg(note));

    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));
    ASSERT_EQ(shown.size(), 1u);
    // 505 parties, but only the first 500 are printed.
    EXPECT_EQ(codes(), codeRange(1, 500));
    const QStringList notes = last().texts(QStringLiteral("txtNote"));
    ASSERT_EQ(notes.size(), 500);
    // The note of CL00003 (index 2) is cut to its first 255 characters in the report.
    EXPECT_EQ(notes[2], note.left(255));
    EXPECT_EQ(notes[3], QString());
    EXPECT_TRUE(messages.empty());
    // the party's own row keeps the whole note
    EXPECT_EQ(value(QStringLiteral("select note from clienti where Codice = 'CL00003'")), note);
}

TEST_F(RegistryReportTest, APrintoutShowsOnlyItsOwnRowsAndTitle)
{
    addParties(QStringLiteral("clienti"), codeRange(1, 3));
    execute(QStringLiteral("insert into fornitori (Codice) values ('FO00001')"));

    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));
    print(QStringLiteral("fornitori"), QStringLiteral("Elenco fornitori"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].texts(QStringLiteral("txtCodice")), codeRange(1, 3));
    EXPECT_EQ(shown[1].texts(QStringLiteral("txtCodice")), QStringList{QStringLiteral("FO00001")});
    EXPECT_EQ(shown[1].texts(QStringLiteral("Label39")), QStringList{QStringLiteral("Elenco fornitori")});
    EXPECT_EQ(connection().State(), platform::DataEnvironment::adStateClosed);
}

TEST_F(RegistryReportTest, LongNotesGrowTheCardAndPushTheNextOneDown)
{
    addParties(QStringLiteral("clienti"), codeRange(1, 3));
    // Three sentences make one note under 255 characters, so it is not cut. It must wrap over
    // several lines of its box.
    const QString notes = QStringLiteral("Consegna solo al mattino, citofonare al magazzino sul retro. ").repeated(3).trimmed();
    ASSERT_LE(notes.size(), 255);
    execute(QStringLiteral("update clienti set note = '%1' where Codice = 'CL00001'").arg(notes));

    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));
    ASSERT_EQ(shown.size(), 1u);
    const auto note = last().items(QStringLiteral("txtNote"));
    const auto bands = last().items(QStringLiteral("Shape1"));
    ASSERT_EQ(note.size(), 3u);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(note[0]->text, notes);
    EXPECT_GT(note[0]->lines.size(), 1);
    EXPECT_EQ(note[0]->lines.join(QLatin1Char(' ')), notes);
    // 240 is the designed height of the note box, so growth is the extra height the wrapped note
    // takes.
    const double growth = note[0]->rect.height() - 240;
    EXPECT_GT(growth, 0);
    // the first card is taller by the growth, the second keeps the designed height
    EXPECT_NEAR(bands[1]->rect.top() - bands[0]->rect.top(), 2295 + growth, 0.01);
    EXPECT_NEAR(bands[2]->rect.top() - bands[1]->rect.top(), 2295, 0.01);
    // A party with no note lays out no lines, but its box keeps the designed 240.
    EXPECT_EQ(note[1]->lines.size(), 0);
    EXPECT_DOUBLE_EQ(note[1]->rect.height(), 240);
}

TEST_F(RegistryReportTest, CardsThatDoNotFitGoToTheNextPage)
{
    addParties(QStringLiteral("clienti"), codeRange(1, 12));
    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));
    ASSERT_EQ(shown.size(), 1u);

    // A4 less the margins and the page footer leaves room for five cards a page,
    // under the report header on the first
    ASSERT_EQ(last().pages.size(), 3u);
    std::vector<QStringList> perPage(3);
    for (const ReportItem* it : last().items(QStringLiteral("txtCodice")))
        perPage[size_t(last().pageOf(it) - 1)] << it->text;
    EXPECT_EQ(perPage[0], codeRange(1, 5));
    EXPECT_EQ(perPage[1], codeRange(6, 10));
    EXPECT_EQ(perPage[2], codeRange(11, 12));
    // The page is 16838 twips tall (A4), less the 1440 bottom margin and a 360-high page footer:
    // 15038. No card's divider may cross into the footer.
    const double footerTop = 16838 - 1440 - 360;
    for (const ReportItem* line : last().items(QStringLiteral("Line1")))
        EXPECT_LE(line->line.y2(), footerTop);
    // The report header, with the title, prints once and only on the first page.
    EXPECT_EQ(last().items(QStringLiteral("Label39")).size(), 1u);
    EXPECT_EQ(last().pageOf(last().items(QStringLiteral("Label39"))[0]), 1);
}

TEST_F(RegistryReportTest, NoReportWithoutAReadableScratchDatabaseAndItIsTold)
{
    addParties(QStringLiteral("clienti"), codeRange(1, 2));
    // The scratch database is replaced with a file that is not a database.
    QFile::remove(scratchDatabase());
    QFile broken(scratchDatabase());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a database");
    broken.close();
    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));
    // No preview opens, exactly one message names the damaged file, and the connection is left
    // closed.
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].prompt.startsWith(QStringLiteral("Il file %1 è vuoto o danneggiato").arg(scratchDatabase())))
        << messages[0].prompt;
    EXPECT_EQ(connection().State(), platform::DataEnvironment::adStateClosed);
}

// "Stampa elenco" of each registry with the temporary folder on a disk
// nearly full, the scratch database made or not yet: a list that cannot be
// written there is told once, with the folder and the cause, never as the
// user's data lost, and nothing of it is shown; with room again it prints.
TEST_F(RegistryReportTest, AScratchFolderOnAFullDiskIsToldOnceWithTheFolderAtEveryLevel)
{
    // A small disk the test can fill. Where it cannot be mounted, the test is skipped with the
    // reason.
    test::SmallDisk disk(512);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    // Points the scratch folder at that disk. The folder is read only afterwards, so that the
    // expected message names the folder actually in use.
    const test::ScratchIn scratch(disk.path());
    ASSERT_TRUE(scratch.made());
    const QString folder = platform::scratchFolder();
    addParties(QStringLiteral("clienti"), codeRange(1, 60));
    addParties(QStringLiteral("fornitori"), {QStringLiteral("FO00001"), QStringLiteral("FO00002")});
    execute(QStringLiteral("insert into collaboratori (Codice, Cognome) values ('CO00001', 'Rossi')"));
    const QString told = QStringLiteral("Impossibile preparare la stampa: non è stato possibile scrivere nella cartella "
                                        "di lavoro %1 (disco pieno). Liberare spazio nella cartella temporanea e riprovare.")
                             .arg(folder);

    const char* registries[] = {"VaroltoBase.Clienti", "VaroltoBase.Fornitori", "VaroltoBase.Collaboratori"};
    for (const char* progId : registries) {
        auto entry = platform::createObject(QString::fromLatin1(progId));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        std::unique_ptr<QWidget> window(platform::windowFromHandle(args[0].toInt32()));
        ASSERT_NE(window, nullptr);
        auto click = [&] { window->findChild<platform::FCommand*>(QStringLiteral("Command3"))->click(); };
        const struct {
            const char* name;
            bool made, printed;
        } states[] = {{"not made yet", false, false}, {"made", true, false}, {"filled by a printout", true, true}};
        for (const auto& state : states) {
            // Free space in kilobytes, from none up to 64.
            for (const int kilobytes : {0, 4, 8, 12, 20, 24, 28, 32, 40, 44, 48, 56, 64}) {
                SCOPED_TRACE(QStringLiteral("%1, %2 KB free, the scratch database %3")
                                 .arg(QLatin1String(progId)).arg(kilobytes).arg(QLatin1String(state.name)));
                test::ScratchIn::renew(state.made);
                // To fill the scratch database, one print is made with 256 KB free before the free
                // space is cut down.
                if (state.printed) {
                    ASSERT_TRUE(disk.leaveFree(256));
                    click();
                }
                ASSERT_TRUE(disk.leaveFree(kilobytes)) << disk.freeKilobytes();
                shown.clear();
                clearMessages();
                click();
                // Each click must either show the list or tell the message, never both and never
                // neither.
                EXPECT_EQ(shown.size() + messages.size(), 1u) << "shown " << shown.size();
                // With nothing free, the print cannot succeed, so the message is required.
                if (kilobytes == 0) {
                    EXPECT_EQ(messages.size(), 1u);
                }
                if (!messages.empty()) {
                    EXPECT_EQ(messages[0].prompt.toStdString(), told.toStdString());
                }
                EXPECT_EQ(connection().State(), platform::DataEnvironment::adStateClosed);
            }
        }
        // with room again
        ASSERT_TRUE(disk.leaveFree(256));
        shown.clear();
        clearMessages();
        click();
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(RegistryReportTest, ATmpWithoutTheBoundFieldsShowsNothingAndClosesTheConnection)
{
    addParties(QStringLiteral("clienti"), codeRange(1, 2));
    // The query returns only Codice, so the columns the template binds are missing. The list is
    // dropped without a message, and the connection is still closed.
    VaroltoBase::printRegistryList(da, rs, QStringLiteral("Select Codice from clienti;"), QStringLiteral("Elenco clienti"));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(connection().State(), platform::DataEnvironment::adStateClosed);

    // the next printout works again
    print(QStringLiteral("clienti"), QStringLiteral("Elenco clienti"));
    // A failed print leaves nothing behind that stops the next one.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(codes(), codeRange(1, 2));
}

TEST_F(RegistryReportTest, SetUpClosesAnOpenConnectionAndPointsItAtTheScratchDatabase)
{
    // The connection is opened first so the test can show that pointReportEnvironment closes it.
    connection().Open();
    ASSERT_EQ(connection().State(), platform::DataEnvironment::adStateOpen);
    VaroltoBase::pointReportEnvironment();
    EXPECT_EQ(connection().State(), platform::DataEnvironment::adStateClosed);
    EXPECT_EQ(connection().ConnectionString(), QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")
                                                   + scratchDatabase() + QStringLiteral(";Persist Security Info=False"));
    // the program's own, in the user's temporary folder, not in the shared data folder
    EXPECT_TRUE(scratchDatabase().startsWith(QDir::tempPath() + QLatin1Char('/'))) << scratchDatabase();
    // The scratch database lies under the user's temporary folder, not in the data folder the test
    // works in.
    EXPECT_FALSE(scratchDatabase().startsWith(folder() + QLatin1Char('/'))) << scratchDatabase();
}

// "Stampa elenco" of each registry prints its title whole on one line, at
// its size where it has the room, beside the date and not over it: the
// staff's title was cut to "Elenco" in its box.
TEST_F(RegistryReportTest, EachRegistrysTitlePrintsWholeBesideTheDate)
{
    const struct {
        const char* progId;
        const char* title;
    } registries[] = {
        {"VaroltoBase.Collaboratori", "Elenco Collaboratori"},
        {"VaroltoBase.Clienti", "Elenco clienti"},
        {"VaroltoBase.Fornitori", "Elenco fornitori"},
    };
    for (const auto& r : registries) {
        SCOPED_TRACE(r.progId);
        auto entry = platform::createObject(QString::fromLatin1(r.progId));
        std::vector<platform::Variant> args{platform::Variant(qint32(0))};
        entry->invoke(QStringLiteral("Main"), args);
        std::unique_ptr<QWidget> window(platform::windowFromHandle(args[0].toInt32()));
        ASSERT_NE(window, nullptr);
        const size_t before = shown.size();
        window->findChild<platform::FCommand*>(QStringLiteral("Command3"))->click();
        ASSERT_EQ(shown.size(), before + 1);
        const auto title = last().items(QStringLiteral("Label39"));
        ASSERT_EQ(title.size(), 1u);
        // The title must come out as a single line holding the whole title, at its 24-point size.
        EXPECT_EQ(title[0]->lines, QStringList{QString::fromUtf8(r.title)});
        EXPECT_DOUBLE_EQ(title[0]->font.size, 24);
        // The title ends left of the date box, so the two do not overlap.
        EXPECT_LT(title[0]->rect.right(), last().items(QStringLiteral("Label40"))[0]->rect.left());

        // as printed: one text, whole
        platform::Printer& p = platform::printer();
        // Clears the recorder so that only this print's texts are read back.
        p.clearRecorded();
        last().print();
        QStringList big;
        for (const platform::PrintRecord& t : p.recorded(platform::PrintRecord::Kind::Text))
            if (t.fontSize == 24)
                big << t.text;
        EXPECT_EQ(big, QStringList{QString::fromUtf8(r.title)});
        // With PDF tools installed and a title of several words, it also checks that every word
        // lands on the line of "Elenco".
        if (test::hasPdfTools() && QString::fromUtf8(r.title).contains(' ')) {
            const QString file = test::printToPdf(folder(), [&] { last().print(); });
            QStringList words;
            double top = -1;
            for (const test::PdfWord& w : test::pdfWords(file)) {
                if (w.text == "Elenco")
                    top = w.top;
                // Words within 1 unit of the top of "Elenco" count as the same line.
                if (top >= 0 && std::abs(w.top - top) < 1)
                    words << w.text;
            }
            EXPECT_EQ(words.join(' '), QString::fromUtf8(r.title));
        }
    }
}

// "Stampa" of the customer list to a PDF and its "Esporta PDF" give the same
// pages, every word at the same place, and a name of accents, quotes, a dash,
// the euro and an emoji comes back from both as its text.
TEST_F(RegistryReportTest, PrintedAndExportedListsAreTheSamePages)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    addParties(QStringLiteral("Clienti"), codeRange(1, 90));
    const QString name = QString::fromUtf8("Caffè “Sole” – 5 € 😀 Bar");
    execute(QStringLiteral("insert into Clienti (Codice, [Ragione sociale]) values ('CL99999', '%1')").arg(name));
    QString printed, exported;
    ASSERT_NO_FATAL_FAILURE(printAndExportCustomers(printed, exported));
    ASSERT_GT(last().pages.size(), 1u);

    auto placed = [](const QString& file) {
        QStringList out;
        for (const test::PdfWord& w : test::pdfWords(file))
            out << QStringLiteral("%1 %2 %3 %4").arg(w.page).arg(w.text).arg(w.left, 0, 'f', 1).arg(w.top, 0, 'f', 1);
        return out;
    };
    const QStringList words = placed(printed);
    EXPECT_EQ(placed(exported), words);
    ASSERT_FALSE(words.isEmpty());
    // The last word's page equals the report's page count, so the printed file has all the pages.
    EXPECT_EQ(words.back().section(' ', 0, 0).toInt(), int(last().pages.size()));
    for (const QString& file : {printed, exported}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(test::pdfPlainText(file).contains(name)) << test::pdfPlainText(file);
    }
}

// Customers named in scripts that no font holds, or with letters the font
// lacks, print ("Stampa", to a PDF) and export ("Esporta PDF") under a font
// configuration of DejaVu alone: the program goes on, and every name reads
// back from both files as typed.
TEST_F(RegistryReportTest, NamesInEveryScriptPrintAndExportAsTyped)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    // Without a DejaVu-only font setup, the test returns here with no check made.
    if (!test::dejaVuOnlyHere())
        return;
    int code = 0;
    // Codes are numbered CL00001 upward, one for each script's name.
    for (const test::OtherScript& c : test::otherScripts())
        execute(QStringLiteral("insert into Clienti (Codice, [Ragione sociale]) values ('CL%1', '%2')")
                    .arg(++code, 5, 10, QLatin1Char('0'))
                    .arg(c.name));
    QString printed, exported;
    ASSERT_NO_FATAL_FAILURE(printAndExportCustomers(printed, exported));
    for (const QString& file : {printed, exported}) {
        SCOPED_TRACE(file.toStdString());
        const QString text = test::pdfPlainText(file);
        for (const test::OtherScript& c : test::otherScripts())
            EXPECT_TRUE(text.contains(c.name)) << c.script << "\n" << text;
    }
}

} // namespace
