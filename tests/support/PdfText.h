#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace test {

// Reading printed PDF files back with poppler's pdftotext and pdffonts
// (poppler-utils, which scripts/setup installs).
bool hasPdfTools();

// A word of a PDF page with its box, in points from the page's corner.
struct PdfWord {
    QString text;
    int page = 1;
    double left = 0, top = 0, right = 0, bottom = 0;
    double pageWidth = 0, pageHeight = 0;
};
std::vector<PdfWord> pdfWords(const QString& file);
// The file's text as pdftotext gives it, pages apart by form feeds.
QString pdfPlainText(const QString& file);

// The lines of a page laid out in one fixed-pitch font, as characters: each
// word stands at the character where its box begins, counted from `origin`
// (points) in steps of the line's own character width; trailing blanks go.
QStringList pdfCharacterLines(const std::vector<PdfWord>& words, double origin);
// The same from the leftmost word's place.
QStringList pdfCharacterLines(const std::vector<PdfWord>& words);

// The names of the fonts that the file embeds, as pdffonts lists them.
QStringList pdfFonts(const QString& file);

// The text that a PDF written by Qt shows, read without outside tools, one
// line per change of font.
QString pdfText(const QString& file);

// Runs `print` with the system printer writing to a new PDF file in
// `folder` and gives the file; the printer records again afterwards.
QString printToPdf(const QString& folder, const std::function<void()>& print);

} // namespace test
