#pragma once
#include <QString>

namespace platform {

// The database engine's order of texts: without regard to case, accented
// letters beside their plain ones ("Città" = "CITTÀ", "Èlite" before "Zeta").
// Texts equal but for their case compare equal; texts the order holds equal
// that differ in more than case stay apart, in a stable order of their own.
int compareTexts(const QString& a, const QString& b);
// The same order for texts in UTF-8, as the database hands them over: the one
// implementation behind the engine's collation and its loadable extension.
int compareUtf8Texts(const char* a, int lengthA, const char* b, int lengthB);

} // namespace platform
