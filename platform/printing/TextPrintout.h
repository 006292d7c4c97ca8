#pragma once
#include "platform/printing/Printer.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// A text broken into the lines that fit `width` (in the font's own units):
// at word boundaries, and anywhere within a word that alone is wider than a
// line. The report boxes cut their texts with it, and so do text printouts.
QStringList wrapToWidth(const QString& text, const QFont& font, double width);

// Text drawn straight on the printer a line at a time, as the windows print
// their lists and cards: inside margins of 10 mm within the printable page,
// on a new page when the next line would pass the bottom margin, and every
// text cut where its room ends (the right margin, or its column's edge) as a
// report box cuts its own.
class TextPrintout {
public:
    static constexpr double Margin = 567; // 10 mm in twips

    explicit TextPrintout(Printer& out = printer());

    // The font of the lines that follow.
    void setFont(const QString& name, double size);
    // One line at the left margin; an empty text leaves an empty line, and
    // each line break in `text` starts a further line.
    void line(const QString& text = QString());
    // A line of columns laid out in characters: `positions` are the columns'
    // first characters, counted from 1 in widths of the font's "0", `width`
    // the characters of the whole line. A layout wider than the page is
    // narrowed to fit it. Each text is cut a blank's width before the next
    // column, the last one at the line's end.
    void columns(const QStringList& texts, const std::vector<int>& positions, int width);
    // Ends the document, which sends it.
    void end();

private:
    // Moves to the next line, on a new page when this one is full.
    double nextLine();
    void cutAt(const QString& text, double x, double room);

    Printer& out_;
    QFont font_;
    bool started_ = false;
};

} // namespace platform
