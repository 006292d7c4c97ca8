/*
 * Tests of the report layer: a five-section template built in SetUp is given rows, laid out into
 * pages of placed items, and those items are checked for position in twips, paging, wrapping and
 * caption widening. Rows come either from in-memory ReportRows or from a DataEnvironment whose
 * connection must be open. Preview, printing and PDF export are driven through hooks (modal, file
 * dialog, print dialog, preview) that tests install and TearDown clears, with the printer
 * optionally recording what it draws. Failures surface as RuntimeError numbers, which errorOf
 * turns into plain integers for comparison.
 */
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/jet/Jet.h"
#include "platform/printing/Printer.h"
#include "platform/reports/DataEnvironment.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/runtime/RuntimeError.h"
#include "support/Modal.h"
#include "support/ReadOnlyPath.h"
#include "support/SuiteTest.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QStandardPaths>
#include <QFile>
#include <unistd.h>
#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace platform;

namespace {

// Runs f and returns the number of the RuntimeError it throws, or 0 when it returns normally;
// exceptions of any other type are not caught here and reach the test framework.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// A small list: a title, a page number line, one 1000-twip card per row with
// a code and growing notes, and a closing line.
class ReportTest : public test::DatabaseTest {
protected:
    // Sections are numbered from 1 in the order they are added, so Dettaglio becomes section 3;
    // all sizes are in twips.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        report.caption = QStringLiteral("Prova");
        // The printable width of an A4 page less two 1440-twip margins: 11906 - 1440 - 1440 =
        // 9026, the widest template the layout accepts.
        report.reportWidth = 9026;
        report.addSection(QStringLiteral("Testa"), ReportSection::Kind::ReportHeader, 800)
            .addLabel(QStringLiteral("Titolo"), 0, 0, 5000, 500, QStringLiteral("Elenco"));
        report.addSection(QStringLiteral("TestaPagina"), ReportSection::Kind::PageHeader, 300)
            .addLabel(QStringLiteral("Intestazione"), 0, 0, 3000, 240, QStringLiteral("Codice"));
        auto& detail = report.addSection(QStringLiteral("Dettaglio"), ReportSection::Kind::Detail, 1000);
        detail.addShape(QStringLiteral("Banda"), 0, 0, 9026, 100, QColor(192, 192, 192), false);
        detail.addTextBox(QStringLiteral("txtCodice"), 0, 200, 2000, 240, QStringLiteral("codice"));
        // Only the notes box may grow; the wrapping test depends on it while the other tests give
        // null notes and so never make it grow.
        detail.addTextBox(QStringLiteral("txtNote"), 3000, 200, 3000, 240, QStringLiteral("NOTE")).canGrow = true;
        detail.addLine(QStringLiteral("Riga"), 2500, 200, 2500, 900);
        report.addSection(QStringLiteral("PiedePagina"), ReportSection::Kind::PageFooter, 400)
            .addLabel(QStringLiteral("Piede"), 0, 0, 3000, 240, QStringLiteral("fine pagina"));
        report.addSection(QStringLiteral("PiedeReport"), ReportSection::Kind::ReportFooter, 500)
            .addLabel(QStringLiteral("Chiusura"), 0, 0, 3000, 240, QStringLiteral("fine elenco"));
    }
    // The hooks are cleared before the base teardown so that lambdas capturing a finished test's
    // locals by reference cannot run in the next test.
    void TearDown() override
    {
        setModalHook(nullptr);
        setFileDialogHook(nullptr);
        printer().setRecording(false);
        DatabaseTest::TearDown();
    }

    // Codes run C1..Ccount; only the first row gets the notes, and only when they are non-empty,
    // every other Note is null. A count of 0 yields the fields with no rows.
    static ReportRows cards(int count, const QString& notes = QString())
    {
        ReportRows r;
        r.fields = QStringList{QStringLiteral("Codice"), QStringLiteral("Note")};
        for (int i = 1; i <= count; ++i)
            r.rows.push_back({Variant(QStringLiteral("C%1").arg(i)), i == 1 && !notes.isEmpty() ? Variant(notes) : Variant::null()});
        return r;
    }

    Report report;
};

// Lookup by index is 1-based, so both 0 and 6 fall outside the five sections; unknown section or
// control names raise the same ErrSubscript.
TEST_F(ReportTest, SectionsAndControlsAreFoundWithoutRegardToCase)
{
    EXPECT_EQ(&report.section(QStringLiteral("dettaglio")), &report.section(3));
    EXPECT_EQ(report.section(1).name, QStringLiteral("Testa"));
    EXPECT_EQ(report.section(QStringLiteral("DETTAGLIO")).control(QStringLiteral("TXTNOTE")).dataField,
              QStringLiteral("NOTE"));
    EXPECT_EQ(errorOf([&] { report.section(0); }), ErrSubscript);
    EXPECT_EQ(errorOf([&] { report.section(6); }), ErrSubscript);
    EXPECT_EQ(errorOf([&] { report.section(QStringLiteral("Nessuna")); }), ErrSubscript);
    EXPECT_EQ(errorOf([&] { report.section(1).control(QStringLiteral("Nessuno")); }), ErrSubscript);
}

TEST_F(ReportTest, SectionsFollowEachOtherDownThePage)
{
    report.setDataSource(cards(2));
    const LaidOutReport r = report.layout();
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(r.caption, QStringLiteral("Prova"));
    EXPECT_EQ(r.texts(QStringLiteral("txtCodice")), (QStringList{"C1", "C2"}));
    EXPECT_EQ(r.texts(QStringLiteral("txtNote")), (QStringList{"", ""})); // null prints empty

    // Each item's top is in page coordinates: the 1440 top margin, then 800 of report header and
    // 300 of page header, so detail rows begin at 2540.
    auto top = [&](const char* control, size_t i = 0) { return r.items(QString::fromUtf8(control)).at(i)->rect.top(); };
    EXPECT_DOUBLE_EQ(top("Titolo"), 1440);
    EXPECT_DOUBLE_EQ(top("Intestazione"), 1440 + 800);
    EXPECT_DOUBLE_EQ(top("Banda"), 1440 + 800 + 300);
    // The second card starts 1000 below the first, and its code box sits 200 inside it: 2540 +
    // 1000 + 200 = 3740.
    EXPECT_DOUBLE_EQ(top("txtCodice", 1), 1440 + 800 + 300 + 1000 + 200);
    // The report footer follows the last detail directly (2540 + 2 × 1000 = 4540), while the page
    // footer is pinned to the bottom: 16838 - 1440 - 400 = 14998.
    EXPECT_DOUBLE_EQ(top("Chiusura"), 1440 + 800 + 300 + 2000);
    EXPECT_DOUBLE_EQ(top("Piede"), 16838 - 1440 - 400);
    EXPECT_DOUBLE_EQ(r.items(QStringLiteral("txtCodice"))[0]->rect.left(), 1440);
    const QLineF line = r.items(QStringLiteral("Riga"))[0]->line;
    // A line is offset by both the left margin and its section's top: x = 1440 + 2500, y from 2540
    // + 200 to 2540 + 900.
    EXPECT_EQ(line, QLineF(1440 + 2500, 2540 + 200, 1440 + 2500, 2540 + 900));
    EXPECT_EQ(r.items(QStringLiteral("txtCodice"))[1]->row, 1);
    // Items outside the detail section carry row -1; detail items carry their 0-based row.
    EXPECT_EQ(r.items(QStringLiteral("Titolo"))[0]->row, -1);
}

TEST_F(ReportTest, ASectionThatDoesNotFitStartsANewPageBetweenItsHeaderAndFooter)
{
    // room on a page: 16838 - 1440 - 400 footer; the first page also holds the
    // report header, so 12 cards on it, 13 on the next ones
    report.setDataSource(cards(30));
    const LaidOutReport r = report.layout();
    // Traced: page 1 details start at 2540, and 12 cards end at 14540 while a 13th would end at
    // 15540, past the footer top at 14998; later pages start at 1740, so 13 cards end at 14740.
    // That leaves 30 - 12 - 13 = 5 cards for page 3.
    ASSERT_EQ(r.pages.size(), 3u);
    std::vector<int> perPage(3);
    for (const ReportItem* it : r.items(QStringLiteral("txtCodice")))
        ++perPage[size_t(r.pageOf(it) - 1)];
    EXPECT_EQ(perPage, (std::vector<int>{12, 13, 5}));
    EXPECT_EQ(r.items(QStringLiteral("Intestazione")).size(), 3u);
    EXPECT_EQ(r.items(QStringLiteral("Piede")).size(), 3u);
    EXPECT_EQ(r.items(QStringLiteral("Titolo")).size(), 1u);
    for (const ReportItem* band : r.items(QStringLiteral("Banda")))
        EXPECT_LE(band->rect.top() + 1000, 16838 - 1440 - 400);
    // the first card of page 2 comes right under its page header
    const ReportItem* c13 = r.items(QStringLiteral("txtCodice"))[12];
    EXPECT_EQ(r.pageOf(c13), 2);
    // The page header alone precedes it on page 2: 1440 + 300 + 200 = 1940.
    EXPECT_DOUBLE_EQ(c13->rect.top(), 1440 + 300 + 200);
    // the report footer closes the last page
    EXPECT_EQ(r.pageOf(r.items(QStringLiteral("Chiusura"))[0]), 3);
}

TEST_F(ReportTest, AGrowingBoxWrapsItsTextAndGrowsItsSection)
{
    // Trimming drops the trailing space of the last repetition so the wrapped lines, joined by
    // single spaces, can equal the text exactly.
    const QString notes = QStringLiteral("una nota lunga che non sta su una sola riga del riquadro ").repeated(4).trimmed();
    report.setDataSource(cards(2, notes));
    const LaidOutReport r = report.layout();
    const auto note = r.items(QStringLiteral("txtNote"));
    ASSERT_EQ(note.size(), 2u);
    EXPECT_GT(note[0]->lines.size(), 2);
    EXPECT_EQ(note[0]->lines.join(QLatin1Char(' ')), notes);
    // A growing box's height becomes its line count times the line height, replacing the designed
    // 240.
    EXPECT_NEAR(note[0]->rect.height(), note[0]->lines.size() * note[0]->lineHeight, 0.01);
    const double growth = note[0]->rect.height() - 240;
    const auto bands = r.items(QStringLiteral("Banda"));
    // The section grows by exactly the box's growth, so the second card's band moves down by 1000
    // plus that amount.
    EXPECT_NEAR(bands[1]->rect.top() - bands[0]->rect.top(), 1000 + growth, 0.01);

    // a box that does not grow keeps its height and shows what fits
    report.section(QStringLiteral("Dettaglio")).control(QStringLiteral("txtNote")).canGrow = false;
    // The same template laid out again after canGrow is turned off; the item keeps the whole text
    // but shows one line.
    const LaidOutReport fixed = report.layout();
    const ReportItem* kept = fixed.items(QStringLiteral("txtNote"))[0];
    EXPECT_EQ(kept->text, notes);
    EXPECT_EQ(kept->lines.size(), 1);
    EXPECT_DOUBLE_EQ(kept->rect.height(), 240);
    EXPECT_DOUBLE_EQ(fixed.items(QStringLiteral("Banda"))[1]->rect.top() - fixed.items(QStringLiteral("Banda"))[0]->rect.top(), 1000);
}

// A label's caption always prints whole: one that its box would wrap and
// cut widens into the free room on the side it is aligned from, up to the
// next control beside it or the report's edge, and prints smaller only where
// that room is too narrow. The box's height and the controls around stay.
TEST_F(ReportTest, ACaptionWiderThanItsBoxPrintsWhole)
{
    auto& header = report.section(QStringLiteral("Testa"));
    auto& title = header.control(QStringLiteral("Titolo"));
    title.font.size = 24;
    // 600 twips hold exactly one line at 24 points, so any caption needing two lines must shrink
    // instead of growing taller.
    title.height = 600; // a line at 24 points
    // The date label spans 6000 to 7500 in the header and bounds any widening of the title to the
    // right.
    auto& date = header.addLabel(QStringLiteral("Data"), 6000, 100, 1500, 330, QStringLiteral("01/02/2026"));
    report.setDataSource(cards(1));
    const QString longTitle = QStringLiteral("Elenco Collaboratori");
    const QFontMetricsF big(reportFont(title.font));
    // The natural width of the long title at 24 points; every case not expected to shrink must end
    // at least this wide.
    const double wanted = big.horizontalAdvance(longTitle);
    // Worked cases: left-aligned at 0 can widen right up to the date at 6000; right-aligned ending
    // at 5500 widens left toward the margin; centred from 2000 to 4000 widens both ways; the
    // unbroken word and the two-line caption find no room and must shrink.
    const struct {
        const char* what;
        double left, width;
        Qt::Alignment alignment;
        QString caption;
        bool smaller; // too wide for any room beside it
    } cases[] = {
        {"left-aligned, room on the right", 0, 3515, Qt::AlignLeft, longTitle, false},
        {"right-aligned, room on the left", 5500 - 3515, 3515, Qt::AlignRight, longTitle, false},
        {"centred, room on both sides", 2000, 2000, Qt::AlignHCenter, longTitle, false},
        {"a word longer than the room", 0, 3515, Qt::AlignLeft,
         QStringLiteral("ElencoCollaboratoriEsterniDellaDitta"), true},
        {"two lines of a one-line box", 0, 3515, Qt::AlignLeft, QStringLiteral("Elenco\nCollaboratori"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        title.left = c.left;
        title.width = c.width;
        title.alignment = c.alignment;
        title.caption = c.caption;
        const LaidOutReport r = report.layout();
        const ReportItem* it = r.items(QStringLiteral("Titolo"))[0];
        // every character, each word on one line, inside the box's height
        EXPECT_EQ(it->lines.join(QString()).remove(' '), QString(c.caption).remove('\n').remove(' '));
        const QFontMetricsF shown(reportFont(it->font));
        for (const QString& l : it->lines)
            EXPECT_LE(shown.horizontalAdvance(l), it->rect.width() + 0.5) << l.toStdString();
        EXPECT_LE(double(it->lines.size()) * it->lineHeight, title.height + 0.5);
        if (c.smaller)
            EXPECT_LT(it->font.size, 24);
        else
            EXPECT_DOUBLE_EQ(it->font.size, 24);
        // never onto the date beside it, nor past the report's edge
        const ReportItem* d = r.items(QStringLiteral("Data"))[0];
        // The no-overlap check applies only while the title lies to the left of the date.
        if (it->rect.left() < d->rect.left()) {
            EXPECT_LT(it->rect.right(), d->rect.left());
        }
        // Edges are in page coordinates, so the report's edges are the left margin and the margin
        // plus reportWidth.
        EXPECT_GE(it->rect.left(), report.leftMargin - 0.5);
        EXPECT_LE(it->rect.right(), report.leftMargin + report.reportWidth + 0.5);
        if (c.alignment == Qt::AlignRight && !c.smaller) {
            // A right-aligned caption keeps its right edge where designed and grows only
            // leftwards.
            EXPECT_DOUBLE_EQ(it->rect.right(), report.leftMargin + c.left + c.width);
        }
        if (!c.smaller) {
            EXPECT_GE(it->rect.width(), wanted);
        }
    }
    // a caption that fits keeps its box and font as designed
    title.left = 0;
    title.width = 5000;
    title.alignment = Qt::AlignLeft;
    title.caption = QStringLiteral("Elenco");
    const LaidOutReport keptLayout = report.layout();
    const ReportItem* kept = keptLayout.items(QStringLiteral("Titolo"))[0];
    // A caption that fits keeps its designed 5000 × 600 box at the margins, with no widening.
    EXPECT_EQ(kept->rect, QRectF(1440, 1440, 5000, 600));
    EXPECT_DOUBLE_EQ(kept->font.size, 24);
    // The date label matters only as an obstacle beside the title.
    Q_UNUSED(date);
}

TEST_F(ReportTest, ATemplateThatCannotBeLaidOutFails)
{
    ReportRows missing;
    missing.fields = QStringList{QStringLiteral("Codice")};
    report.setDataSource(missing);
    // The rows lack a Note field, which txtNote is bound to, so layout fails.
    EXPECT_EQ(errorOf([&] { report.layout(); }), ErrInvalidArgument);

    report.setDataSource(cards(1));
    // One twip wider than A4 allows between its margins, which layout refuses.
    report.reportWidth = 11906 - 1440 - 1440 + 1;
    EXPECT_EQ(errorOf([&] { report.layout(); }), ErrInvalidArgument);
}

TEST_F(ReportTest, TheDataEnvironmentReadsTmpWhileItsConnectionIsOpen)
{
    // Rows are inserted B then A; the checks below expect them back in this stored order, not
    // sorted.
    execute(QStringLiteral("create table Tmp (Codice varchar (255), Note varchar (255));"
                           "insert into Tmp values ('B', 'seconda');insert into Tmp values ('A', null);"),
            scratchDatabase());
    DataEnvironment env;
    auto& c = env.Connection1();
    EXPECT_EQ(c.ConnectionString(), QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;"));
    EXPECT_EQ(c.State(), DataEnvironment::adStateClosed);
    EXPECT_NE(errorOf([&] { c.Open(); }), 0); // the designed string leads nowhere
    // Running a command on a closed connection raises 3704.
    EXPECT_EQ(errorOf([&] { env.Command1(); }), 3704);

    c.setConnectionString(jet::connectionStringFor(scratchDatabase()));
    c.Open(QString(), QString(), QString(), -1);
    EXPECT_EQ(c.State(), DataEnvironment::adStateOpen);
    // Changing the connection string while the connection is open raises 3705.
    EXPECT_EQ(errorOf([&] { c.setConnectionString(QString()); }), 3705);
    EXPECT_FALSE(env.rsCommand1()->isOpen());
    // Running a command opens its recordset; Command4 is run too so that Close can later be seen
    // to close it.
    env.Command1();
    env.Command4();
    ASSERT_TRUE(env.rsCommand1()->isOpen());
    // Recordsets are also found by name, without regard to case.
    EXPECT_EQ(env.recordset(QStringLiteral("rscommand1")), env.rsCommand1());
    EXPECT_EQ(env.rsCommand1()->recordCount(), 2);
    EXPECT_EQ(env.rsCommand1()->value(QStringLiteral("Codice")).text(), QStringLiteral("B")); // stored order

    // a report on a command that has not run runs it
    report.setDataSource(env, QStringLiteral("Command2"));
    // Laying out on a command that has not run yet runs it, which opens rsCommand2.
    EXPECT_EQ(report.layout().texts(QStringLiteral("txtCodice")), (QStringList{"B", "A"}));
    EXPECT_TRUE(env.rsCommand2()->isOpen());

    // Closing the connection closes every recordset opened through it.
    c.Close();
    EXPECT_EQ(c.State(), DataEnvironment::adStateClosed);
    EXPECT_FALSE(env.rsCommand1()->isOpen());
    EXPECT_FALSE(env.rsCommand2()->isOpen());
    EXPECT_FALSE(env.rsCommand4()->isOpen());
    EXPECT_EQ(errorOf([&] { c.Close(); }), 3704);
    // Closing twice, or laying out a report whose source connection is closed, raises 3704.
    EXPECT_EQ(errorOf([&] { report.layout(); }), 3704);
    // the table is free again once the connection is closed
    execute(QStringLiteral("drop table tmp"), scratchDatabase());
}

TEST_F(ReportTest, ThePreviewHookTakesTheLaidOutReport)
{
    report.setDataSource(cards(3));
    std::vector<LaidOutReport> got;
    // With the hook set, showModal hands the laid-out report to it; it is cleared at once since it
    // captures a local vector.
    setReportPreviewHook([&](const LaidOutReport& r) { got.push_back(r); });
    report.showModal();
    setReportPreviewHook(nullptr);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].texts(QStringLiteral("txtCodice")), (QStringList{"C1", "C2", "C3"}));
}

TEST_F(ReportTest, ThePreviewPagesZoomsPrintsAndExports)
{
    report.setDataSource(cards(30));
    printer().setRecording(true);
    // Given without a suffix: the export appends ".pdf", as the file opened at the end shows.
    const QString pdf = pathOf(QStringLiteral("elenco"));
    setFileDialogHook([&](const FileDialogRequest& r) {
        EXPECT_TRUE(r.save);
        return pdf;
    });
    test::ModalAnswers answers([&](Form& w) {
        auto* preview = dynamic_cast<ReportPreview*>(&w);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Prova"));
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        auto* page = w.findChild<QLabel*>(QStringLiteral("lblPage"));
        auto* next = w.findChild<QPushButton*>(QStringLiteral("cmdNext"));
        auto* last = w.findChild<QPushButton*>(QStringLiteral("cmdLast"));
        auto* previous = w.findChild<QPushButton*>(QStringLiteral("cmdPrevious"));
        ASSERT_TRUE(page && next && last && previous);
        EXPECT_EQ(page->text(), QStringLiteral("Pagina 1 di 3"));
        EXPECT_FALSE(previous->isEnabled());
        next->click();
        EXPECT_EQ(page->text(), QStringLiteral("Pagina 2 di 3"));
        last->click();
        EXPECT_EQ(page->text(), QStringLiteral("Pagina 3 di 3"));
        EXPECT_FALSE(next->isEnabled());

        // page 3 carries five cards and the closing text: something dark is painted
        const QImage shot = w.findChild<QWidget*>(QStringLiteral("picPage"))->grab().toImage();
        bool drawn = false;
        // Every second pixel in each direction is sampled until a dark one is found, enough to
        // tell a painted page from a blank one.
        for (int y = 0; y < shot.height() && !drawn; y += 2)
            for (int x = 0; x < shot.width() && !drawn; x += 2)
                drawn = qGray(shot.pixel(x, y)) < 128;
        EXPECT_TRUE(drawn);

        auto* zoom = w.findChild<QComboBox*>(QStringLiteral("cboZoom"));
        const double at100 = preview->scale();
        // The combo's items carry the zoom percentage as data; choosing 200 doubles the scale
        // taken at 100.
        zoom->setCurrentIndex(zoom->findData(200));
        EXPECT_DOUBLE_EQ(preview->scale(), 2 * at100);

        w.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        w.findChild<QPushButton*>(QStringLiteral("cmdPdf"))->click();
        test::press(w, QStringLiteral("cmdClose"));
        EXPECT_FALSE(w.isVisible());
    });
    report.showModal();
    EXPECT_EQ(answers.shown().size(), 1);

    const auto& rec = printer().recorded();
    auto count = [&](PrintRecord::Kind k) { return std::count_if(rec.begin(), rec.end(), [&](const PrintRecord& r) { return r.kind == k; }); };
    // Three pages need only two page breaks; the single EndDoc shows the document printed once.
    EXPECT_EQ(count(PrintRecord::Kind::NewPage), 2);
    EXPECT_EQ(count(PrintRecord::Kind::EndDoc), 1);
    // One picture per band, one band per card.
    EXPECT_EQ(count(PrintRecord::Kind::Picture), 30); // the bands
    std::vector<PrintRecord> codes;
    for (const auto& r : printer().recorded(PrintRecord::Kind::Text)) {
        // Keeps only codes C1..C30; the "Codice" heading is longer than three characters and is
        // left out.
        if (r.text.startsWith(QLatin1Char('C')) && r.text.size() <= 3)
            codes.push_back(r);
    }
    ASSERT_EQ(codes.size(), 30u);
    EXPECT_EQ(codes[12].text, QStringLiteral("C13"));
    EXPECT_EQ(codes[12].page, 2);
    // C13 heads page 2, right under the page header: 1440 + 300 + 200 = 1940.
    EXPECT_DOUBLE_EQ(codes[12].y, 1440 + 300 + 200);
    EXPECT_EQ(codes[12].fontName, QStringLiteral("Arial"));

    QFile file(pdf + QStringLiteral(".pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

TEST_F(ReportTest, PrintingWithoutAPrinterSaysWhereThePdfWentAndExportProposesTheDataFolder)
{
    // Runs only where no system printer exists, since printing must then fall back to a PDF.
    if (Printer::hasSystemPrinter())
        GTEST_SKIP() << "this machine has a printer";
    report.setDataSource(cards(3));
    printer().setRecording(false);
    QString proposed;
    setFileDialogHook([&](const FileDialogRequest& r) {
        proposed = r.folder;
        EXPECT_TRUE(r.confirmOverwrite);
        EXPECT_EQ(r.defaultSuffix, QStringLiteral("pdf"));
        // Returning an empty name cancels the export, so only the proposed folder is observed.
        return QString(); // cancelled
    });
    int dialogs = 0;
    setPrintDialogHook([&] {
        ++dialogs;
        return true;
    });
    setModalHook([&](Form& w) {
        w.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        w.findChild<QPushButton*>(QStringLiteral("cmdPdf"))->click();
        w.close();
    });
    report.showModal();
    printer().setRecording(true);
    setPrintDialogHook(nullptr);
    setFileDialogHook(nullptr);

    // With no printer there is nothing to choose, so the print dialog hook is never called.
    EXPECT_EQ(dialogs, 0); // no printer to choose
    const QString pdf = QDir(folder()).filePath(QStringLiteral("stampa.pdf"));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    ASSERT_EQ(messages.size(), 1u);
    // The single message names the fallback PDF by its native path.
    EXPECT_TRUE(messages[0].prompt.contains(QDir::toNativeSeparators(pdf))) << messages[0].prompt;
    EXPECT_EQ(messages[0].buttons, vbOKOnly | vbInformation);
    // where the suite's other printouts go, not the user's home
    EXPECT_EQ(proposed, QDir(folder()).filePath(QStringLiteral("Prova.pdf")));
}

// "Esporta PDF" tells the file it saved; a file that cannot be written is
// told with its cause, nothing of it is left, and the preview knows the
// export failed until one succeeds.
TEST_F(ReportTest, ExportTellsTheSavedFileOrWhyItWasNotSaved)
{
    report.setDataSource(cards(3));
    // The folder is given an existing Prova.pdf before it is made read-only, so a failed overwrite
    // can be seen to leave it untouched.
    QDir().mkpath(pathOf(QStringLiteral("chiusa")));
    QFile before(pathOf(QStringLiteral("chiusa/Prova.pdf")));
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write("prima");
    before.close();
    test::ReadOnlyPath closed(pathOf(QStringLiteral("chiusa")));
    // a clerk's file, and a link to it that another user put in the proposed folder
    const QString profile = pathOf(QStringLiteral("casa/.profile"));
    QDir().mkpath(pathOf(QStringLiteral("casa")));
    QFile clerks(profile);
    ASSERT_TRUE(clerks.open(QIODevice::WriteOnly));
    clerks.write("profilo");
    clerks.close();
    const QString planted = pathOf(QStringLiteral("Elenco clienti.pdf"));
    // The planted link counts as another user's only when running as root lets lchown give it to
    // another uid; otherwise its case is skipped.
    const bool plantedByAnother = QFile::link(profile, planted) && ::geteuid() == 0
        && ::lchown(QFile::encodeName(planted).constData(), 12345, 12345) == 0;

    struct Case {
        QString file;
        QString told; // "" for saved
        // Cases whose setup could not be made on this machine are skipped, not failed.
        bool run = true;
    };
    // Cases in order: a plain save, a link to /dev/full, a missing folder, the read-only folder, a
    // second save, the planted link, and a name of 251 + 4 = 255 characters.
    const std::vector<Case> cases = {
        {pathOf(QStringLiteral("Prova.pdf")), QString()},
        // a full disk
        {pathOf(QStringLiteral("pieno.pdf")), QStringLiteral("La stampa non è stata salvata nel file %1: disco pieno"),
         QFile::link(QStringLiteral("/dev/full"), pathOf(QStringLiteral("pieno.pdf")))},
        {pathOf(QStringLiteral("nessuna/Prova.pdf")),
         QStringLiteral("Impossibile scrivere la stampa nel file %1: cartella inesistente")},
        // root passes over permissions: only the immutable mark stops it
        {pathOf(QStringLiteral("chiusa/Prova.pdf")),
         ::geteuid() == 0 ? QStringLiteral("Impossibile scrivere la stampa nel file %1: operazione non permessa")
                          : QStringLiteral("Impossibile scrivere la stampa nel file %1: permesso negato"),
         closed.holds()},
        {pathOf(QStringLiteral("Di nuovo.pdf")), QString()},
        {planted, QStringLiteral("Impossibile scrivere la stampa nel file %1: il nome è un collegamento simbolico di un "
                                 "altro utente"),
         plantedByAnother},
        // the longest name the system takes
        {pathOf(QString(251, QLatin1Char('x')) + QStringLiteral(".pdf")), QString()},
    };
    for (const Case& c : cases) {
        if (!c.run)
            continue;
        SCOPED_TRACE(c.file.toStdString());
        clearMessages();
        // The hook captures c by reference, which stays valid because showModal runs within this
        // iteration.
        setFileDialogHook([&](const FileDialogRequest&) { return c.file; });
        // A sentinel, so that a preview never shown differs from one reporting no failure.
        QString failed = QStringLiteral("<not shown>");
        setModalHook([&](Form& w) {
            w.findChild<QPushButton*>(QStringLiteral("cmdPdf"))->click();
            // Read right after the export, before the window closes.
            failed = dynamic_cast<ReportPreview&>(w).failedOutput();
            w.close();
        });
        report.showModal();
        ASSERT_EQ(messages.size(), 1u);
        if (c.told.isEmpty()) {
            EXPECT_EQ(messages[0].prompt, QStringLiteral("PDF salvato nel file:\n") + QDir::toNativeSeparators(c.file));
            EXPECT_EQ(messages[0].buttons, vbOKOnly | vbInformation);
            EXPECT_TRUE(failed.isEmpty()) << failed;
            QFile file(c.file);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().contains("%%EOF"));
        } else {
            const QString told = c.told.arg(QDir::toNativeSeparators(c.file));
            EXPECT_EQ(messages[0].prompt, told);
            EXPECT_EQ(messages[0].buttons, vbOKOnly | vbCritical);
            // The preview keeps the same text it showed as its failed output.
            EXPECT_EQ(failed, told);
        }
        EXPECT_EQ(messages[0].title, QStringLiteral("Prova"));
    }
    setFileDialogHook(nullptr);
    // the file that was there stays as it was, and no part of the new one is beside it
    EXPECT_EQ(QDir(pathOf(QStringLiteral("chiusa"))).entryList(QDir::Files | QDir::Hidden), QStringList{"Prova.pdf"});
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_EQ(before.readAll(), QByteArray("prima"));
    // A failed export does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("nessuna"))));
    ASSERT_TRUE(clerks.open(QIODevice::ReadOnly));
    EXPECT_EQ(clerks.readAll(), QByteArray("profilo"));
    // the device named as the file is still a device
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        // /dev/full still reads as size 0, a device rather than a regular file written in its
        // place.
        EXPECT_EQ(QFileInfo(QStringLiteral("/dev/full")).size(), 0);
    }
}

} // namespace
