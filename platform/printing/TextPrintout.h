#pragma once
#include "platform/printing/Printer.h"

#include <QFont>
#include <QString>
#include <QList>
#include <QStringList>
#include <exception>
#include <vector>

namespace platform {

// A text broken into the lines that fit `width` (in the font's own units):
// at word boundaries, and anywhere within a word that alone is wider than a
// line. The report boxes cut their texts with it, and so do text printouts.
QStringList wrapToWidth(const QString& text, const QFont& font, double width);

// A line of fixed-pitch characters in columns: each column runs from its
// first character (counted from 1) to the character before the next column,
// the last one to the line's `width`. Only what passes a column is cut, at a
// character, never at a word, and a cut text keeps a blank at its column's
// end. Codes and figures (`whole`) are never cut: a printout widens their
// columns to its widest values first (fittedTo), so that no row shifts. A
// code or a figure that still fills its column gets a blank after it and the
// rest of its line moves right by as much.
struct CharacterColumns {
    int width = 0;
    std::vector<int> positions;
    std::vector<bool> whole; // by column; a column past its end may be cut

    // A text written from a character of the line, counted from 0.
    struct Piece {
        int start = 0;
        QString text;
    };
    // The widest text of each column, gathered a row at a time: enough to fit
    // the columns to rows that are never held together, and to know the
    // widest line that they make.
    struct Widest {
        std::vector<int> characters; // by column; 0 where every text is empty
        void add(const QStringList& texts);
    };
    // The columns with each code and figure column as wide as its widest text
    // among `rows` and a blank; the others keep their width.
    CharacterColumns fittedTo(const QList<QStringList>& rows) const;
    CharacterColumns fittedTo(const Widest& widest) const;
    // The characters of the widest line that rows of these widest texts
    // make, laid out in these columns once fitted to them (not captions).
    int extent(const Widest& widest) const;
    // The texts laid out; with `allWhole` nothing is cut (captions).
    std::vector<Piece> layOut(const QStringList& texts, bool allWhole = false) const;
    // The pieces as one text of blanks, without its trailing blanks.
    static QString join(const std::vector<Piece>& pieces);
    // The characters up to the end of the last piece.
    static int extent(const std::vector<Piece>& pieces);
};

// The family of a fixed-pitch font that this machine has: `font`'s own when
// it resolves to one, else the system's fixed font. Measured and drawn with
// it, screen and paper line up alike.
QString fixedPitchFamily(const QFont& font);
QString fixedPitchFamily(const QString& family);

// Text drawn straight on the printer a line at a time, as the windows print
// their lists and cards: inside margins of 10 mm within the printable page,
// on a new page when the next line would pass the bottom margin. A line wider
// than the page goes on in further lines, broken at words.
class TextPrintout {
public:
    static constexpr double Margin = 567; // 10 mm in twips
    // Below this size a line of text is hard to read on paper.
    static constexpr double ReadableSize = 7;

    explicit TextPrintout(Printer& out = printer());

    // The font of the lines that follow.
    void setFont(const QString& name, double size);
    // The size of the fixed-pitch font `name` in which lines of `characters`
    // fit between the margins: `size` when they fit at it, else the size that
    // fits, on a landscape page when a portrait one would need a size under
    // ReadableSize and the landscape one gives a larger. Before the first line.
    double fitCharacters(const QString& name, double size, int characters);
    // One line at the left margin; an empty text leaves an empty line, and
    // each line break in `text` starts a further line.
    void line(const QString& text = QString());
    // A line of fixed-pitch columns, each piece from its character.
    void columns(const std::vector<CharacterColumns::Piece>& pieces);
    // Ends the document, which sends it. A line that the printer failed
    // (its file could not be made or written) ended the printout there,
    // threw away what was drawn and let the lines after it pass: its failure
    // is raised here, so that however the lines were run it is told.
    void end();

private:
    void lines(const QString& text);
    void columnsOf(const std::vector<CharacterColumns::Piece>& pieces);
    void fail();
    // Moves to the next line, on a new page when this one is full.
    double nextLine();

    Printer& out_;
    QFont font_;
    double step_ = 0; // the width of a character of the font
    // The advance of every printable Latin-1 character of font_ when they
    // all advance alike (a fixed-pitch font), else 0.
    double latinAdvance_ = 0;
    bool started_ = false;
    std::exception_ptr failure_;
};

} // namespace platform
