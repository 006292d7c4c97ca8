#include "platform/dialogs/MessageBox.h"
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrintout.h"
#include "platform/printing/WriteFailure.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/settings/Settings.h"
#include "support/OtherScripts.h"
#include "support/PdfText.h"
#include "support/SuiteTest.h"

#include <QFontInfo>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

#include <map>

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

// A file that cannot be made, or whose writing fails (a full disk), is told
// with the file and the cause, never as a printout saved; a half-written file
// of our own is gone, and a device named as the file stays.
TEST_F(PrinterTest, APdfThatCannotBeWrittenIsToldAndNotNoticed)
{
    QStringList told;
    platform::setPrintFileNoticeHook([&](const QString& f) { told << f; });
    const auto failure = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), 482);
            return e.description();
        }
        return QString();
    };

    const QString missing = pathOf(QStringLiteral("nessuna-cartella/elenco.pdf"));
    platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"), missing);
    p.setRecording(false);
    const QString notMade = failure([&] { p.Print(QStringLiteral("Elenco")); });
    const QString notMadeStart = "Impossibile scrivere la stampa nel file " + QDir::toNativeSeparators(missing) + ": ";
    EXPECT_TRUE(notMade.startsWith(notMadeStart)) << notMade.toStdString();
    EXPECT_FALSE(notMade.mid(notMadeStart.size()).trimmed().isEmpty()) << "no cause"; // the cause follows
    p.KillDoc();

    if (QFileInfo(QStringLiteral("/dev/full")).exists()) {
        platform::SaveSetting(QStringLiteral("Telvano"), QStringLiteral("Stampa"), QStringLiteral("PDF"),
                              QStringLiteral("/dev/full"));
        p.setFontName(platform::fixedPitchFamily(QStringLiteral("Courier New")));
        for (int i = 0; i < 200; ++i)
            p.PrintAt(300 + 200 * (i % 60), {{0, QStringLiteral("AR%1 Articolo di prova").arg(i)}});
        const QString notSaved = failure([&] { p.EndDoc(); });
        EXPECT_TRUE(notSaved.startsWith("La stampa non è stata salvata nel file /dev/full: ")) << notSaved.toStdString();
        EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/full")).exists());
        EXPECT_TRUE(p.lastOutputFile().isEmpty());
    }
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(messages.empty());
    platform::setPrintFileNoticeHook(nullptr);
}

// A printout that did not reach its file tells the file and the cause.
TEST(WriteFailure, TheFileAndTheCauseAreTold)
{
    EXPECT_EQ(platform::PrintFileFailure::notSaved(QStringLiteral("/dev/full"), QStringLiteral("disco pieno")).description(),
              "La stampa non è stata salvata nel file /dev/full: disco pieno");
    EXPECT_EQ(platform::PrintFileFailure::notSaved(QStringLiteral("/a"), QString()).number(), 482);
}

// Columns of characters: a text narrower than its column prints whole; a
// description is cut a blank before its column's end, a code or a figure
// never, the rest of the line moving instead unless the columns are fitted.
TEST(CharacterColumns, KeepEachColumnsFullWidthAndNeverCutAFigure)
{
    const platform::CharacterColumns cols{30, {1, 6, 15}, {true, false, true}};
    struct Case {
        QStringList texts;
        QString line;
    } cases[] = {
        {{"a", "b", "c"}, "a    b        c"},
        {{"abcd", "12345678", "z"}, "abcd 12345678 z"},
        // a code as wide as its column: whole, a blank before the next text
        {{"abcde", "12345678", "z"}, "abcde 12345678 z"},
        // a description as wide as its column or past it is cut, not at a
        // word, keeping its blank inside its column: the next text stays put
        {{"ab", "123456789", "z"}, "ab   12345678 z"},
        {{"ab", "Vite testa M6", "z"}, "ab   Vite tes z"},
        // a code past its column is whole and moves the line
        {{"CODICE15", "xy", "z"}, "CODICE15 xy   z"},
        {{"CODICELUNGO0015", "Dado M6", "9"}, "CODICELUNGO0015 Dado M6 9"},
        // the last column is cut at the line's end unless it is a figure
        {{"", "", "012345678901234567890"}, "              012345678901234567890"},
        // a line break in a value stays on the line
        {{"a", "b\nc", ""}, "a    b c"},
        // a cut never leaves half a character: an emoji or an accented
        // letter that does not fit goes whole
        {{"ab", "Vite te\U0001F527x", "z"}, "ab   Vite te  z"},
        {{"ab", "Vite tee\u0301x", "z"}, "ab   Vite te  z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.join('|').toStdString());
        EXPECT_EQ(platform::CharacterColumns::join(cols.layOut(c.texts)), c.line);
    }
    const platform::CharacterColumns text{20, {1, 6}};
    EXPECT_EQ(platform::CharacterColumns::join(text.layOut({"a", "0123456789012345678"})), "a    012345678901234");
    // captions are never cut
    EXPECT_EQ(platform::CharacterColumns::join(text.layOut({"Codice", "Descrizione articolo"}, true)),
              "Codice Descrizione articolo");
}

// Fitted to a printout's rows, a code or figure column is as wide as its
// widest value and a blank: every row's texts stand under their headings.
TEST(CharacterColumns, FittedToTheRowsNoRowShifts)
{
    const platform::CharacterColumns cols{30, {1, 6, 15}, {true, false, true}};
    const QList<QStringList> rows{{"Codice", "Descr.", "Prezzo"},
                                  {"CODICELUNGO0015", "Vite testa M6", "1,00"},
                                  {"AR1", "Dado", "1.234,00"}};
    const platform::CharacterColumns fitted = cols.fittedTo(rows);
    EXPECT_EQ(fitted.positions, (std::vector<int>{1, 17, 26}));
    EXPECT_EQ(fitted.width, 41);
    QStringList lines;
    for (qsizetype r = 0; r < rows.size(); ++r)
        lines << platform::CharacterColumns::join(fitted.layOut(rows[r], r == 0));
    EXPECT_EQ(lines, QStringList({"Codice          Descr.   Prezzo", "CODICELUNGO0015 Vite tes 1,00",
                                  "AR1             Dado     1.234,00"}));
    // columns wide enough stay as they are
    EXPECT_EQ(cols.fittedTo({{"AR1", "Dado", "1,00"}}).positions, cols.positions);
}

// The widest line that fitted columns make, known from the widest texts
// alone, is the widest of the lines laid out.
TEST(CharacterColumns, TheWidestLineIsKnownFromTheWidestTexts)
{
    const platform::CharacterColumns cols{30, {1, 6, 15}, {true, false, true}};
    const platform::CharacterColumns lastCut{20, {1, 6}, {true, false}};
    struct Case {
        const platform::CharacterColumns* columns;
        QList<QStringList> rows;
    } cases[] = {
        {&cols, {{"a", "b", "c"}}},
        {&cols, {{"CODICELUNGO0015", "Vite testa svasata", "1,00"}, {"AR1", "", ""}}},
        // the longest text of a column in one row, of another in another
        {&cols, {{"AR1", "Descrizione lunga oltre", ""}, {"", "", "1.234.567,89"}}},
        // empty columns at the end: the line ends at the last text
        {&cols, {{"AR1", "Dado", ""}, {"AR2", "", ""}}},
        {&cols, {{"", "", ""}}},
        // a figure past the line's width stays whole; a text there is cut
        {&cols, {{"", "", "012345678901234567890"}}},
        {&lastCut, {{"a", "0123456789012345678901234"}}},
        {&lastCut, {{"CODICE0123456789", "testo oltre la fine della riga"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.value(0).join('|').toStdString());
        platform::CharacterColumns::Widest widest;
        for (const QStringList& row : c.rows)
            widest.add(row);
        const platform::CharacterColumns fitted = c.columns->fittedTo(widest);
        EXPECT_EQ(fitted.positions, c.columns->fittedTo(c.rows).positions);
        int laidOut = 0;
        for (const QStringList& row : c.rows)
            laidOut = std::max(laidOut, platform::CharacterColumns::extent(fitted.layOut(row)));
        EXPECT_EQ(fitted.extent(widest), laidOut);
    }
}

// Texts printed in their places on a line land where Print lays each out:
// in a fixed-pitch font every character on the same spot, whatever the
// characters (those the font lacks, marks, scripts that join or run from
// right to left are laid out as Print does); in a proportional font alike.
TEST_F(PrinterTest, TextsPrintedInPlaceLandWhereLaidOutTextLands)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    const QString mono = platform::fixedPitchFamily(QStringLiteral("Courier new"));
    const std::vector<std::vector<platform::Printer::TextAt>> lines{
        {{567, "AR0000001"}, {1917, "Articolo di prova numero 12"}, {9417, "1.234,50"}},
        {{600.4, QString::fromUtf8("Perché àèìòù € 100% (Cod. FO00002) & C.")}},
        {{700.7, QString::fromUtf8("e\u0301 composta")}, {5000.3, QString::fromUtf8("中文 testo")}},
        {{567, QString::fromUtf8("مرحبا بالعالم")}, {4000, QString::fromUtf8("Ελληνικά Кириллица")}},
        {{567, QString::fromUtf8("faccina \U0001F600 fine")}, {8000, "fi fl => -- Wa AV"}},
    };
    struct Font {
        QString name;
        double size;
    } fonts[] = {{mono, 8}, {mono, 6.3}, {QStringLiteral("Arial"), 9}};
    const QString file = test::printToPdf(folder(), [&] {
        for (const Font& f : fonts)
            for (bool inPlace : {false, true}) {
                p.setFontName(f.name);
                p.setFontSize(f.size);
                double y = 567.3;
                for (const auto& line : lines) {
                    if (inPlace) {
                        p.PrintAt(y, line);
                    } else {
                        for (const auto& t : line) {
                            p.setCurrentX(t.x);
                            p.setCurrentY(y);
                            p.Print(t.text, false);
                        }
                    }
                    y += 1001.7;
                }
                p.NewPage();
            }
        p.EndDoc();
    });
    const auto words = test::pdfWords(file);
    std::map<int, std::vector<test::PdfWord>> pages;
    for (const auto& w : words)
        pages[w.page].push_back(w);
    ASSERT_EQ(pages.size(), 6u);
    for (int page = 1; page <= 5; page += 2) {
        SCOPED_TRACE(page);
        const auto& laidOut = pages[page];
        const auto& inPlace = pages[page + 1];
        ASSERT_EQ(laidOut.size(), inPlace.size());
        for (size_t i = 0; i < laidOut.size(); ++i) {
            SCOPED_TRACE(laidOut[i].text.toStdString());
            EXPECT_EQ(inPlace[i].text, laidOut[i].text);
            EXPECT_NEAR(inPlace[i].left, laidOut[i].left, 1e-5);
            EXPECT_NEAR(inPlace[i].right, laidOut[i].right, 1e-5);
            EXPECT_NEAR(inPlace[i].top, laidOut[i].top, 1e-5);
            EXPECT_NEAR(inPlace[i].bottom, laidOut[i].bottom, 1e-5);
        }
    }

    // The recording back end keeps each text as Print would, the position as it was.
    p.setCurrentX(12);
    p.setCurrentY(34);
    p.PrintAt(567, {{567, "AR1"}, {900, ""}, {1200, "Dado"}});
    const auto texts = p.recorded(PrintRecord::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "AR1");
    EXPECT_DOUBLE_EQ(texts[0].x, 567);
    EXPECT_DOUBLE_EQ(texts[1].x, 1200);
    EXPECT_DOUBLE_EQ(texts[1].y, 567);
    EXPECT_EQ(texts[1].fontName, p.FontName());
    EXPECT_DOUBLE_EQ(p.CurrentX(), 12);
    EXPECT_DOUBLE_EQ(p.CurrentY(), 34);
}

// A text printout on the recorded A4 page keeps margins of 10 mm and wraps
// a line wider than the page; lines of characters get the size at which they
// fit, turning the page when a portrait one would make them too small.
TEST_F(PrinterTest, TextPrintoutKeepsItsMarginsAndFitsItsLines)
{
    TextPrintout out;
    out.setFont(QStringLiteral("Arial"), 10);
    const QString longText = QString(60, 'x') + " " + QString(60, 'y') + " " + QString(60, 'z') + " FINE";
    out.line(QStringLiteral("Titolo"));
    out.line(longText);
    const auto texts = p.recorded(PrintRecord::Kind::Text);
    ASSERT_GE(texts.size(), 3u);
    QStringList wrapped;
    for (size_t i = 1; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].text.toStdString());
        EXPECT_DOUBLE_EQ(texts[i].x, TextPrintout::Margin);
        EXPECT_LE(texts[i].x + p.TextWidth(texts[i].text), p.ScaleWidth() - TextPrintout::Margin + 1);
        wrapped << texts[i].text;
    }
    EXPECT_EQ(wrapped.join(' '), longText); // nothing lost
    EXPECT_DOUBLE_EQ(texts[0].y, TextPrintout::Margin);
    out.end();

    const QString mono = platform::fixedPitchFamily(QStringLiteral("Courier new"));
    EXPECT_TRUE(QFontInfo(QFont(mono)).fixedPitch());
    struct Fit {
        int characters;
        double size;
        bool landscape;
    } fits[] = {{80, 10, false}, {120, 8, false}, {200, 6, true}, {400, 6, true}};
    for (const Fit& f : fits) {
        SCOPED_TRACE(f.characters);
        TextPrintout lines;
        const double size = lines.fitCharacters(mono, f.size, f.characters);
        EXPECT_EQ(p.landscape(), f.landscape);
        EXPECT_LE(size, f.size);
        EXPECT_LE(p.TextWidth(QString(f.characters, '0')), p.ScaleWidth() - 2 * TextPrintout::Margin);
        if (size < f.size) { // no smaller than it must be
            EXPECT_GT(p.TextWidth(QString(f.characters, '0')), 0.97 * (p.ScaleWidth() - 2 * TextPrintout::Margin));
        }
        if (f.characters <= 120) {
            EXPECT_GE(size, TextPrintout::ReadableSize);
        }
        lines.end();
        EXPECT_FALSE(p.landscape()); // the next document is portrait again
    }
    p.clearRecorded();

    // Lines go on to a new page before the bottom margin.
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

// A line in a fixed-pitch font is split where laying it out splits it, at
// and around the most characters that fit, whatever its characters (those
// past Latin-1 may be drawn by another font, wider).
TEST_F(PrinterTest, TextPrintoutSplitsFixedPitchLinesAsLayingThemOut)
{
    const QString mono = platform::fixedPitchFamily(QStringLiteral("Courier new"));
    const double room = p.ScaleWidth() - 2 * TextPrintout::Margin;
    for (const double size : {10.0, 8.0, 7.3, 6.3}) {
        SCOPED_TRACE(size);
        QFont font(mono);
        font.setPixelSize(int(std::lround(size * 20)));
        const int fit = int(room / QFontMetricsF(font).horizontalAdvance(QLatin1Char('0')));
        for (const QString& fill : {QStringLiteral("0"), QStringLiteral("é"), QStringLiteral("中"), QStringLiteral("a b")})
            for (int n = fit - 2; n <= fit + 2; ++n) {
                QString text;
                while (text.size() < n)
                    text += fill;
                text.truncate(n);
                SCOPED_TRACE(text.toStdString());
                p.clearRecorded();
                TextPrintout out;
                out.setFont(mono, size);
                out.line(text);
                QStringList printed;
                for (const PrintRecord& r : p.recorded(PrintRecord::Kind::Text))
                    printed << r.text;
                EXPECT_EQ(printed, platform::wrapToWidth(text, font, room));
                out.end();
            }
    }
}

// A fixed-pitch line whose name is in a script that no font holds (a row of
// a statistic's text) keeps its figures on its line and in their columns:
// the blanks and figures after the name are not drawn as the name's boxes.
TEST_F(PrinterTest, TextPrintoutKeepsTheFiguresAfterANameInAnotherScript)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    const QString mono = platform::fixedPitchFamily(QStringLiteral("Courier new"));
    QStringList rows;
    for (const test::OtherScript& c : test::otherScripts())
        rows << QStringLiteral("AR%1").arg(rows.size() + 1, 5, 10, QLatin1Char('0')).leftJustified(10)
                    + c.name.leftJustified(30) + QStringLiteral("2").leftJustified(10) + QStringLiteral("20,00");
    const QString file = test::printToPdf(folder(), [&] {
        TextPrintout out;
        out.fitCharacters(mono, 8, 55);
        for (const QString& row : std::as_const(rows))
            out.line(row);
        out.end();
    });
    const auto words = test::pdfWords(file);
    const QString text = test::pdfPlainText(file);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString name = test::otherScripts()[size_t(i)].name;
        SCOPED_TRACE(name.toStdString());
        const QString code = rows[i].left(7);
        const auto codeWord = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == code; });
        ASSERT_NE(codeWord, words.end());
        int figures = 0;
        for (const test::PdfWord& w : words) {
            if ((w.text == "2" || w.text == "20,00") && std::abs(w.top - codeWord->top) < 1) {
                ++figures;
                EXPECT_GT(w.left, codeWord->left + 30 * (codeWord->right - codeWord->left) / 7 * 0.9) << w.text.toStdString();
            }
        }
        EXPECT_EQ(figures, 2); // both on the code's line, past the name's column
        for (const QString& part : name.split(QLatin1Char(' ')))
            EXPECT_TRUE(text.contains(part)) << part.toStdString(); // the name reads back as typed
    }
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const test::PdfWord& w) { return w.text == "20,00"; }),
              rows.size());
}

} // namespace
