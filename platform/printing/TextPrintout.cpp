#include "platform/printing/TextPrintout.h"

#include "platform/printing/PdfFont.h"
#include "platform/runtime/Characters.h"
#include "platform/runtime/RuntimeError.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace platform {

QStringList wrapToWidth(const QString& text, const QFont& font, double width)
{
    QStringList out;
    if (text.isEmpty())
        return out;
    for (const QString& paragraph : splitLines(text)) {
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

namespace {

bool isPrintableLatin1(char16_t c) { return (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff); }

// Whether laying out `text` draws some of it as the boxes for what no font holds.
bool hasBoxes(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(std::numeric_limits<int>::max() / 2);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return std::any_of(runs.begin(), runs.end(), [](const QGlyphRun& r) { return PdfFont::isBoxes(r.rawFont()); });
}

// A value's line breaks and tabs would break the line or its columns.
QString onOneLine(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

std::vector<CharacterColumns::Piece> CharacterColumns::layOut(const QStringList& texts, bool allWhole) const
{
    std::vector<Piece> out;
    int next = 0; // the first character still free
    for (size_t i = 0; i < positions.size() && qsizetype(i) < texts.size(); ++i) {
        const int from = positions[i] - 1;
        const bool last = i + 1 == positions.size();
        const int start = std::max(from, next);
        const int room = std::max(0, last ? width - start : positions[i + 1] - 1 - from);
        const bool keep = allWhole || (i < whole.size() && whole[i]);
        QString text = onOneLine(texts[qsizetype(i)]);
        // A cut text ends a blank before the next column, as one that fits.
        const int cut = last ? room : room - 1;
        if (!keep && text.size() > cut)
            text = cutAtCharacter(text, std::max(0, cut)); // never half a character
        if (text.isEmpty())
            continue;
        // A text that reaches the next column's place keeps a blank before
        // the next text: two figures or a code and its description never run
        // together into one.
        next = start + int(text.size());
        if (!last && next >= positions[i + 1] - 1)
            ++next;
        out.push_back({start, text});
    }
    return out;
}

void CharacterColumns::Widest::add(const QStringList& texts)
{
    if (characters.size() < size_t(texts.size()))
        characters.resize(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        characters[size_t(i)] = std::max(characters[size_t(i)], int(texts[i].size()));
}

CharacterColumns CharacterColumns::fittedTo(const QList<QStringList>& rows) const
{
    Widest widest;
    for (const QStringList& row : rows)
        widest.add(row);
    return fittedTo(widest);
}

CharacterColumns CharacterColumns::fittedTo(const Widest& widest) const
{
    CharacterColumns out = *this;
    int moved = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        out.positions[i] = positions[i] + moved;
        if (i + 1 == positions.size() || i >= whole.size() || !whole[i])
            continue;
        const int characters = i < widest.characters.size() ? widest.characters[i] : 0;
        const int room = positions[i + 1] - positions[i];
        moved += std::max(0, characters + 1 - room);
    }
    out.width = width + moved;
    return out;
}

int CharacterColumns::extent(const Widest& widest) const
{
    // In fitted columns no text pushes the next one: each stands at its
    // column, as long as it is or cut where layOut cuts it.
    int end = 0;
    for (size_t i = 0; i < positions.size() && i < widest.characters.size(); ++i) {
        const int from = positions[i] - 1;
        const bool last = i + 1 == positions.size();
        const int room = std::max(0, last ? width - from : positions[i + 1] - 1 - from);
        const bool keep = i < whole.size() && whole[i];
        const int shown = keep ? widest.characters[i] : std::min(widest.characters[i], last ? room : room - 1);
        if (shown > 0)
            end = std::max(end, from + shown);
    }
    return end;
}

QString CharacterColumns::join(const std::vector<Piece>& pieces)
{
    QString line(extent(pieces), QLatin1Char(' '));
    for (const Piece& p : pieces)
        line.replace(p.start, p.text.size(), p.text);
    return line;
}

int CharacterColumns::extent(const std::vector<Piece>& pieces)
{
    int end = 0;
    for (const Piece& p : pieces)
        end = std::max(end, p.start + int(p.text.size()));
    return end;
}

QString fixedPitchFamily(const QFont& font)
{
    QFont wanted(font);
    wanted.setStyleHint(QFont::TypeWriter);
    const QFontInfo found(wanted);
    if (found.fixedPitch())
        return found.family();
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

QString fixedPitchFamily(const QString& family) { return fixedPitchFamily(QFont(family)); }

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
    // a fixed-pitch font's characters all advance by as much: measured once
    step_ = out_.TextWidth(QStringLiteral("0"));
    latinAdvance_ = 0;
    if (QFontInfo(font_).fixedPitch()) {
        const QFontMetricsF metrics(font_);
        const qreal advance = metrics.horizontalAdvance(QLatin1Char('0'));
        bool alike = advance > 0;
        for (char16_t c = 0x20; alike && c <= 0xff; ++c)
            alike = isPrintableLatin1(c) ? metrics.horizontalAdvance(QChar(c)) == advance : true;
        if (alike)
            latinAdvance_ = advance;
    }
}

double TextPrintout::fitCharacters(const QString& name, double size, int characters)
{
    setFont(name, size);
    const QString sample(std::max(1, characters), QLatin1Char('0'));
    const double wide = out_.TextWidth(sample);
    auto fitting = [&](double room) { return std::min(size, size * room / wide); };
    double fitted = fitting(out_.ScaleWidth() - 2 * Margin);
    if (fitted < size && fitted < ReadableSize) {
        const double across = fitting(out_.ScaleHeight() - 2 * Margin);
        if (across > fitted) {
            out_.setLandscape(true);
            fitted = across;
        }
    }
    if (fitted < size) {
        // Tenths of a point, rounded down until the measured line fits.
        fitted = std::max(0.1, std::floor(fitted * 10) / 10);
        for (setFont(name, fitted); fitted > 0.1 && out_.TextWidth(sample) > out_.ScaleWidth() - 2 * Margin;
             setFont(name, fitted))
            fitted = std::max(0.1, fitted - 0.1);
    }
    setFont(name, fitted);
    return fitted;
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

void TextPrintout::line(const QString& text)
{
    if (failure_)
        return;
    try {
        lines(text);
    } catch (const RuntimeError&) {
        fail();
    }
}

void TextPrintout::lines(const QString& text)
{
    const double room = out_.ScaleWidth() - 2 * Margin;
    const auto print = [&](const QString& part) {
        const double y = nextLine();
        if (!part.isEmpty())
            out_.PrintAt(y, {{Margin, part}});
    };
    const bool broken = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    for (const QString& each : broken ? splitLines(text) : QStringList{text}) {
        // Characters that all advance alike fit when their count does: such
        // a line needs no laying out to know that it stays whole.
        const bool latin = std::all_of(each.begin(), each.end(), [](QChar c) { return isPrintableLatin1(c.unicode()); });
        if (latinAdvance_ > 0 && double(each.size()) * latinAdvance_ <= room && latin) {
            qsizetype end = each.size(); // blanks at the end go, as from a laid-out line
            while (end > 0 && each.at(end - 1) == QLatin1Char(' '))
                --end;
            print(each.left(end));
            continue;
        }
        // Blanks and figures after a word in a script that no font holds
        // would be laid out with it, as boxes that push the line past the
        // page: each word is drawn apart, at its column or past the one before.
        if (latinAdvance_ > 0 && !latin && each.contains(QLatin1Char(' ')) && hasBoxes(each, font_)) {
            std::vector<Printer::TextAt> words;
            double end = 0;
            for (qsizetype i = 0; i < each.size();) {
                if (each.at(i) == QLatin1Char(' ')) {
                    ++i;
                    continue;
                }
                qsizetype j = i;
                while (j < each.size() && each.at(j) != QLatin1Char(' '))
                    ++j;
                const QString word = each.mid(i, j - i);
                const double x = words.empty() ? i * step_ : std::max(i * step_, end + step_);
                words.push_back({Margin + x, word});
                end = x + out_.TextWidth(word);
                i = j;
            }
            if (end <= room) {
                out_.PrintAt(nextLine(), words);
                continue;
            }
        }
        QStringList parts = wrapToWidth(each, font_, room);
        if (parts.isEmpty())
            parts << QString();
        for (const QString& part : std::as_const(parts))
            print(part);
    }
    out_.setCurrentX(0);
}

void TextPrintout::columns(const std::vector<CharacterColumns::Piece>& pieces)
{
    if (failure_)
        return;
    try {
        columnsOf(pieces);
    } catch (const RuntimeError&) {
        fail();
    }
}

void TextPrintout::columnsOf(const std::vector<CharacterColumns::Piece>& pieces)
{
    // Each piece from its own place: a glyph that the font lacks and another
    // font draws wider moves nothing after its column.
    const double y = nextLine();
    std::vector<Printer::TextAt> texts;
    texts.reserve(pieces.size());
    for (const CharacterColumns::Piece& piece : pieces)
        texts.push_back({Margin + piece.start * step_, piece.text});
    out_.PrintAt(y, texts);
    out_.setCurrentX(0);
}

void TextPrintout::fail()
{
    failure_ = std::current_exception();
    // What was drawn goes: a printout that failed leaves no part of itself.
    try {
        out_.KillDoc();
    } catch (const RuntimeError&) {
    }
}

void TextPrintout::end()
{
    if (failure_) {
        const std::exception_ptr failure = std::exchange(failure_, nullptr);
        started_ = false;
        std::rethrow_exception(failure);
    }
    out_.EndDoc();
}

} // namespace platform
