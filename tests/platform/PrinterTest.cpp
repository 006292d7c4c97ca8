#include "platform/dialogs/MessageBox.h"
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrintout.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/settings/Settings.h"
#include "support/SuiteTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::PrintRecord;

namespace {

class PrinterTest : public test::SuiteTest {
protected:
    void SetUp() override
    {
        SuiteTest::SetUp();
        p.setRecording(true);
    }
    void TearDown() override
    {
        p.setRecording(true); // leaves no open document behind
        SuiteTest::TearDown();
    }

    platform::Printer& p = platform::printer();
};

TEST_F(PrinterTest, PrintPlacesEachLineAndMovesToTheNextLineStart)
{
    p.setFontSize(12);
    p.setFontBold(true);
    p.setCurrentX(500);
    p.setCurrentY(700);
    const double line = p.TextHeight();
    ASSERT_GT(line, 0);

    p.Print(QStringLiteral("uno\r\ndue"));
    EXPECT_DOUBLE_EQ(p.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(p.CurrentY(), 700 + 2 * line);

    const auto texts = p.recorded(PrintRecord::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "uno");
    EXPECT_DOUBLE_EQ(texts[0].x, 500);
    EXPECT_DOUBLE_EQ(texts[0].y, 700);
    EXPECT_EQ(texts[1].text, "due");
    EXPECT_DOUBLE_EQ(texts[1].x, 0); // a break inside the text goes back to the left edge
    EXPECT_DOUBLE_EQ(texts[1].y, 700 + line);
    EXPECT_DOUBLE_EQ(texts[0].fontSize, 12);
    EXPECT_TRUE(texts[0].fontBold);
}

TEST_F(PrinterTest, PrintWithoutBreakStaysOnTheLine)
{
    p.setCurrentX(100);
    p.setCurrentY(200);
    p.Print(QStringLiteral("Codice"), false);
    EXPECT_DOUBLE_EQ(p.CurrentX(), 100 + p.TextWidth(QStringLiteral("Codice")));
    EXPECT_DOUBLE_EQ(p.CurrentY(), 200);
}

TEST_F(PrinterTest, TextIsMeasuredWithTheRealFontInTwips)
{
    p.setFontSize(10);
    const double w10 = p.TextWidth(QStringLiteral("Magazzino"));
    // A 10-point text of nine letters lies somewhere between 40 and 120 points.
    EXPECT_GT(w10, 40 * 20);
    EXPECT_LT(w10, 120 * 20);
    p.setFontSize(20);
    EXPECT_NEAR(p.TextWidth(QStringLiteral("Magazzino")), 2 * w10, w10 * 0.1);
    const double regular = p.TextWidth(QStringLiteral("Magazzino"));
    p.setFontBold(true);
    EXPECT_GT(p.TextWidth(QStringLiteral("Magazzino")), regular);

    // The widest line counts; the height counts lines.
    EXPECT_DOUBLE_EQ(p.TextWidth(QStringLiteral("ab\r\nMagazzino\r\nc")), p.TextWidth(QStringLiteral("Magazzino")));
    EXPECT_DOUBLE_EQ(p.TextHeight(QStringLiteral("a\r\nb\r\nc")), 3 * p.TextHeight(QStringLiteral("a")));
    EXPECT_DOUBLE_EQ(p.TextHeight(QString()), p.TextHeight(QStringLiteral("a")));
    EXPECT_DOUBLE_EQ(p.TextWidth(QString()), 0);
}

TEST_F(PrinterTest, RecordsLinesPicturesAndPages)
{
    EXPECT_DOUBLE_EQ(p.ScaleWidth(), 11906);
    p.setRecordingPageSize(11000, 8000);
    EXPECT_DOUBLE_EQ(p.ScaleWidth(), 11000);
    EXPECT_DOUBLE_EQ(p.ScaleHeight(), 8000);

    p.Line(10, 20, 300, 20, 0x0000FF);
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    p.PaintPicture(img, 100, 200, 800, 400);
    p.NewPage();
    EXPECT_DOUBLE_EQ(p.CurrentY(), 0);
    p.Print(QStringLiteral("seconda"));
    p.EndDoc();
    p.Print(QStringLiteral("nuovo documento"));

    const auto& r = p.recorded();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].kind, PrintRecord::Kind::Line);
    EXPECT_DOUBLE_EQ(r[0].x2, 300);
    EXPECT_EQ(r[0].colour, 0x0000FF);
    EXPECT_EQ(r[1].kind, PrintRecord::Kind::Picture);
    EXPECT_EQ(r[1].picture.size(), QSize(8, 4));
    EXPECT_DOUBLE_EQ(r[1].width, 800);
    EXPECT_DOUBLE_EQ(r[1].height, 400);
    EXPECT_EQ(r[2].kind, PrintRecord::Kind::NewPage);
    EXPECT_EQ(r[3].page, 2);
    EXPECT_EQ(r[4].kind, PrintRecord::Kind::EndDoc);
    EXPECT_EQ(r[5].page, 1);

    EXPECT_THROW(p.PaintPicture(QImage(), 0, 0, 10, 10), platform::RuntimeError);
}

TEST_F(PrinterTest, PdfFileNamedInTheSettings)
{
    const QString file = pathOf(QStringLiteral("prova.pdf"));
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), file);
    p.setRecording(false);
    p.Print(QStringLiteral("Inventario"));
    p.Line(0, 300, 3000, 300);
    p.NewPage();
    p.Print(QStringLiteral("Pagina 2"));
    p.EndDoc();

    EXPECT_EQ(p.lastOutputFile(), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
    EXPECT_GT(p.ScaleWidth(), 10000); // a page of A4 or Letter
    f.close();

    // A killed document leaves no file.
    const QString killed = pathOf(QStringLiteral("annullata.pdf"));
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), killed);
    p.Print(QStringLiteral("via"));
    p.KillDoc();
    EXPECT_FALSE(QFileInfo::exists(killed));
}

TEST_F(PrinterTest, WithoutPrinterEachDocumentGoesToANewPdfInTheLibrariesFolder)
{
    if (platform::Printer::hasSystemPrinter())
        GTEST_SKIP() << "this machine has a printer";
    p.setRecording(false);
    p.Print(QStringLiteral("uno"));
    p.EndDoc();
    p.Print(QStringLiteral("due"));
    p.EndDoc();
    EXPECT_TRUE(QFileInfo::exists(pathOf(QStringLiteral("stampa.pdf"))));
    EXPECT_EQ(p.lastOutputFile(), pathOf(QStringLiteral("stampa-2.pdf")));
    EXPECT_TRUE(QFileInfo::exists(p.lastOutputFile()));
}

} // namespace

namespace {

using platform::TextPrintout;

// A document that goes to a file names it, once, through the one notice; one
// that goes nowhere or is thrown away names nothing.
TEST_F(PrinterTest, ADocumentInAFileNamesItsFile)
{
    p.Print(QStringLiteral("registrato"));
    p.EndDoc();
    EXPECT_TRUE(messages.empty());

    const QString file = pathOf(QStringLiteral("elenco.pdf"));
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), file);
    p.setRecording(false);
    p.Print(QStringLiteral("via"));
    p.KillDoc();
    p.EndDoc(); // nothing open: nothing sent
    EXPECT_TRUE(messages.empty());

    p.Print(QStringLiteral("Elenco"));
    p.EndDoc();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, "Stampa salvata nel file:\n" + QDir::toNativeSeparators(file));
    EXPECT_EQ(messages[0].buttons, platform::vbOKOnly | platform::vbInformation);
    EXPECT_EQ(messages[0].title, "Stampa");

    // A hook observes the notice in place of the message box.
    QStringList told;
    platform::setPrintFileNoticeHook([&](const QString& f) { told << f; });
    p.Print(QStringLiteral("Elenco"));
    p.EndDoc();
    platform::setPrintFileNoticeHook(nullptr);
    EXPECT_EQ(told, QStringList{file});
    EXPECT_EQ(messages.size(), 1u);
}

// The rows of a text printout on the recorded A4 page: margins of 10 mm, a
// value cut at its column's edge, a line at the right margin, a new page at
// the bottom margin.
TEST_F(PrinterTest, TextPrintoutKeepsItsMarginsAndCutsAtTheColumnsEdge)
{
    TextPrintout out;
    out.setFont(QStringLiteral("Courier new"), 10);
    const QString longText = QStringLiteral("Bullone testa esagonale zincato M8x40 confezione da cento");
    out.line(QStringLiteral("Titolo"));
    out.columns({QStringLiteral("CODICELUNGO0015"), longText, QStringLiteral("12"), longText},
                {1, 10, 40, 60}, 90);
    out.line(QString(300, QLatin1Char('x')));
    const auto texts = p.recorded(PrintRecord::Kind::Text);
    ASSERT_EQ(texts.size(), 6u);
    const double right = p.ScaleWidth() - TextPrintout::Margin;
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text.toStdString());
        EXPECT_GE(t.x, TextPrintout::Margin);
        EXPECT_GE(t.y, TextPrintout::Margin);
        EXPECT_LE(t.x + p.TextWidth(t.text), right + 1);
    }
    EXPECT_EQ(texts[0].text, "Titolo");
    EXPECT_DOUBLE_EQ(texts[0].x, TextPrintout::Margin);
    // each value ends before the next column begins, a blank's width apart
    for (size_t i = 1; i + 1 < 5; ++i) {
        SCOPED_TRACE(texts[i].text.toStdString());
        EXPECT_LT(texts[i].x + p.TextWidth(texts[i].text), texts[i + 1].x - p.TextWidth(QStringLiteral(" ")) + 1);
        EXPECT_DOUBLE_EQ(texts[i].y, texts[1].y);
    }
    EXPECT_TRUE(QStringLiteral("CODICELUNGO0015").startsWith(texts[1].text));
    EXPECT_LT(texts[1].text.size(), 15);
    EXPECT_TRUE(longText.startsWith(texts[2].text));
    EXPECT_LT(texts[2].text.size(), longText.size());
    EXPECT_EQ(texts[3].text, "12");
    EXPECT_TRUE(longText.startsWith(texts[4].text)); // the last column ends at the line's end
    EXPECT_LT(texts[4].text.size(), longText.size());
    EXPECT_LT(texts[5].text.size(), 300);

    // Lines go on to a new page before the bottom margin.
    p.clearRecorded();
    TextPrintout many;
    many.setFont(QStringLiteral("Arial"), 10);
    for (int i = 0; i < 120; ++i)
        many.line(QString::number(i));
    many.end();
    const auto lines = p.recorded(PrintRecord::Kind::Text);
    ASSERT_EQ(lines.size(), 120u);
    EXPECT_GT(lines.back().page, 1);
    for (const auto& t : lines)
        EXPECT_LE(t.y + p.TextHeight(), p.ScaleHeight() - TextPrintout::Margin + 0.5) << t.text;
    EXPECT_DOUBLE_EQ(lines.back().y - lines[lines.size() - 2].y, p.TextHeight());
}

} // namespace
