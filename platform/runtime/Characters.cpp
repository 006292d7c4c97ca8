/*
 * Counts and cuts text by the characters the user sees. Counting takes code points, with a
 * surrogate pair as one. Cuts use Qt's grapheme boundaries, so a cut never splits what shows as
 * one character. Lines are split by hand.
 */
#include "platform/runtime/Characters.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform {

qsizetype characterCount(QStringView text)
{
    qsizetype n = text.size();
    // A lone surrogate counts as one: "a" followed by a pair of surrogates has size 3 and counts
    // 2.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate())
            --n, ++i;
    return n;
}

QString firstCharacters(const QString& text, qsizetype room)
{
    if (room <= 0)
        return QString();
    if (characterCount(text) <= room)
        return text;
    QTextBoundaryFinder shown(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0, counted = 0;
    // Only whole clusters are taken: a cluster of two code points is dropped entire when one
    // character of room is left.
    for (qsizetype at = shown.toNextBoundary(); at > 0; at = shown.toNextBoundary()) {
        counted += characterCount(QStringView(text).mid(kept, at - kept));
        if (counted > room)
            break;
        kept = at;
    }
    return text.left(kept);
}

bool endsCharacter(const QString& text, qsizetype units)
{
    if (units <= 0 || units >= text.size())
        return true;
    const QChar before = text.at(units - 1), after = text.at(units);
    // Most texts: two characters that nothing joins, told without the finder.
    const auto joins = [](QChar c) {
        const char16_t u = c.unicode();
        return c.isSurrogate() || c.isMark() || u == 0x200D || (u >= 0xFE00 && u <= 0xFE0F) || u == 0x20E3
            || (u >= 0x1100 && u <= 0x11FF) || (u >= 0xAC00 && u <= 0xD7A3);
    };
    // CR LF is one cluster, so a cut between them has to go to the finder.
    if (!joins(before) && !joins(after) && !(before == QLatin1Char('\r') && after == QLatin1Char('\n')))
        return true;
    QTextBoundaryFinder shown(QTextBoundaryFinder::Grapheme, text);
    shown.setPosition(units);
    return shown.isAtBoundary();
}

QString cutAtCharacter(const QString& text, qsizetype units)
{
    if (units >= text.size())
        return text;
    qsizetype end = std::max<qsizetype>(0, units);
    if (endsCharacter(text, end))
        return text.left(end);
    QTextBoundaryFinder shown(QTextBoundaryFinder::Grapheme, text);
    shown.setPosition(end);
    // Inside a cluster, the cut goes back to where that cluster starts.
    end = shown.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, end));
}

QStringList splitLines(const QString& text)
{
    QStringList out;
    qsizetype from = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        out << text.mid(from, i - from);
        // CR LF makes a single break, so "a\r\nb\n" gives "a", "b" and an empty last line.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    out << text.mid(from);
    return out;
}

} // namespace platform
