#include "platform/printing/TextPrintout.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform {

QStringList wrapToWidth(const QString& text, const QFont& font, double width)
{
    QStringList out;
    if (text.isEmpty())
        return out;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    for (const QString& paragraph : text.split(breaks)) {
        if (paragraph.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(width, 1.0));
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            out << part;
        }
        layout.endLayout();
    }
    return out;
}

TextPrintout::TextPrintout(Printer& out)
    : out_(out)
{
    setFont(out_.FontName(), out_.FontSize());
}

void TextPrintout::setFont(const QString& name, double size)
{
    out_.setFontName(name);
    out_.setFontSize(size);
    // Measured as the printer measures: a point is 20 twips.
    font_ = QFont(name);
    font_.setPixelSize(std::max(1, int(std::lround(size * 20))));
    font_.setBold(out_.FontBold());
}

double TextPrintout::nextLine()
{
    const double height = out_.TextHeight();
    double y = started_ ? out_.CurrentY() : Margin;
    if (started_ && y + height > out_.ScaleHeight() - Margin && y > Margin) {
        out_.NewPage();
        y = Margin;
    }
    started_ = true;
    out_.setCurrentY(y + height);
    return y;
}

void TextPrintout::cutAt(const QString& text, double x, double room)
{
    const QString shown = room > 0 ? wrapToWidth(text, font_, room).value(0) : QString();
    if (shown.isEmpty())
        return;
    out_.setCurrentX(x);
    out_.Print(shown, false);
}

void TextPrintout::line(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const double room = out_.ScaleWidth() - 2 * Margin;
    for (const QString& each : text.split(breaks)) {
        const double y = nextLine();
        const double below = out_.CurrentY();
        out_.setCurrentY(y);
        cutAt(each, Margin, room);
        out_.setCurrentY(below);
    }
    out_.setCurrentX(0);
}

void TextPrintout::columns(const QStringList& texts, const std::vector<int>& positions, int width)
{
    const double room = out_.ScaleWidth() - 2 * Margin;
    const double character = QFontMetricsF(font_).horizontalAdvance(QLatin1Char('0'));
    const double scale = std::min(1.0, room / std::max(1.0, width * character));
    const double step = character * scale;
    const double end = Margin + width * step;
    const double y = nextLine();
    const double below = out_.CurrentY();
    out_.setCurrentY(y);
    for (size_t i = 0; i < positions.size() && qsizetype(i) < texts.size(); ++i) {
        const double x = Margin + (positions[i] - 1) * step;
        const double edge = i + 1 < positions.size() ? Margin + (positions[i + 1] - 1) * step - character : end;
        cutAt(texts[qsizetype(i)], x, std::min(edge, end) - x);
    }
    out_.setCurrentX(0);
    out_.setCurrentY(below);
}

void TextPrintout::end() { out_.EndDoc(); }

} // namespace platform
