#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

namespace platform {

// Characters as the user counts them: an emoji is one, though Qt keeps it in
// two units.
qsizetype characterCount(QStringView text);

// The beginning of a text that holds at most `room` characters, cut where a
// character ends as it shows: a pair of surrogates, an accent or a flag is
// never split from its base.
QString firstCharacters(const QString& text, qsizetype room);

// Whether the first `units` units of a text end where a character ends as it
// shows: never inside a pair of surrogates, between a letter and its accent
// or within a flag or a joined emoji.
bool endsCharacter(const QString& text, qsizetype units);
// The text cut to at most `units` units, back to where a character ends.
QString cutAtCharacter(const QString& text, qsizetype units);

// The lines of a text, broken at CR LF, CR or LF. Any text splits, also one
// holding half a character, where a regular expression matches nothing.
QStringList splitLines(const QString& text);

} // namespace platform
