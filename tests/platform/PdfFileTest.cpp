#include "platform/printing/PdfFile.h"
#include "platform/printing/Printer.h"
#include "platform/printing/TextPrintout.h"
#include "support/PdfText.h"
#include "support/SuiteTest.h"

#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>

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

const QString kWords = QString::fromUtf8("Codice fiscale ufficio affitto fflusso àèéìòù € Perché");

class PdfFileText : public test::SuiteTest {};

// Every word printed comes back from the file's text, whatever the family
// draws it with: ligatures (fi, ffi, ffl), accented letters and the euro, in
// fonts of TrueType outlines, of CFF outlines, of Type 1, and in a family not
// installed (drawn by the fall-back); laid out and, in a fixed pitch, in place.
TEST_F(PdfFileText, EveryPrintedWordComesBackInEveryFamily)
{
    if (!test::hasPdfTools())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    // Fonts of CFF outlines come with fonts-urw-base35, which scripts/setup installs.
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Nimbus Sans")));
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("C059")));
    QStringList families{QStringLiteral("DejaVu Sans"),
                         QStringLiteral("DejaVu Serif"),
                         QStringLiteral("Famiglia non installata"),
                         QStringLiteral("Nimbus Sans"),
                         QStringLiteral("C059"),
                         QStringLiteral("Nimbus Mono PS"),
                         QStringLiteral("Arial"),
                         platform::fixedPitchFamily(QStringLiteral("Courier New"))};
    for (const QString& f : QFontDatabase::families())
        if (!families.contains(f) && QFontDatabase::writingSystems(f).contains(QFontDatabase::Latin))
            families << f;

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
    // The CFF fonts go in with their outlines.
    const QStringList fonts = test::pdfFonts(file);
    EXPECT_TRUE(fonts.contains(QStringLiteral("NimbusSans-Regular"))) << fonts.join(' ').toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("C059-Roman"))) << fonts.join(' ').toStdString();
    expectRendersCleanly(file, folder());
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
