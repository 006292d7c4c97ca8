#include "platform/printing/Printer.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/settings/Settings.h"
#include "support/SuiteTest.h"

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
