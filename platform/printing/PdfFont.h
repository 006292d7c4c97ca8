#pragma once
#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <map>
#include <tuple>
#include <vector>

class QGlyphRun;
class QTextLayout;

namespace platform {

// Big-endian numbers of a font's tables; 0 past the end.
namespace fontbytes {
quint16 u16(const QByteArray& t, qsizetype at);
qint16 s16(const QByteArray& t, qsizetype at);
} // namespace fontbytes

// A font of a PDF file: one face, at any size, embedded at the end with the
// glyphs drawn in it, and what each glyph stands for.
struct PdfFont {
    // How a font's licence (its OS/2 fsType bits) lets it into the file.
    enum class Embedding { Subset, Whole, None };
    static Embedding embeddingOf(quint16 fsType);

    // What of the font goes into the file: its outlines, or none (the page
    // draws its glyphs as shapes, their text beneath in a font without outlines).
    enum class Program { TrueType, Cff, None };
    int id = 0;             // the Type0 font object, also its resource name /F<id>
    QRawFont raw;
    QByteArray name;        // its PostScript name
    Program program = Program::None;
    bool whole = false;     // its licence forbids a subset
    bool boldFace = false;  // bold of its own: else a bold asked of it is drawn thicker
    bool boxes = false;     // the layout's boxes for what no font holds (see isBoxes)
    QByteArray head, hhea, hmtx, maxp, loca, glyf, cff;
    int glyphCount = 0;     // 0: not known, the glyphs taken as they come
    int unitsPerEm = 1000;
    int metricCount = 0;
    std::vector<bool> used;
    std::vector<bool> mapped;   // what it stands for is known (or that it is nothing)
    std::vector<QString> chars; // what each glyph stands for
    std::vector<double> widths; // advance in thousandths of the size, by glyph; < 0 not yet measured

    void load(const QRawFont& font);
    // Whether a font is the one the layout gives to characters that no
    // installed font holds: a box for each, of no face, with no name and no
    // size of its own (its size unset). Nothing may ask its name.
    static bool isBoxes(const QRawFont& font);
    // The size a font draws at, in device units; the boxes', their side.
    static double sizeOf(const QRawFont& font);
    // Whether a glyph is the box of a character the font lacks: it stands
    // for no character of its own, as every glyph of the boxes.
    bool missing(quint32 g) const { return boxes || g == 0; }
    // The number the file gives a glyph: one past the font's glyphs is its
    // first; a font whose count is not known takes each as it comes.
    quint32 glyph(quint32 g);
    double width(quint32 g);
    QString postScriptName() const;
    void use(quint32 g);
    // Learns what the glyphs of a laid-out run stand for; a missing glyph
    // stands for nothing (each place of it for its own characters, see textsOf).
    void mapCharacters(const QTextLayout& layout, const QString& text, const QGlyphRun& run);
    // A glyph at its place in a run, the place in 1/64 of a unit.
    using Place = std::tuple<quint32, qint64, qint64>;
    static Place placeOf(quint32 g, const QPointF& p);
    // What each glyph of a laid-out run stands for where it is drawn.
    std::map<Place, QString> textsOf(const QTextLayout& layout, const QString& text, const QGlyphRun& run) const;
    // The character at `at`: a pair of surrogates, or one unit; half of a
    // pair alone stands for U+FFFD. `length` takes its units.
    static QString characterAt(const QString& text, qsizetype at, qsizetype* length);
    // The text with every half of a pair alone made U+FFFD.
    static QString wholeCharacters(const QString& text);

    // The font file with only the glyphs used; the others are left empty
    // so that every glyph keeps its number.
    QByteArray subset() const;
    // The font file as it is, every glyph with its hinting and the tables
    // that draw them: its licence forbids a subset.
    QByteArray wholeFile() const;
    // A font file of as many glyphs as the file draws, none with an outline:
    // the text beneath the shapes of a font that cannot go in.
    QByteArray withoutOutlines() const;

private:
    qsizetype glyphStart(int g) const;
    QByteArray glyphData(int g) const;
    static QByteArray withoutHints(QByteArray data);
};

} // namespace platform
