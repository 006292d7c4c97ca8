/*
 * Estimates a string's advance in one font by adding up per-character advances and per-pair
 * kerning, each measured with Qt font metrics the first time it is needed. Characters map to a
 * dense index over printable Latin-1. Both caches start as NaN and fill in as atLeast meets new
 * characters and pairs. A pair is also laid out once to detect a ligature.
 */
#include "platform/forms/TextAdvances.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Printable Latin-1: 95 in ASCII, 96 from the no-break space on, of which
// the soft hyphen, shown only at a break, is left to measuring.
constexpr int kCharacters = 95 + 96;

int indexOf(char16_t c)
{
    // Example: 'A' (0x41) maps to 33, and 0xff maps to 95 + 95 = 190, the last slot.
    if (c >= 0x20 && c < 0x7f)
        return c - 0x20;
    if (c >= 0xa0 && c <= 0xff && c != 0xad)
        return 95 + (c - 0xa0);
    return -1;
}

// Inverse of indexOf: index 95 gives 0xa0.
QChar characterAt(int index) { return QChar(char16_t(index < 95 ? 0x20 + index : 0xa0 + index - 95)); }

constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();

} // namespace

TextAdvances::TextAdvances(const QFont& font)
    : font_(font), metrics_(font), advances_(kCharacters, kUnknown),
      pairs_(size_t(kCharacters) * kCharacters, Pair{kUnknown, false})
{
}

float TextAdvances::measureAdvance(int index)
{
    return advances_[size_t(index)] = float(metrics_.horizontalAdvance(characterAt(index)));
}

const TextAdvances::Pair& TextAdvances::measurePair(int first, int second)
{
    // The pair table is row-major, so (first, second) sits at first * kCharacters + second.
    Pair& p = pairs_[size_t(first) * kCharacters + size_t(second)];
    const QChar chars[2] = {characterAt(first), characterAt(second)};
    const QString text(chars, 2);
    // Advances are multiples of 1/64 pixel: a float holds them exactly.
    p.kerning = float(metrics_.horizontalAdvance(text) - metrics_.horizontalAdvance(chars[0])
                      - metrics_.horizontalAdvance(chars[1]));
    QTextLayout layout(text, font_);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += run.glyphIndexes().size();
    // A pair shaped into anything other than two glyphs is marked as a ligature.
    p.ligature = glyphs != 2;
    return p;
}

std::optional<qreal> TextAdvances::atLeast(const QString& text)
{
    qreal sum = 0, kerned = 0, widening = 0;
    bool ligature = false;
    int previous = -1;
    for (const QChar c : text) {
        const int index = indexOf(c.unicode());
        if (index < 0)
            return std::nullopt;
        const float a = advances_[size_t(index)];
        sum += std::isnan(a) ? measureAdvance(index) : a;
        if (previous >= 0) {
            const Pair& known = pairs_[size_t(previous) * kCharacters + size_t(index)];
            const Pair& p = std::isnan(known.kerning) ? measurePair(previous, index) : known;
            kerned += p.kerning;
            widening += std::max(0.0f, p.kerning);
            ligature = ligature || p.ligature;
        }
        previous = index;
    }
    // Example: advances sum 20, kernings -1 and +0.5. Without a ligature the result is 19.5; with
    // one it is 20.5, because kerning that shrinks the text is left out.
    return sum + (ligature ? widening : kerned);
}

} // namespace platform
