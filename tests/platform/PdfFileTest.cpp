#include "platform/printing/PdfFile.h"
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrintout.h"
#include "support/OtherScripts.h"
#include "support/PdfText.h"
#include "support/SuiteTest.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>

#include <limits>

namespace {

struct Run {
    int exitCode = -1;
    QString out, err;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    Run r;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The text of each page, its blanks and line ends made single blanks.
QStringList pageTexts(const QString& file)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).out.split(QLatin1Char('\f'));
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

// Whether the page renders without a complaint of the reader's.
void expectRendersCleanly(const QString& file, const QString& folder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        return;
    const Run r = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                                    file, folder + QStringLiteral("/pagina")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.trimmed().isEmpty()) << r.err.toStdString();
}

const QString kWords = QString::fromUtf8("Codice fiscale ufficio affitto fflusso àèéìòù € – “Sole” 😀 Perché");

class PdfFileText : public test::SuiteTest {
protected:
    // Prints the words in each family, regular and bold, laid out and in
    // place, a page each, and reads them back.
    void expectEveryWordBack(const QStringList& families)
    {
        platform::Printer& p = platform::printer();
        const QString file = test::printToPdf(folder(), [&] {
            for (const QString& family : families) {
                p.setFontName(family);
                for (bool bold : {false, true}) {
                    p.setFontBold(bold);
                    p.setFontSize(11);
                    p.setCurrentX(567);
                    p.Print(kWords);
                    p.PrintAt(p.CurrentY(), {{567, kWords}}); // in place, when the pitch is fixed
                    p.setCurrentY(p.CurrentY() + 400);
                }
                p.NewPage();
            }
            p.EndDoc();
        });
        const QStringList pages = pageTexts(file);
        ASSERT_GE(pages.size(), families.size());
        const QString expected = kWords + ' ' + kWords;
        for (qsizetype i = 0; i < families.size(); ++i) {
            SCOPED_TRACE(families[i].toStdString());
            EXPECT_EQ(pages[i].toStdString(), (expected + " " + expected).toStdString());
        }
        expectRendersCleanly(file, folder());
        file_ = file;
    }
    QString file_;
};

// Every word printed comes back from the file's text, whatever the family
// draws it with: ligatures (fi, ffi, ffl), accented letters, the euro, dashes,
// quotes and an emoji, in fonts of TrueType outlines, of CFF outlines, of
// Type 1, in a symbol font (the others' glyphs from a fall-back font), and in
// a family not installed (drawn by the fall-back); laid out and, in a fixed
// pitch, in place. The families are those scripts/setup installs.
TEST_F(PdfFileText, EveryPrintedWordComesBackInEveryFamily)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    // Fonts of CFF outlines come with fonts-urw-base35, which scripts/setup installs.
    for (const char* family : {"Nimbus Sans", "C059", "Standard Symbols PS", "Z003", "Liberation Serif"})
        ASSERT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(family))) << family;
    const QStringList fixed = {QStringLiteral("DejaVu Sans"),
                               QStringLiteral("DejaVu Serif"),
                               QStringLiteral("DejaVu Sans Mono"),
                               QStringLiteral("Famiglia non installata"),
                               QStringLiteral("Liberation Sans"),
                               QStringLiteral("Liberation Serif"),
                               QStringLiteral("Liberation Mono"),
                               QStringLiteral("Nimbus Sans"),
                               QStringLiteral("Nimbus Roman"),
                               QStringLiteral("C059"),
                               QStringLiteral("P052"),
                               QStringLiteral("URW Bookman"),
                               QStringLiteral("URW Gothic"),
                               QStringLiteral("Z003"),
                               QStringLiteral("Standard Symbols PS"),
                               QStringLiteral("Nimbus Mono PS"),
                               QStringLiteral("Arial"),
                               platform::fixedPitchFamily(QStringLiteral("Courier New"))};
    // A family of two files (Type 1 and CFF outlines) is listed once for
    // each, by its foundry: each is printed.
    QStringList families = fixed;
    for (const QString& installed : QFontDatabase::families())
        for (const QString& f : fixed)
            if (installed.startsWith(f + QStringLiteral(" [")))
                families << installed;
    expectEveryWordBack(families);
    // The CFF fonts go in with their outlines.
    const QStringList fonts = test::pdfFonts(file_);
    EXPECT_TRUE(fonts.contains(QStringLiteral("NimbusSans-Regular"))) << fonts.join(' ').toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("C059-Roman"))) << fonts.join(' ').toStdString();
}

// The same over every family of Latin letters this machine has, for a
// machine whose fonts differ from the usual: run on demand with
//   build/bin/test_platform --gtest_also_run_disabled_tests --gtest_filter='PdfFileText.*InstalledFamily'
TEST_F(PdfFileText, DISABLED_EveryPrintedWordComesBackInEveryInstalledFamily)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    QStringList families;
    for (const QString& f : QFontDatabase::families())
        if (QFontDatabase::writingSystems(f).contains(QFontDatabase::Latin))
            families << f;
    expectEveryWordBack(families);
}

// A family without a bold face, asked for bold, prints thicker than its
// regular, as a family with one does.
TEST_F(PdfFileText, BoldPrintsThickerAlsoWithoutABoldFace)
{
    if (!test::hasPdfTools() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed (scripts/setup installs them)";
    // regular and bold faces; one face only; Type 1 faces; one face, a symbol font
    const QStringList families = {QStringLiteral("DejaVu Sans"), QStringLiteral("Z003"), QStringLiteral("Nimbus Sans"),
                                  QStringLiteral("Standard Symbols PS")};
    platform::Printer& p = platform::printer();
    const QString file = test::printToPdf(folder(), [&] {
        for (const QString& family : families) {
            p.setFontName(family);
            p.setFontSize(24);
            for (bool bold : {false, true}) {
                p.setFontBold(bold);
                p.setCurrentX(567);
                p.setCurrentY(bold ? p.ScaleHeight() / 2 : 567);
                p.Print(QStringLiteral("Abbandonato Abbandonato"));
            }
            p.NewPage();
        }
        p.EndDoc();
    });
    const ::Run r = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"),
                                                   file, folder() + QStringLiteral("/spessore")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (qsizetype i = 0; i < families.size(); ++i) {
        SCOPED_TRACE(families[i].toStdString());
        const QStringList made = QDir(folder()).entryList({QStringLiteral("spessore-*%1.pgm").arg(i + 1)});
        ASSERT_EQ(made.size(), 1);
        const QImage page(folder() + '/' + made[0]);
        ASSERT_FALSE(page.isNull());
        // the ink of the page's upper half (regular) and lower half (bold)
        double ink[2] = {0, 0};
        const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < gray.height(); ++y)
            for (int x = 0; x < gray.width(); ++x)
                ink[y >= gray.height() / 2] += 255 - gray.constScanLine(y)[x];
        EXPECT_GT(ink[0], 0);
        EXPECT_GT(ink[1], ink[0] * 1.15) << ink[0] << " " << ink[1];
    }
}

// What a line's glyphs stand for is learnt without spoiling another's: a
// lone half of a surrogate pair (a name cut in the middle of an emoji) takes
// no letter with it, a letter with two marks leaves the same letter with one
// as it is, a ligature stands for all its letters. Each case in a file of
// its own, the odd line first.
TEST_F(PdfFileText, OneLineLeavesTheTextOfEveryOtherWhole)
{
    const QChar high(0xD83D), low(0xDE00), replaced(0xFFFD);
    const struct Case {
        const char* what;
        QString first, firstBack; // firstBack: its text in the file, composed
        QString then;
    } cases[] = {
        {"lone high surrogate", "Bar" + QString(high) + "bara", "Bar" + QString(replaced) + "bara",
         QStringLiteral("Barbara babbo")},
        {"lone high surrogate at the end", "Bar" + QString(high), "Bar" + QString(replaced), QStringLiteral("Barbara")},
        {"a whole pair", "Bar" + QString(high) + QString(low) + "bara", "Bar" + QString(high) + QString(low) + "bara",
         QStringLiteral("Barbara")},
        {"lone low surrogate", "Bar" + QString(low) + "bara", "Bar" + QString(replaced) + "bara",
         QStringLiteral("Barbara babbo")},
        {"two marks", QString::fromUtf8("Ma\u0308\u0301rz"), QString::fromUtf8("Ma\u0308\u0301rz"),
         QString::fromUtf8("Bär März ä")},
        {"two marks on an e", QString::fromUtf8("e\u0301\u0302"), QString::fromUtf8("e\u0301\u0302"),
         QString::fromUtf8("è é caffè")},
        {"ligatures", QStringLiteral("affitto ufficio"), QStringLiteral("affitto ufficio"),
         QStringLiteral("fi ff ffi fine")},
    };
    platform::Printer& p = platform::printer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = test::printToPdf(folder(), [&] {
            p.setFontName(QStringLiteral("DejaVu Sans")); // it has every glyph of the cases: one run a line
            p.setFontSize(12);
            p.Print(c.first);
            p.Print(c.then);
            p.EndDoc();
        });
        // the glyphs drawn, through the file's map of their font
        const QString back = test::pdfText(file).remove('\n').normalized(QString::NormalizationForm_C);
        EXPECT_EQ(back, (c.firstBack + c.then).normalized(QString::NormalizationForm_C));
    }
}

// The ink of each page of a file, rendered gray.
std::vector<qint64> pageInk(const QString& file, const QString& folder, const QString& stem)
{
    std::vector<qint64> ink;
    const ::Run r = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-gray"),
                                                   file, folder + '/' + stem});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const QString& made : QDir(folder).entryList({stem + QStringLiteral("-*.pgm")}, QDir::Files, QDir::Name)) {
        const QImage page = QImage(folder + '/' + made).convertToFormat(QImage::Format_Grayscale8);
        qint64 sum = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                sum += 255 - page.constScanLine(y)[x];
        ink.push_back(sum);
        QFile::remove(folder + '/' + made);
    }
    return ink;
}

// A name in a script that no font holds, or with letters its font lacks,
// prints without ending the program: each such letter a box on the page
// that reads back as the letter typed (none as another missing one, none
// through the font's map, which has no letter for a box), in a family of
// TrueType outlines, one of Type 1, bold, and in place in a fixed pitch.
TEST_F(PdfFileText, WhatNoFontHoldsIsABoxThatReadsBackAsTyped)
{
    if (!test::hasPdfTools() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed (scripts/setup installs them)";
    platform::Printer& p = platform::printer();
    for (const test::OtherScript& c : test::otherScripts()) {
        SCOPED_TRACE(c.script);
        const QString file = test::printToPdf(folder(), [&] {
            for (const char* family : {"DejaVu Sans", "Nimbus Sans", "DejaVu Sans Mono"})
                for (bool bold : {false, true}) {
                    p.setFontName(QString::fromLatin1(family));
                    p.setFontBold(bold);
                    p.setFontSize(12);
                    p.setCurrentX(567);
                    p.Print(c.name);
                    p.PrintAt(p.CurrentY(), {{567, c.name}});
                    p.setCurrentY(p.CurrentY() + 400);
                }
            // the letters alone, large: their boxes are all the page's ink
            p.NewPage();
            p.setFontName(QStringLiteral("DejaVu Sans"));
            p.setFontBold(false);
            p.setFontSize(48);
            QString missing;
            for (const QChar ch : c.name)
                if (ch.unicode() > 0x7f && !ch.isSpace())
                    missing += ch;
            p.Print(missing);
            p.EndDoc();
        });
        const QStringList pages = pageTexts(file);
        ASSERT_GE(pages.size(), 2);
        EXPECT_EQ(pages[0], QStringList(12, c.name).join(' '));
        // through the fonts' maps alone no letter of the name's own comes back
        const QString mapped = test::pdfText(file);
        for (const QChar ch : c.name)
            if (ch.unicode() > 0x7f && !ch.isSpace()) {
                EXPECT_FALSE(mapped.contains(ch)) << mapped.toStdString();
            }
        const std::vector<qint64> ink = pageInk(file, folder(), QStringLiteral("scatole"));
        ASSERT_EQ(ink.size(), 2u);
        EXPECT_GT(ink[1], 0) << "no box drawn";
        expectRendersCleanly(file, folder());
    }
}

// A run of glyphs given with the characters they stand for (the path of a
// fixed-pitch line) reads back as those characters, a missing glyph too:
// the box takes the letter of none.
TEST_F(PdfFileText, AMissingGlyphGivenWithItsCharacterReadsBackAsIt)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    const QRawFont raw(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"), 40);
    if (!raw.isValid())
        GTEST_SKIP() << "DejaVu Sans Mono is not installed (scripts/setup installs fonts-dejavu-core)";
    for (const QString& text : {QString::fromUtf8("A ሀ ሁ ข end"), QString::fromUtf8("ሀ ሀ ሁ")}) {
        SCOPED_TRACE(text.toStdString());
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        ASSERT_EQ(glyphs.size(), text.size());
        ASSERT_TRUE(glyphs.contains(0u));
        QList<QPointF> places;
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            places << QPointF(100 + 24 * i, 200);
        const QString file = folder() + QStringLiteral("/passo.pdf");
        {
            platform::PdfFile pdf(file, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 600);
            ASSERT_TRUE(pdf.open());
            pdf.drawGlyphs(raw, glyphs, places, text);
            ASSERT_TRUE(pdf.finish());
        }
        EXPECT_EQ(pageTexts(file).value(0), text);
        EXPECT_EQ(test::pdfText(file).remove('\n'), QString(text).replace(QRegularExpression(QStringLiteral("[^ -~]")), QString()));
    }
}

// A place far past the page lies on its own side of it, one that is no
// number draws nothing, and neither spoils the rest: a line from the page's
// middle to the right, to the left, from nowhere; a text at either.
TEST_F(PdfFileText, APlaceFarPastThePageLiesOnItsSide)
{
    if (!test::hasPdfTools() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed (scripts/setup installs them)";
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        double to;
        int side; // of the page's middle where the ink is: 1 right, -1 left, 0 none
    } cases[] = {{1e300, 1}, {1e19, 1}, {inf, 0}, {-1e300, -1}, {-9.3e18, -1}, {nan, 0}};
    platform::Printer& p = platform::printer();
    const QString file = test::printToPdf(folder(), [&] {
        for (const auto& c : cases) {
            const double middleX = p.ScaleWidth() / 2, middleY = p.ScaleHeight() / 2;
            p.Line(middleX, middleY, c.to, middleY);
            p.Line(c.to, c.to, c.to, middleY);
            p.setCurrentX(c.to);
            p.setCurrentY(c.to);
            p.Print(QStringLiteral("Altrove"));
            p.NewPage();
        }
        p.setFontName(QStringLiteral("DejaVu Sans"));
        p.Print(QStringLiteral("Dopo"));
        p.EndDoc();
    });
    EXPECT_TRUE(test::pdfPlainText(file).contains(QStringLiteral("Dopo")));
    expectRendersCleanly(file, folder());
    const ::Run r = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-gray"),
                                                     file, folder() + QStringLiteral("/lato")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].to);
        const QStringList made = QDir(folder()).entryList({QStringLiteral("lato-*%1.pgm").arg(i + 1)});
        ASSERT_EQ(made.size(), 1);
        const QImage page = QImage(folder() + '/' + made[0]).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(page.isNull());
        // ink left and right of the middle, a few dots apart from it
        int ink[2] = {0, 0};
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (std::abs(x - page.width() / 2) > 3 && page.constScanLine(y)[x] < 128)
                    ++ink[x > page.width() / 2];
        EXPECT_EQ(ink[0] > 0, cases[i].side == -1) << ink[0] << " " << ink[1];
        EXPECT_EQ(ink[1] > 0, cases[i].side == 1) << ink[0] << " " << ink[1];
    }
}

// The licence bits of a font (OS/2 fsType) read as bits: 0x0100 forbids a
// subset, 0x0002 alone (no print-and-preview or editable bit beside it) and
// 0x0200 forbid outlines in the file.
TEST(PdfFileLicence, TheBitsDecideHowAFontGoesIn)
{
    using E = platform::PdfFont::Embedding;
    const struct {
        quint16 fsType;
        E embedding;
    } cases[] = {
        {0x0000, E::Subset}, {0x0008, E::Subset}, {0x0004, E::Subset}, {0x0006, E::Subset},
        {0x0100, E::Whole},  {0x0108, E::Whole},  {0x0104, E::Whole},  {0x0002, E::None},
        {0x0102, E::None},   {0x0200, E::None},   {0x0208, E::None},   {0x0300, E::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fsType);
        EXPECT_EQ(platform::PdfFont::embeddingOf(c.fsType), c.embedding);
    }
}

// A font is written as its licence allows: a subset, the whole font, or
// none of its outlines (the page drawn as shapes) — its text comes back
// each time.
TEST(PdfFileLicence, AFontGoesInAsItsLicenceAllows)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    QFile source(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!source.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "DejaVu Sans is not installed (scripts/setup installs fonts-dejavu-core)";
    const QByteArray original = source.readAll();
    // Where the OS/2 table's fsType lies.
    qsizetype fsType = -1;
    const int tables = (quint8(original[4]) << 8) | quint8(original[5]);
    for (int i = 0; i < tables; ++i) {
        const qsizetype rec = 12 + 16 * i;
        if (original.mid(rec, 4) == "OS/2") {
            const QByteArray at = original.mid(rec + 8, 4);
            fsType = (qsizetype(quint8(at[0])) << 24 | quint8(at[1]) << 16 | quint8(at[2]) << 8 | quint8(at[3])) + 8;
        }
    }
    ASSERT_GT(fsType, 0);

    QTemporaryDir dir;
    const struct {
        quint16 bits;
        const char* font; // as pdffonts names it: the subset's with a tag
    } cases[] = {{0x0000, "+DejaVuSans"}, {0x0100, "DejaVuSans"}, {0x0102, nullptr}, {0x0200, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        QByteArray data = original;
        data[fsType] = char(c.bits >> 8);
        data[fsType + 1] = char(c.bits & 0xff);
        const QRawFont raw(data, 40);
        ASSERT_TRUE(raw.isValid());
        const QString text = QStringLiteral("Codice fiscale");
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        QList<QPointF> places;
        QPointF at(100, 200);
        for (const QPointF& a : advances) {
            places << at;
            at += a;
        }
        const QString file = dir.filePath(QStringLiteral("licenza-%1.pdf").arg(c.bits));
        {
            platform::PdfFile pdf(file, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 600);
            ASSERT_TRUE(pdf.open());
            pdf.drawGlyphs(raw, glyphs, places, text);
            ASSERT_TRUE(pdf.finish());
        }
        EXPECT_EQ(pageTexts(file).value(0), text);
        QStringList names;
        const QStringList rows = run(QStringLiteral("pdffonts"), {file}).out.split('\n', Qt::SkipEmptyParts);
        for (qsizetype i = 2; i < rows.size(); ++i)
            names << rows[i].section(' ', 0, 0);
        if (c.font && c.font[0] == '+') {
            ASSERT_EQ(names.size(), 1);
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+DejaVuSans$")).match(names[0]).hasMatch())
                << names[0].toStdString();
        } else if (c.font) {
            EXPECT_EQ(names, QStringList{QString::fromLatin1(c.font)});
        } else {
            for (const QString& n : names)
                EXPECT_FALSE(n.contains(QStringLiteral("DejaVu"))) << n.toStdString();
        }
        expectRendersCleanly(file, dir.path());
    }
}

} // namespace
