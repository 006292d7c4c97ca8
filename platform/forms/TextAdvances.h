#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

// The advance of a text in one font without laying the text out: each
// character's advance and each pair's kerning, measured once, added up. So a
// list can pass over the cells that cannot be wider than its widest for the
// cost of a sum, and measure only the others.
class TextAdvances {
public:
    explicit TextAdvances(const QFont& font);
    const QFont& font() const { return font_; }

    // Never less than the text's advance, and exactly it unless two of its
    // characters make a ligature (then a neighbour's kerning no longer holds,
    // and only the kerning that widens counts). None for a text with a
    // character outside printable Latin-1.
    std::optional<qreal> atLeast(const QString& text);

private:
    struct Pair {
        float kerning;
        bool ligature;
    };
    float measureAdvance(int index);
    const Pair& measurePair(int first, int second);

    QFont font_;
    QFontMetricsF metrics_;
    std::vector<float> advances_; // by character index, NaN until measured
    std::vector<Pair> pairs_;     // by pair of indexes, NaN kerning until measured
};

} // namespace platform
